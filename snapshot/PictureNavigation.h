// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the wheel and the keys do over a snapshot picture: which view field moves and by how
// much. Plain logic; the window applies each move through the same paths as the value boxes,
// so their limits and messages hold.

#include "snapshot/NavigationRules.h"

#include <QPoint>
#include <Qt>
#include <cstdint>

namespace Navigation {

// Turns wheel angle deltas into whole notches (120 eighths of a degree each), so a
// high-resolution wheel or a touchpad's many small deltas still make one step per notch.
class WheelNotches {
public:
    // The whole notches the delta completes: positive away from the user.
    int Add(int angleDelta);
    void Reset() { m_rest = 0; }
    int Rest() const { return m_rest; }

private:
    int m_rest = 0;
};

// One move of the view.
struct PictureMove {
    enum Kind { None, Offset, Width, Zoom };
    Kind kind = None;
    int64_t value = 0; // the new offset, width or zoom index
};

// Bytes one line of the view holds: ViewWidth / 8, at least one.
int64_t LineBytes(int16_t viewWidth);
// Bytes one whole view shows.
int64_t ViewBytes(const ViewState &view);

// The move of `notches` wheel notches with those modifiers held: plain, one line per notch
// (the wheel turned towards the user goes on through memory); Shift, one byte; Ctrl, one zoom
// step; Alt, 8 pixels of width. Offsets stay within the file, widths and zooms within what the
// spinners and the zoom menu give.
PictureMove WheelMove(const ViewState &view, int notches, Qt::KeyboardModifiers modifiers,
                      const SpinnerTables &tables);

// The move of a key pressed over the focused picture; None for a key that is not a
// navigation key (it then goes on to the menus).
PictureMove KeyMove(const ViewState &view, int key, Qt::KeyboardModifiers modifiers, const SpinnerTables &tables);

// Where the picture's top-left goes when the zoom changes from oldFactor to newFactor, so the
// picture point under `anchor` (container pixels) stays there; the picture never leaves a
// gap above or left of itself, as with the Magnify tool.
QPoint ZoomAnchorPosition(QPoint picturePos, QPoint anchor, int oldFactor, int newFactor);

} // namespace Navigation
