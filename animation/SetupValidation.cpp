// SPDX-License-Identifier: GPL-3.0-or-later
#include "animation/SetupValidation.h"

#include "animation/AnimationFile.h"
#include "app/NumberReading.h"
#include "app/PathLookup.h"

#include <QFileInfo>
#include <limits>

// Checks the texts typed into the animation setup and suggests a frame step. CheckSetupInput
// settles the snapshot file first, because its length sets the upper limit of the offset, then
// runs the number fields through a table of rules and returns at the first fault. SetupNumber
// reads the numbers for both the check and SuggestedStep, so a typed fraction is rounded alike in
// each.
int64_t SetupNumber(const QString &text)
{
    return RoundHalfEven(ReadNumber(text));
}

namespace {
// One row of the table: text points into the caller's input, and low and high are both allowed
// values.
struct NumberRule {
    SetupField field;
    const QString *text;
    const char *emptyMessage;
    int64_t low;
    int64_t high;
    QString rangeMessage;
};
} // namespace

std::optional<SetupFault> CheckSetupInput(const SetupInput &input, qint64 *snapshotLength, bool *memory)
{
    if (input.SnapshotFile.trimmed().isEmpty())
        return SetupFault{SetupField::SnapshotFile, QStringLiteral("Snapshot filename must be entered")};
    const QString found = FindSnapshotFile(input.SnapshotFile);
    if (found.isEmpty())
        return SetupFault{SetupField::SnapshotFile, QStringLiteral("Cannot find specified file")};
    // A copy, since AnimationSnapshotLength clears it when the snapshot does not decode to memory.
    bool asMemory = input.MemoryImage;
    const qint64 length = AnimationSnapshotLength(found, &asMemory);
    // Both results are handed out before the remaining checks, so the caller has them even when a
    // later field is refused.
    if (snapshotLength)
        *snapshotLength = length;
    if (memory)
        *memory = asMemory;
    // An animation records the snapshot's length in 32 bits.
    if (length > std::numeric_limits<int32_t>::max())
        return SetupFault{SetupField::SnapshotFile,
                          QStringLiteral("Snapshot file must be shorter than 2147483648 bytes")};

    constexpr int64_t Int16Max = std::numeric_limits<int16_t>::max();
    constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();
    // Row order decides which fault is reported first. For an empty snapshot the highest offset is
    // -1, so no offset passes.
    const NumberRule rules[] = {
        {SetupField::Offset, &input.Offset, "Please enter file offset", 0, length - 1,
         QStringLiteral("Address must be between 0 and length of specified file -1 (%1)").arg(length - 1)},
        {SetupField::Width, &input.Width, "Please enter width", 8, 256,
         QStringLiteral("Width must be between 8 and 256")},
        {SetupField::Lines, &input.Lines, "Please enter number of lines", 1, 192,
         QStringLiteral("Lines must be between 1 and 192")},
        {SetupField::Frames, &input.Frames, "Please enter number of frames", 2, Int16Max,
         QStringLiteral("Frames must be greater than 1")},
        {SetupField::Step, &input.Step, "Please enter frame step", 2, Int32Max,
         QStringLiteral("Step must be greater than 1")},
        {SetupField::Pause, &input.Pause, "Please enter frame pause", 2, Int16Max,
         QStringLiteral("Pause must be greater than 1")},
    };
    for (const NumberRule &rule : rules) {
        // The repeat type is a choice and not a number, so it has no row; it is checked just
        // before the pause.
        if (rule.field == SetupField::Pause && input.RepeatIndex < 0)
            return SetupFault{SetupField::RepeatType, QStringLiteral("Select repeat type")};
        const QString text = rule.text->trimmed();
        if (text.isEmpty())
            return SetupFault{rule.field, QString::fromLatin1(rule.emptyMessage)};
        const int64_t n = SetupNumber(text);
        // Comes before the range test: 300 is reported as not divisible by 8, while 264 gets as
        // far as the range message.
        if (rule.field == SetupField::Width && n % 8 != 0)
            return SetupFault{rule.field, QStringLiteral("Width must be divisible by 8")};
        if (n < rule.low)
            return SetupFault{rule.field, rule.rangeMessage};
        // Numbers too large for their field are refused rather than cut.
        if (n > rule.high) {
            // The range messages of these three fields name only the lower limit and would not
            // explain a number that is too large.
            switch (rule.field) {
            case SetupField::Frames:
                return SetupFault{rule.field, QStringLiteral("Frames must be between 2 and 32767")};
            case SetupField::Step:
                return SetupFault{rule.field, QStringLiteral("Step must be between 2 and 2147483647")};
            case SetupField::Pause:
                return SetupFault{rule.field, QStringLiteral("Pause must be between 2 and 32767")};
            default:
                return SetupFault{rule.field, rule.rangeMessage};
            }
        }
    }
    return std::nullopt;
}

QString SuggestedStep(const QString &widthText, const QString &linesText, int modeIndex)
{
    double w = double(SetupNumber(widthText));
    double l = double(SetupNumber(linesText));
    // Doubling either side doubles the step: 16 by 24 gives 48, and 96 for index 1 or 2.
    if (modeIndex == 1)
        l *= 2;
    else if (modeIndex == 2)
        w *= 2;
    // The product is not rounded, so width 20 with 3 lines shows 7.5. Fifteen digits keep large
    // steps out of exponent form, which the default of six would bring from a million on.
    return QString::number(w / 8 * l, 'g', 15);
}
