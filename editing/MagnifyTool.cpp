// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/MagnifyTool.h"

#include "editing/ImageTools.h"
#include "editing/ToolTarget.h"
#include "snapshot/SnapshotDocument.h"

// Turns a press into one zoom step: MagnifyClick works out the new level and position from the
// document's zoom and the picture's place, and the target applies them.
MagnifyTool::MagnifyTool(QObject *parent)
    : AbstractTool(ToolId::Magnify, QStringLiteral("Zoom"), "tbr_magnify", parent)
{
}

void MagnifyTool::mousePressed(ToolTarget &target, const ToolEvent &event)
{
    const SnapshotDocument &doc = target.Document();
    const QPoint before = target.PicturePosition();
    const MagnifyStep step = MagnifyClick(event.buttons, doc.GetZoom(), before.x(), before.y(), event.x, event.y);
    // Another button, or a zoom already at its end, gives 0, and the picture must not move then.
    if (step.newZoomIndex <= 0)
        return;
    target.MovePicture(QPoint(step.left, step.top));
    target.Zoom(int16_t(step.newZoomIndex));
    // A zoom the window refused leaves the picture where it was.
    if (doc.GetZoom() != step.newZoomIndex)
        target.MovePicture(before);
}
