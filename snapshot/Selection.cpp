// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/Selection.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Keeps one net in image pixels and converts it to and from view pixels. Every change is made on a
// copy and handed to SetNet, which drops an equal net and otherwise stores the new one before
// emitting changed once with both states.
void Selection::SetNet(const NetShape &net)
{
    if (net == m_net)
        return;
    const NetShape before = std::exchange(m_net, net);
    emit changed(m_net, before);
}

void Selection::Hide()
{
    NetShape net = m_net;
    net.Visible = false;
    SetNet(net);
}

void Selection::SetDrawing(bool drawing)
{
    NetShape net = m_net;
    net.Drawing = drawing;
    SetNet(net);
}

// Multiplies in 64 bits before dividing, and the division drops fractions: a Left of 5 going from
// zoom 2 to 1 becomes 2, and going back gives 4. An old factor below 1 counts as 1.
void Selection::Rescale(int oldFactor, int newFactor)
{
    const int64_t from = oldFactor > 0 ? oldFactor : 1;
    NetShape net = m_net;
    net.Left = int(int64_t(net.Left) * newFactor / from);
    net.Top = int(int64_t(net.Top) * newFactor / from);
    net.Width = int(int64_t(net.Width) * newFactor / from);
    net.Height = int(int64_t(net.Height) * newFactor / from);
    SetNet(net);
}

SelectionBlock Selection::Block(const ViewState &view) const
{
    return SelectionBlock(m_net.Rect(), view.ZoomFactor());
}

std::optional<ViewPixelRect> Selection::ViewRect(const ViewState &view) const
{
    if (!m_net.Visible || m_net.Width <= 1)
        return std::nullopt;
    const SelectionBlock block = Block(view);
    if (block.Columns() < 1 || block.Rows() < 1 || block.X(0) < 0 || block.Y(0) < 0)
        return std::nullopt;
    const int zoom = block.Zoom();
    const int64_t x = int64_t(std::floor(block.X(0) / zoom));
    int64_t line = int64_t(std::floor(block.Y(0) / zoom));
    if (view.upsideDown)
        line = int64_t(PictureSize(view).height()) - line - block.Rows();
    return ViewPixelRect{x, line, block.Columns(), block.Rows()};
}

void Selection::ShowViewRect(const ViewPixelRect &r, const ViewState &view)
{
    const int zoom = std::max(view.ZoomFactor(), 1);
    int64_t top = r.line;
    if (view.upsideDown)
        top = int64_t(PictureSize(view).height()) - r.line - r.height;
    // Starting from the current net keeps its Drawing flag.
    NetShape net = m_net;
    net.Left = int(r.x * zoom);
    net.Top = int(top * zoom);
    net.Width = int(r.width * zoom);
    net.Height = int(r.height * zoom);
    net.Visible = true;
    SetNet(net);
}
