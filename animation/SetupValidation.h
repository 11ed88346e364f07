// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checks the animation setup dialog makes before it accepts, and the frame step it
// suggests for a frame size. Works on the texts as typed.

#include <QString>
#include <cstdint>
#include <optional>

// The dialog's inputs, as the user left them.
struct SetupInput {
    QString SnapshotFile;
    QString Offset;
    QString Width;
    QString Lines;
    QString Frames;
    QString Step;
    QString Pause;
    int RepeatIndex = -1; // -1 when nothing is selected
    // The animation shows the memory its snapshot decodes to: the offset is checked against
    // the memory's length. A file that does not decode is taken as flat bytes.
    bool MemoryImage = false;
};

// The field whose check failed; the dialog moves the focus there.
enum class SetupField { SnapshotFile, Offset, Width, Lines, Frames, Step, RepeatType, Pause };

struct SetupFault {
    SetupField Field;
    QString Message;
};

// The first fault in the dialog's order, or nothing when every check passes.
// snapshotLength (when given) receives the measured length of the snapshot file (of its
// memory when memory is true), and memory (when given) whether the memory was measured.
std::optional<SetupFault> CheckSetupInput(const SetupInput &input, qint64 *snapshotLength = nullptr,
                                          bool *memory = nullptr);

// A typed number as the dialog reads it: lenient, rounded halves to even.
int64_t SetupNumber(const QString &text);

// The step box's text after leaving the width or lines box: w / 8 * l, with l doubled for
// line masks (mode item 1) and w for byte masks (item 2); a fraction keeps its decimals.
QString SuggestedStep(const QString &widthText, const QString &linesText, int modeIndex);

