#include "animation/AnimateTable.h"

#include "app/NumberReading.h"

int32_t FrameStepFor(int width, int lines, int mode)
{
    int64_t step = RoundHalfEven(width / 8.0 * lines);
    if (mode == 3 || mode == 4)
        step *= 2;
    return int32_t(step);
}

void FillFromSnapshotView(AnimationSettings &s, const SnapshotViewValues &view)
{
    s.SnapshotFile = view.FileName;
    s.Width = int16_t(view.Width);
    s.Lines = int16_t(view.Lines);
    s.Offset = view.Offset;
    s.Attribute = uint8_t(view.Attribute);
    s.UpsideDown = view.UpsideDown ? 1 : 0;
    s.Frames = int16_t(view.Columns);
    // The player draws graphics and masks only; a screen or a font is shown as graphics.
    s.Mode = int16_t(view.Mode == 1 || view.Mode == 2 ? 0 : view.Mode);
    s.RepeatType = RepeatContinuous;
    s.Pause = 100;
    s.Zoom = 1;
    s.Step = FrameStepFor(view.Width, view.Lines, s.Mode);
    s.Title = QStringLiteral("New Animation");
}
