// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a tool works on: one snapshot window's picture and the document behind it. The
// picture implements it; the tools reach the window and the frame through it only.

#include "editing/FloatingBlock.h"

#include <QPoint>
#include <QPointF>
#include <QRegion>
#include <cstdint>

class SnapshotDocument;
struct ToolEvent;

class ToolTarget {
public:
    virtual ~ToolTarget() = default;

    virtual SnapshotDocument &Document() = 0;

    // ---- The picture ----------------------------------------------------------------
    // Where the picture sits in its container: the scroll position.
    virtual QPoint PicturePosition() const = 0;
    virtual void MovePicture(QPoint topLeft) = 0;
    // Paints region of the picture again (the overlays move; the bytes did not change).
    virtual void RepaintPicture(const QRegion &region) = 0;
    // Zooms as the window's zoom command does; false when it was refused (the user was told).
    virtual bool Zoom(int16_t zoomIndex) = 0;
    // A move over the picture as its own events make one: the coordinates, the tool, the pointer.
    virtual void MoveOver(const ToolEvent &event) = 0;
    // Where the pointer last moved over the picture.
    virtual QPointF LastMouse() const = 0;
    // The floating block of a paste, shown over the picture.
    virtual FloatingBlock &Floating() = 0;

    // ---- The frame ----------------------------------------------------------------------
    virtual void ShowCoords(int index, double x, double y) = 0;
    // Cut, Copy, Delete and Export selection.
    virtual void EnableSelectionCommands(bool enabled) = 0;
};
