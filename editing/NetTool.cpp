// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/NetTool.h"

#include "editing/ImageTools.h"
#include "editing/ToolTarget.h"
#include "snapshot/SnapshotDocument.h"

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
    placeNet(target);
    target.ShowCoords(1, double(m_width / zoom), double(m_height / zoom));
}

void NetTool::mouseReleased(ToolTarget &target, const ToolEvent &)
{
    Selection &selection = target.Document().GetSelection();
    selection.SetDrawing(false);
    target.ShowCoords(1, 0, 0);
    // Only the width counts: a wide net of no height still enables the commands.
    target.EnableSelectionCommands(selection.Net().Width > 1);
}

void NetTool::placeNet(ToolTarget &target)
{
    Selection &selection = target.Document().GetSelection();
    const QRect r = NetRectangle(m_startX, m_startY, m_width, m_height);
    NetShape net = selection.Net();
    net.Left = r.left();
    net.Top = r.top();
    net.Width = r.width();
    net.Height = r.height();
    selection.SetNet(net);
}
