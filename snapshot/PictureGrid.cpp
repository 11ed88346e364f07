// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/PictureGrid.h"

#include <algorithm>

namespace PictureGrid {

// Lists the pixel boundaries in or beside the exposed area, dividing by the zoom to find them and
// multiplying back to place them.
Lines LinesIn(const QRect &exposed, const QSize &pictureSize, int zoomFactor, bool upsideDown)
{
    Lines r;
    if (zoomFactor < LeastZoom || pictureSize.isEmpty() || exposed.isEmpty())
        return r;
    const int z = zoomFactor;
    const int w = pictureSize.width(), h = pictureSize.height();
    // Lines between pixels: the outer edges are the picture's own.
    const int firstX = std::max(1, exposed.left() / z), lastX = std::min(w - 1, exposed.right() / z + 1);
    for (int x = firstX; x <= lastX; ++x)
        r.across.push_back({x * z, x % 8 == 0});
    const int firstY = std::max(1, exposed.top() / z), lastY = std::min(h - 1, exposed.bottom() / z + 1);
    // Upside down with h = 20, the line at y = 4 is strong, as 20 - 4 = 16, and y = 8 is not.
    for (int y = firstY; y <= lastY; ++y)
        r.down.push_back({y * z, (upsideDown ? h - y : y) % 8 == 0});
    return r;
}

} // namespace PictureGrid
