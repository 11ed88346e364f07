// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/ImageTools.h"

#include "app/NumberReading.h"

#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <limits>

// Does the arithmetic of the mouse tools and keeps no state between calls. Positions are floored
// to view cells, multiplied back by the zoom to land on the grid, and held to 16 bits. LineCells
// and DropBlock walk whole cells instead, the second handing each one to the caller's plot.
int ButtonMask(const QMouseEvent *event)
{
    // On a release buttons() no longer holds the button let go, and only button() names it; on a
    // move button() adds nothing.
    const Qt::MouseButtons held = event->buttons() | event->button();
    int mask = 0;
    if (held & Qt::LeftButton)
        mask |= 1;
    if (held & Qt::RightButton)
        mask |= 2;
    if (held & Qt::MiddleButton)
        mask |= 4;
    return mask;
}

int64_t ViewCell(double position, int zoom)
{
    if (zoom <= 0 || !std::isfinite(position))
        return 0;
    const double cell = std::floor(position / zoom);
    // Converting a double beyond the int64_t range is undefined, so the cell is held first; this
    // limit also lets callers multiply by a zoom of up to 1024 without overflow.
    constexpr double limit = 9.0e15;
    return int64_t(std::clamp(cell, -limit, limit));
}

int16_t Clamp16(int64_t value)
{
    return int16_t(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                       std::numeric_limits<int16_t>::max()));
}

int16_t Clamp16(double value)
{
    if (std::isnan(value))
        return 0;
    return Clamp16(RoundHalfEven(value));
}

MagnifyStep MagnifyClick(int button, int zoomIndex, double left, double top, double x, double y)
{
    MagnifyStep step;
    double newLeft = 0;
    double newTop = 0;
    if (button == 1 && zoomIndex < 5) {
        step.newZoomIndex = zoomIndex + 1;
        // Where a step doubles the picture, the clicked point moves from x to 2x, so shifting left
        // by x keeps it under the pointer; zooming out adds back half of x.
        newLeft = left - x;
        newTop = top - y;
    } else if (button == 2 && zoomIndex > 1) {
        step.newZoomIndex = zoomIndex - 1;
        newLeft = left + x / 2;
        newTop = top + y / 2;
    } else {
        return step;
    }
    step.left = std::min<int>(Clamp16(newLeft), 0);
    step.top = std::min<int>(Clamp16(newTop), 0);
    return step;
}

int16_t NetAnchor(double position, int zoom)
{
    return Clamp16(ViewCell(position, zoom) * zoom);
}

int16_t NetExtent(double position, int anchor, int zoom)
{
    // Flooring makes the two directions differ: with anchor 8 and zoom 4, position 7 gives -4 at
    // once, while position 11 still gives 0.
    return Clamp16(ViewCell(position - anchor, zoom) * zoom);
}

QRect NetRectangle(int startX, int startY, int width, int height)
{
    // A start of 40 with width -16 becomes left 24, width 16.
    const int left = width < 0 ? startX + width : startX;
    const int top = height < 0 ? startY + height : startY;
    return QRect(left, top, std::abs(width), std::abs(height));
}

int PlacementOrigin(double position, int size, int zoom)
{
    // Position 101, size 24 and zoom 8 give 89, which snaps down to 88.
    return Clamp16(ViewCell(position - size / 2.0, zoom) * zoom);
}

std::vector<QPoint> LineCells(QPoint from, QPoint to)
{
    // Integer steps only, so both ends and every cell between are exact.
    std::vector<QPoint> cells;
    int x = from.x();
    int y = from.y();
    const int dx = std::abs(to.x() - x);
    const int dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1;
    const int sy = y < to.y() ? 1 : -1;
    cells.reserve(size_t(std::max(dx, -dy)) + 1);
    int error = dx + dy;
    for (;;) {
        cells.emplace_back(x, y);
        if (x == to.x() && y == to.y())
            break;
        // Both tests use the error from before either step, so one pass can move diagonally: (0,0)
        // to (2,1) gives (0,0), (1,1), (2,1).
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
    return cells;
}

void DropBlock(const QString &text, int w, int h, int left, int top, int zoom, const PlotPixelFn &plot)
{
    // Wide arithmetic: a full screen is more characters than 16 bits can count.
    const int64_t length = text.size();
    for (int64_t r = 0; r < h; ++r) {
        const double y = double(top) + double(r) * zoom;
        for (int64_t c = 0; c < w; ++c) {
            // Rows follow each other without separators: at w 32, column 5 of row 2 is character
            // 69.
            const int64_t at = int64_t(w) * r + c;
            const int v = at < length && text.at(qsizetype(at)) == QLatin1Char('1') ? 1 : 0;
            plot(double(left) + double(c) * zoom, y, v);
        }
    }
}
