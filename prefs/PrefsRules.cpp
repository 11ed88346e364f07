// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/PrefsRules.h"

#include "renderer/vyrLayout.h"

#include "app/NumberReading.h"
#include "app/Program.h"

#include <algorithm>

namespace {

// The offset box holds five digits; anything larger came from pasted text such as "9e99",
// which would not fit the stored 32-bit field.
constexpr double MaxDefaultOffset = 99999;

// The two messages and the inclusive range of one default box. Rules keeps the order of
// DefaultTexts, so a box's index picks its rule.
struct BoxRule {
    const char *empty;
    double low;
    double high;
    const char *outOfRange;
};

const BoxRule Rules[5] = {
    {"Please enter default offset", 0, MaxDefaultOffset, "Invalid default offset"},
    {"Please enter width", 8, 256, "Width must be between 8 and 256"},
    {"Please enter number of lines", 1, 192, "Lines must be between 1 and 192"},
    {"Please enter number of columns", 1, 16, "Columns must be between 1 and 16"},
    {"Please enter attribute", 1, 127, "Attribute must be between 1 and 127"},
};

} // namespace

QString DefaultsFault(const DefaultTexts &texts)
{
    for (int i = 0; i < 5; ++i) {
        const BoxRule &rule = Rules[i];
        if (texts[i].trimmed().isEmpty())
            return QString::fromLatin1(rule.empty);
        const double n = ReadNumber(texts[i]);
        // Comes before the range check: 300 is reported as not divisible by 8, while 264 (33 * 8)
        // passes here and fails the range below.
        if (i == 1 && !IsMultipleOf(RoundHalfEven(n), 8))
            return QStringLiteral("Width must be divisible by 8");
        // Negating the whole test also refuses a NaN, for which both comparisons are false.
        if (!(n >= rule.low && n <= rule.high))
            return QString::fromLatin1(rule.outOfRange);
    }
    return QString();
}

DefaultValues ReadDefaults(const DefaultTexts &texts)
{
    const auto whole = [&](int i, int64_t low, int64_t high) {
        // After DefaultsFault has passed, the clamp changes nothing; for other texts it keeps the
        // narrowing casts below within their fields.
        return std::clamp<int64_t>(RoundHalfEven(ReadNumber(texts[i])), low, high);
    };
    DefaultValues v;
    v.offset = int32_t(whole(0, 0, int64_t(MaxDefaultOffset)));
    v.width = int16_t(whole(1, 8, 256));
    v.lines = int16_t(whole(2, 1, 192));
    v.columns = int16_t(whole(3, 1, 16));
    v.attribute = int16_t(whole(4, 1, 127));
    return v;
}

ModeBoxes ModeRule(int mode)
{
    ModeBoxes boxes;
    const vyr::ModeDescription *d = vyr::DescriptionOf(mode);
    if (!d)
        return boxes;
    // A value above 0 fills and locks its box; 0 or less leaves the text empty and the box
    // enabled.
    const auto fixed = [](int32_t value, QString &text, bool &enabled) {
        if (value > 0) {
            text = QString::number(value);
            enabled = false;
        }
    };
    fixed(d->fixedWidth, boxes.width, boxes.widthEnabled);
    fixed(d->fixedLines, boxes.lines, boxes.linesEnabled);
    fixed(d->fixedColumns, boxes.columns, boxes.columnsEnabled);
    return boxes;
}

QString LinesOnLeaving(const QString &text)
{
    const int64_t n = RoundHalfEven(ReadNumber(text));
    // Integer division drops the remainder, so 23 becomes 2 * 8 = 16. There is no upper limit
    // here; DefaultsFault refuses more than 192.
    return QString::number(n < 8 ? 8 : n / 8 * 8);
}

bool KeepsTypedChar(QChar c)
{
    // Codes below 32 include backspace and return, which must pass for editing to work.
    return c.unicode() < 32 || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}
