// SPDX-License-Identifier: GPL-3.0-or-later
#include "animation/AnimateTable.h"

#include "app/NumberReading.h"
#include "renderer/vyrLayout.h"

// Turns the view of a snapshot window into settings an animation can start from.
// FillFromSnapshotView copies the view's values, swaps its mode for the one the player draws, and
// only then asks FrameStepFor for the distance between frames.
int32_t FrameStepFor(int width, int lines, int mode)
{
    const vyr::ModeDescription *d = vyr::DescriptionOf(mode);
    // Rounding comes before the multiplication: width 12 with 1 line gives 1.5, rounded to 2, and
    // 4 at two bytes per graphic byte, where rounding last would give 3.
    return int32_t(RoundHalfEven(width / 8.0 * lines) * (d ? d->bytesPerGraphicByte : 1));
}

void FillFromSnapshotView(AnimationSettings &s, const SnapshotViewValues &view)
{
    s.SnapshotFile = view.FileName;
    s.Width = int16_t(view.Width);
    s.Lines = int16_t(view.Lines);
    s.Offset = view.Offset;
    s.Attribute = uint8_t(view.Attribute);
    s.UpsideDown = view.UpsideDown ? 1 : 0;
    s.MemoryImage = view.MemoryImage;
    s.Frames = int16_t(view.Columns);
    // The player draws graphics and masks only; a screen or a font is shown as graphics.
    const vyr::ModeDescription *d = vyr::DescriptionOf(view.Mode);
    s.Mode = int16_t(d ? d->playerMode : vyr::Graphics);
    s.RepeatType = RepeatContinuous;
    s.Pause = 100;
    s.Zoom = 1;
    // Uses the player's mode set above, not the view's, so Mode must be assigned first.
    s.Step = FrameStepFor(view.Width, view.Lines, s.Mode);
    s.Title = QStringLiteral("New Animation");
}
