// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/NetTool.h"

#include "editing/ImageTools.h"
#include "editing/ToolTarget.h"
#include "snapshot/SnapshotDocument.h"
#include "snapshot/ViewAddressing.h"

#include <algorithm>

NetTool::NetTool(QObject *parent) : AbstractTool(ToolId::Net, QStringLiteral("Select"), "tbr_net", parent) {}

void NetTool::mousePressed(ToolTarget &target, const ToolEvent &event)
{
    const int zoom = target.Document().GetZoomFactor();
    m_width = 1;
    m_height = 1;
    m_startX = NetAnchor(event.x, zoom);
    m_startY = NetAnchor(event.y, zoom);
    // A click without a drag leaves a one-image-pixel net, solid until the release.
    const QRect r = NetRectangle(m_startX, m_startY, m_width, m_height);
    target.Document().GetSelection().SetNet(NetShape{r.left(), r.top(), r.width(), r.height(), true, true});
}

void NetTool::mouseMoved(ToolTarget &target, const ToolEvent &event)
{
    if (event.buttons <= 0)
        return;
    const int zoom = target.Document().GetZoomFactor();
    m_width = NetExtent(event.x, m_startX, zoom);
    m_height = NetExtent(event.y, m_startY, zoom);
    showSize(target, placeNet(target));
}

void NetTool::mouseReleased(ToolTarget &target, const ToolEvent &)
{
    Selection &selection = target.Document().GetSelection();
    selection.SetDrawing(false);
    // The release of the click that dropped a paste finds no net: nothing to select.
    if (!selection.IsVisible()) {
        target.EnableSelectionCommands(false);
        return;
    }
    // The readout keeps the net's size while the net is there.
    showSize(target, selection.Net().Rect());
    // Only the width counts: a wide net of no height still enables the commands.
    target.EnableSelectionCommands(selection.Net().Width > 1);
}

QRect NetTool::placeNet(ToolTarget &target)
{
    Selection &selection = target.Document().GetSelection();
    // Dragged past the edge the net stops there: it never holds more than the picture.
    // (Edges clamped one by one, so a net of no width keeps its place.)
    const QSize picture = ZoomedPictureSize(target.Document().View());
    const QRect drawn = NetRectangle(m_startX, m_startY, m_width, m_height);
    const int left = std::clamp(drawn.left(), 0, picture.width());
    const int top = std::clamp(drawn.top(), 0, picture.height());
    const int right = std::clamp(drawn.left() + drawn.width(), left, picture.width());
    const int bottom = std::clamp(drawn.top() + drawn.height(), top, picture.height());
    const QRect r(left, top, right - left, bottom - top);
    NetShape net = selection.Net();
    net.Left = r.left();
    net.Top = r.top();
    net.Width = r.width();
    net.Height = r.height();
    selection.SetNet(net);
    return r;
}

void NetTool::showSize(ToolTarget &target, const QRect &net) const
{
    // The size as the net has it, clipped to the picture; the sign says which way it was drawn.
    const int zoom = target.Document().GetZoomFactor();
    target.ShowCoords(1, double((m_width < 0 ? -net.width() : net.width()) / zoom),
                      double((m_height < 0 ? -net.height() : net.height()) / zoom));
}
