// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/PanTool.h"

#include "editing/ImageTools.h"
#include "editing/ToolTarget.h"

PanTool::PanTool(QObject *parent) : AbstractTool(ToolId::Pan, QStringLiteral("Pan"), "tbr_pan", parent) {}

void PanTool::mousePressed(ToolTarget &target, const ToolEvent &event)
{
    // A release under another tool leaves the drag on: the next press in the same picture
    // keeps the point it grabbed.
    if (m_panning && m_grabbed == &target)
        return;
    m_grab = QPointF(float(event.x), float(event.y));
    m_grabbed = &target;
    m_panning = true;
}

void PanTool::mouseMoved(ToolTarget &target, const ToolEvent &event)
{
    if (event.buttons <= 0)
        return;
    const QPoint at = target.PicturePosition();
    const float top = float(event.y - m_grab.y() + at.y());
    const float left = float(event.x - m_grab.x() + at.x());
    target.MovePicture(QPoint(Clamp16(double(left)), Clamp16(double(top))));
    target.RepaintPicture(QRegion());
}

void PanTool::mouseReleased(ToolTarget &, const ToolEvent &)
{
    m_panning = false;
}
