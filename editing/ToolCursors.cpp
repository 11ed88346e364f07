// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/ToolCursors.h"

namespace {
// Maps a tool id to a mouse pointer: pictureOf names the resource, ToolCursorPicture loads it, and
// ToolCursor joins it to its hot spot. An id without a name gives a null pixmap.
const char *pictureOf(int tool)
{
    switch (tool) {
    case 1:
    case 5: return ":/cursors/move.xpm";
    case 2: return ":/cursors/pencil.xpm";
    case 3: return ":/cursors/magnify.xpm";
    case 4: return ":/cursors/net.xpm";
    default: return nullptr;
    }
}
} // namespace

QPixmap ToolCursorPicture(int tool)
{
    const char *name = pictureOf(tool);
    return name ? QPixmap(QString::fromLatin1(name)) : QPixmap();
}

QPoint ToolCursorHotSpot(int tool)
{
    switch (tool) {
    case 2: return QPoint(1, 30);  // the pencil's point
    case 3: return QPoint(12, 12); // the middle of the lens
    default: return QPoint(15, 15);
    }
}

QCursor ToolCursor(int tool)
{
    const QPixmap picture = ToolCursorPicture(tool);
    // A picture that fails to load is null too, so it also ends as the arrow.
    if (picture.isNull())
        return QCursor(Qt::ArrowCursor);
    const QPoint hot = ToolCursorHotSpot(tool);
    return QCursor(picture, hot.x(), hot.y());
}
