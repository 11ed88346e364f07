// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mouse pointers of the image tools: picture n is the pointer of tool n (1 paste
// placement, 2 DRAW, 3 MAGNIFY, 4 NET, 5 PAN), 32 x 32 with transparent backgrounds.

#include <QCursor>
#include <QPixmap>
#include <QPoint>

// The picture of a tool's pointer; a null pixmap for ids outside 1 to 5.
QPixmap ToolCursorPicture(int tool);
// The point of the picture that the pointer points with.
QPoint ToolCursorHotSpot(int tool);
// The pointer to set over the picture; the arrow for ids outside 1 to 5.
QCursor ToolCursor(int tool);
