// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules of the picture's mouse tools: view cells of a mouse position, the magnify
// step, the net's anchor and signed extent, and where a pasted block floats.

#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QMouseEvent;

// The button mask of a mouse event: 1 left, 2 right, 4 middle, summed when several are held.
// A release still counts the button being let go.
int ButtonMask(const QMouseEvent *event);

// Int(position / zoom): the view column or row under an image position, rounded down.
int64_t ViewCell(double position, int zoom);

// A value for a 16-bit field, held within its range rather than wrapped.
int16_t Clamp16(int64_t value);
int16_t Clamp16(double value);

// ---- MAGNIFY ---------------------------------------------------------------
struct MagnifyStep {
    int newZoomIndex = 0; // 0: nothing changes
    int left = 0;         // the picture's new position in its container
    int top = 0;
};
// A click at (x, y) on a picture at (left, top): the left button zooms in keeping the point
// under the mouse, the right button zooms out; positions are held at or left of/above 0.
MagnifyStep MagnifyClick(int button, int zoomIndex, double left, double top, double x, double y);

// ---- NET ---------------------------------------------------------------------
// The anchor of a NET press: the left (or top) edge of the view pixel under the position.
int16_t NetAnchor(double position, int zoom);
// The signed extent of a NET drag from the anchor to position, a multiple of zoom.
int16_t NetExtent(double position, int anchor, int zoom);
// The rectangle the net covers, from its anchor and signed extents.
QRect NetRectangle(int startX, int startY, int width, int height);

// ---- Paste placement ---------------------------------------------------------
// Left (or top) of a floating block of the given size centred on the mouse, snapped to the
// view-pixel grid.
int PlacementOrigin(double position, int size, int zoom);
// The drop of a pasted block: w x h view pixels from the top left (left, top), values from
// text ("1" sets, anything else or past its end clears), each through plot.
using PlotPixelFn = std::function<void(double x, double y, int ink)>;
void DropBlock(const QString &text, int w, int h, int left, int top, int zoom, const PlotPixelFn &plot);

// ---- DRAW --------------------------------------------------------------------
// The view cells of a straight line from one cell to another, both ends included, in the
// order drawn (Bresenham): the points of a fast drag are joined with it.
std::vector<QPoint> LineCells(QPoint from, QPoint to);
