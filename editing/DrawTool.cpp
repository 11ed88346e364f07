// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/DrawTool.h"

#include "editing/ImageTools.h"
#include "editing/PixelEdit.h"
#include "editing/ToolTarget.h"
#include "snapshot/SnapshotDocument.h"

#include <cstdlib>

DrawTool::DrawTool(QObject *parent) : AbstractTool(ToolId::Draw, QStringLiteral("Draw"), "tbr_draw", parent) {}

void DrawTool::deactivate()
{
    endStroke();
}

void DrawTool::mousePressed(ToolTarget &target, const ToolEvent &event)
{
    // One stroke, from press to release, is one step of the history.
    m_stroke = &target.Document();
    m_stroke->BeginEdit(QStringLiteral("Draw"));
    m_strokeDrawn = false;
    // The press paints the first pixel, as a move there would.
    target.MoveOver(event);
}

void DrawTool::mouseMoved(ToolTarget &target, const ToolEvent &event)
{
    if (event.buttons > 0)
        strokeTo(target, int16_t(2 - event.buttons), event.x, event.y);
}

void DrawTool::mouseReleased(ToolTarget &, const ToolEvent &)
{
    endStroke();
}

void DrawTool::endStroke()
{
    if (m_stroke)
        m_stroke->EndEdit();
    m_stroke = nullptr;
    m_strokeDrawn = false;
}

void DrawTool::strokeTo(ToolTarget &target, int16_t ink, double x, double y)
{
    // Mouse events come farther apart than pixels on a fast drag: the cells between the last
    // point of the stroke and this one are drawn too, with one redraw at the end.
    SnapshotDocument &doc = target.Document();
    const int zoom = doc.GetZoomFactor();
    const QPoint cell(Clamp16(ViewCell(x, zoom)), Clamp16(ViewCell(y, zoom)));
    const QPoint step = cell - m_strokeCell;
    if (m_strokeDrawn && (std::abs(step.x()) > 1 || std::abs(step.y()) > 1)) {
        const std::vector<QPoint> cells = LineCells(m_strokeCell, cell);
        // The first cell is drawn already and the last is the point itself.
        for (size_t i = 1; i + 1 < cells.size(); ++i)
            PlotPixel(doc, double(float(cells[i].x()) * float(zoom)), double(float(cells[i].y()) * float(zoom)), ink,
                      false);
    }
    // Positions as the picture's pixel plotting takes them: single precision.
    PlotPixel(doc, double(float(x)), double(float(y)), ink, true);
    m_strokeDrawn = true;
    m_strokeCell = cell;
}
