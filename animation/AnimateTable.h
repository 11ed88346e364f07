// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Animate..." on a snapshot window: the animation settings its view suggests, where each
// column of the view becomes one frame.

#include "animation/AnimationSettings.h"

#include <QString>
#include <cstdint>

// The values of a snapshot window's view that an animation takes.
struct SnapshotViewValues {
    QString FileName;
    int32_t Offset = 0;
    int Width = 0;
    int Lines = 0;
    int Columns = 0;
    int Attribute = 0;
    int Mode = 0;        // 0 Graphics, 1 Screen, 2 Text, 3 Line masks, 4 Byte masks, 5 Columns, 6 Zigzag
    bool UpsideDown = false;
    bool MemoryImage = false; // the window shows the memory the file decodes to
};

// Fills every field the view decides; AnimFile, SnapshotLength and Notes are left as they are.
void FillFromSnapshotView(AnimationSettings &s, const SnapshotViewValues &view);

// Bytes from one frame to the next for frames of this size: width / 8 * lines, rounded
// halves to even, times the mode's bytes per graphic byte (two where every byte has its mask).
int32_t FrameStepFor(int width, int lines, int mode);
