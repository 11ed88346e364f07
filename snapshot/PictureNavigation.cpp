// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/PictureNavigation.h"

#include "app/NumberReading.h"
#include "renderer/vyrLayout.h"

#include <algorithm>

namespace Navigation {

namespace {
// Turns wheel notches and key presses into one PictureMove that carries the new value, not a
// difference. WheelMove and KeyMove pick the field from the modifiers and leave the limits to
// OffsetMove, WidthMove and ZoomMove; the view itself is not changed. Raw wheel angles go through
// WheelNotches first, whose remainder is the only state kept between calls.
constexpr int NotchDelta = 120;
constexpr int WidthStep = vyr::SpinnerStep;

PictureMove OffsetMove(const ViewState &view, int64_t to)
{
    // An empty file gives last = 0, as std::clamp needs an upper bound no lower than its lower
    // one.
    const int64_t last = std::max<int64_t>(view.fileLength - 1, 0);
    return {PictureMove::Offset, std::clamp<int64_t>(to, 0, last)};
}

PictureMove WidthMove(const ViewState &view, int steps, const SpinnerTables &tables)
{
    int64_t w = view.width;
    const int direction = steps < 0 ? -1 : 1;
    // Repeats the spinner's own step, so the limits match. The tables must be filled first: with
    // their initial zeros, a step up would give width 0.
    for (int i = 0; i < std::abs(steps); ++i)
        w = SpinnerStep(w, direction, tables.ValueMin[Width], tables.ValueMax[Width], WidthStep);
    return {PictureMove::Width, w};
}

PictureMove ZoomMove(const ViewState &view, int steps)
{
    return {PictureMove::Zoom, std::clamp<int64_t>(int64_t(view.zoomIndex) + steps, vyr::ZoomIndices.min, vyr::ZoomIndices.max)};
}
} // namespace

int WheelNotches::Add(int angleDelta)
{
    // A turn back the other way starts afresh, so half a notch never carries over.
    if ((m_rest > 0 && angleDelta < 0) || (m_rest < 0 && angleDelta > 0))
        m_rest = 0;
    // Three deltas of 50 give 0, 0 and 1 notch, with 30 left over. Division truncates towards
    // zero, so the other direction mirrors this.
    const int64_t sum = int64_t(m_rest) + angleDelta;
    const int64_t notches = sum / NotchDelta;
    m_rest = int(sum - notches * NotchDelta);
    return int(std::clamp<int64_t>(notches, -1000000, 1000000));
}

int64_t LineBytes(int16_t viewWidth)
{
    return std::max<int64_t>(RoundHalfEven(viewWidth / 8.0), 1);
}

int64_t ViewBytes(const ViewState &view)
{
    return LineBytes(int16_t(view.width)) * std::max(view.lines, 1) * std::max(view.columns, 1);
}

PictureMove WheelMove(const ViewState &view, int notches, Qt::KeyboardModifiers modifiers,
                      const SpinnerTables &tables)
{
    if (notches == 0)
        return {};
    // Ctrl is tested before Alt and Alt before Shift, so with several held the first of these
    // decides.
    if (modifiers & Qt::ControlModifier)
        return ZoomMove(view, notches);
    if (modifiers & Qt::AltModifier)
        return WidthMove(view, notches, tables);
    const int64_t step = (modifiers & Qt::ShiftModifier) ? 1 : LineBytes(int16_t(view.width));
    return OffsetMove(view, view.offset - int64_t(notches) * step);
}

PictureMove KeyMove(const ViewState &view, int key, Qt::KeyboardModifiers modifiers, const SpinnerTables &tables)
{
    // Keypad keys carry their own modifier flag; dropping it lets them match like the main ones.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    const bool ctrl = held == Qt::ControlModifier;
    if (ctrl && key == Qt::Key_Left)
        return WidthMove(view, -1, tables);
    if (ctrl && key == Qt::Key_Right)
        return WidthMove(view, 1, tables);
    // Shift is allowed because many keyboard layouts need it to type a plus.
    if (key == Qt::Key_Plus && (held & ~Qt::ShiftModifier) == Qt::NoModifier)
        return ZoomMove(view, 1);
    if (key == Qt::Key_Minus && held == Qt::NoModifier)
        return ZoomMove(view, -1);
    if (held != Qt::NoModifier)
        return {};
    // Targets may fall outside the file, since OffsetMove limits them: End in a file smaller than
    // one view gives 0.
    switch (key) {
    case Qt::Key_Left: return OffsetMove(view, view.offset - 1);
    case Qt::Key_Right: return OffsetMove(view, view.offset + 1);
    case Qt::Key_Up: return OffsetMove(view, view.offset - LineBytes(int16_t(view.width)));
    case Qt::Key_Down: return OffsetMove(view, view.offset + LineBytes(int16_t(view.width)));
    case Qt::Key_PageUp: return OffsetMove(view, view.offset - ViewBytes(view));
    case Qt::Key_PageDown: return OffsetMove(view, view.offset + ViewBytes(view));
    case Qt::Key_Home: return OffsetMove(view, 0);
    // The last whole view of the file, so its end is on screen.
    case Qt::Key_End: return OffsetMove(view, view.fileLength - ViewBytes(view));
    default: return {};
    }
}

QPoint ZoomAnchorPosition(QPoint picturePos, QPoint anchor, int oldFactor, int newFactor)
{
    if (oldFactor <= 0 || newFactor <= 0)
        return picturePos;
    auto axis = [&](int pos, int at) {
        const int64_t inPicture = int64_t(at) - pos;
        // With pos -100, anchor 60 and factors 2 to 4, the anchor is 160 into the picture, so pos
        // becomes 60 - 320 = -260.
        const int64_t moved = int64_t(at) - inPicture * newFactor / oldFactor;
        return int(std::clamp<int64_t>(moved, INT16_MIN, 0));
    };
    return {axis(picturePos.x(), anchor.x()), axis(picturePos.y(), anchor.y())};
}

} // namespace Navigation
