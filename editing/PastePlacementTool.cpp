// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/PastePlacementTool.h"

#include "editing/ImageTools.h"
#include "editing/PixelEdit.h"
#include "editing/ToolTarget.h"
#include "snapshot/SnapshotDocument.h"

#include <cmath>

PastePlacementTool::PastePlacementTool(QObject *parent)
    : AbstractTool(ToolId::PastePlacement, QStringLiteral("Paste"), nullptr, parent)
{
}

void PastePlacementTool::place(ToolTarget &target, const QImage &picture, const QString &bits, ToolId current)
{
    FloatingBlock &block = target.Floating();
    const int zoom = target.Document().GetZoomFactor();
    // The block keeps the picture and the values together, so the drop writes what is shown
    // even if the clipboard changes meanwhile.
    block.Picture = picture;
    block.Bits = bits;
    block.Columns = picture.width();
    block.Rows = picture.height();
    block.Width = zoom * block.Columns;
    block.Height = zoom * block.Rows;
    block.Visible = true;
    Selection &selection = target.Document().GetSelection();
    // The net frames the block one image pixel outside; its line stays as it was.
    selection.SetNet(NetShape{block.Left - 1, block.Top - 1, block.Width + 2, block.Height + 2, true,
                              selection.Net().Drawing});
    if (current != ToolId::PastePlacement)
        block.ToolBefore = current;
}

void PastePlacementTool::hideFloating(ToolTarget &target)
{
    FloatingBlock &block = target.Floating();
    if (!block.Visible)
        return;
    block.Visible = false;
    target.RepaintPicture(QRegion());
}

void PastePlacementTool::mouseMoved(ToolTarget &target, const ToolEvent &event)
{
    FloatingBlock &block = target.Floating();
    if (event.buttons != 0 || !block.Visible)
        return;
    const int zoom = target.Document().GetZoomFactor();
    Selection &selection = target.Document().GetSelection();
    NetShape net = selection.Net();
    // A zoom change while the block floats: it takes the new size of its view pixels.
    if (block.Width != zoom * block.Columns || block.Height != zoom * block.Rows) {
        block.Width = zoom * block.Columns;
        block.Height = zoom * block.Rows;
        net.Width = block.Width + 2;
        net.Height = block.Height + 2;
    }
    const QRect before = block.Rect();
    block.Left = PlacementOrigin(event.x, block.Width, zoom);
    block.Top = PlacementOrigin(event.y, block.Height, zoom);
    net.Left = block.Left - 1;
    net.Top = block.Top - 1;
    selection.SetNet(net);
    // The block where it was and where it is now; the selection repaints the net's edges.
    target.RepaintPicture(QRegion(before) + block.Rect());
}

void PastePlacementTool::mousePressed(ToolTarget &target, const ToolEvent &event)
{
    // Centring takes half the block's size from the pointer, so a block one image pixel high or
    // wide ends just before the pixel under the pointer: that pixel counts as on it. Presses on
    // the bare picture, and any but the left button alone, do nothing.
    const FloatingBlock &block = target.Floating();
    const bool onBlock = block.Visible
                         && block.Rect().adjusted(0, 0, 1, 1).contains(int(std::floor(event.x)), int(std::floor(event.y)));
    if (onBlock && event.buttons == 1)
        drop(target);
}

void PastePlacementTool::drop(ToolTarget &target)
{
    SnapshotDocument &doc = target.Document();
    FloatingBlock &block = target.Floating();
    doc.GetSelection().Hide();
    block.Visible = false;
    target.RepaintPicture(block.Rect());
    doc.BeginEdit(QStringLiteral("Paste"));
    DropBlock(block.Bits, block.Columns, block.Rows, block.Left, block.Top, doc.GetZoomFactor(),
              [&doc](double x, double y, int v) { PlotPixel(doc, double(float(x)), double(float(y)), int16_t(v), false); });
    emit handBack(block.ToolBefore);
    doc.EndEdit(); // one step, one redraw
}
