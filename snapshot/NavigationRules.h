// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules of a snapshot window's navigation panel: the spinner tables, the checks
// of the value boxes, the address scroll bar's steps and thumb, the status bar panels
// and the largest picture. Plain logic, so the window only turns events into calls.

#include "snapshot/ViewAddressing.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace Navigation {

// Index of each value box, spinner and table entry.
enum Box { Offset = 0, Width = 1, Lines = 2, Columns = 3 };

// The bounds and steps the spinners use, per box.
struct SpinnerTables {
    std::array<int32_t, 4> ValueMin{};
    std::array<int32_t, 4> ValueMax{};
    std::array<int32_t, 4> ValueStep{};
    // The tables of a window whose file holds fileLength bytes.
    void Fill(int32_t fileLength);
};

// The value one spinner step gives: down (-1) or up (+1), kept within min and max.
int32_t SpinnerStep(int64_t value, int direction, int32_t min, int32_t max, int32_t step);

// The number in a value box: digits only reach it, but it is kept within 32 bits whatever
// was pasted. An empty box is 0.
int64_t BoxNumber(const QString &text);

// The outcome of applying a box's text: the value to use and, when the text was out of
// range, the message to show (the value is then the bound, and the box shows it).
struct BoxValue {
    int64_t value = 0;
    QString fault;
};
BoxValue CheckOffset(const QString &text, int32_t fileLength);
BoxValue CheckLines(const QString &text);
BoxValue CheckColumns(const QString &text);

// Text mode keeps whole character rows: lines become a multiple of 8, at least 8.
int16_t TextModeLines(int16_t lines);

// ---- The largest picture ------------------------------------------------------------
constexpr int MaxPictureSide = 32767;
// Whether the zoomed picture of that view stays within MaxPictureSide on both sides.
bool PictureFits(const ViewState &view);
QString PictureTooLargeMessage();

// ---- Address scroll bar ---------------------------------------------------------------
// Bytes one scroll-bar action moves: d is -1/+1 for the arrows, -2/+2 for the page keys;
// 0 for any other d.
int64_t ScrollStep(int d, int16_t viewWidth, int16_t viewLines, int16_t smallChange, int16_t largeChange);
// The offset after a scroll-bar action d, kept within 0 and fileLength - 1.
int32_t ScrollOffset(int32_t offset, int d, int16_t viewWidth, int16_t viewLines, int16_t smallChange,
                     int16_t largeChange, int32_t fileLength);

// The track and thumb of the address scroll bar, in pixels of the window.
struct ThumbTrack {
    int barTop = 0;
    int barHeight = 0;
    int arrow = 16; // each arrow button's height
    int thumb = 16; // the thumb's height
    // How far the thumb's top can move: the track less the thumb.
    int Range() const { return barHeight - 2 * arrow - thumb; }
    int TopMost() const { return barTop + arrow; }
    int BottomMost() const { return barTop + barHeight - arrow - thumb; }
};
// Where the thumb's top goes for an offset.
int ThumbTop(int32_t offset, int32_t fileLength, const ThumbTrack &track);
// Dragging: the thumb's new top and the offset it stands for.
struct ThumbDrag {
    int top = 0;
    int32_t offset = 0;
};
ThumbDrag DragThumb(int wantedTop, int32_t fileLength, const ThumbTrack &track);

// ---- Status bar ------------------------------------------------------------------------------
// The widths of the four panels, in pixels, for a status bar of that width. Panel 1 takes what
// the others leave, at least 2117 twips while the bar holds that; a narrower bar narrows panel
// 1, then panel 2, so the zoom and attribute panels always show whole.
std::array<int, 4> PanelWidths(int barWidth);
// The panel 1..4 whose span holds x strictly inside its edges, or 0.
int PanelAt(const std::array<int, 4> &widths, int x);

// Zoom index after a click on the zoom panel with button (1 left, 2 right, other).
int16_t ZoomAfterPanelClick(int16_t zoomIndex, int button);

} // namespace Navigation
