// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The grid drawn over a snapshot picture on screen only: a line between picture pixels
// from zoom 4 up, and a stronger one at every byte boundary across (every 8 pixels) and
// every 8 lines down, so in Screen and Text modes the strong lines frame the attribute cells.

#include <QRect>
#include <vector>

namespace PictureGrid {

constexpr int LeastZoom = 4;

struct Line {
    int at = 0;        // in zoomed picture pixels: the first pixel after the line
    bool strong = false;
};

struct Lines {
    std::vector<Line> across; // vertical lines, by x
    std::vector<Line> down;   // horizontal lines, by y
};

// The lines within `exposed` (zoomed pixels) of a picture of pictureSize 1:1 pixels shown at
// zoomFactor; none below LeastZoom. Upside down, the groups of 8 lines count from the bottom,
// where the view's first line is.
Lines LinesIn(const QRect &exposed, const QSize &pictureSize, int zoomFactor, bool upsideDown);

} // namespace PictureGrid
