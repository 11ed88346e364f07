// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DRAW: the left button sets the pixel under the pointer, any other button clears it. A stroke,
// from press to release, is one step of the history, and a fast drag is joined up.

#include "editing/AbstractTool.h"

#include <QPoint>
#include <QPointer>

class SnapshotDocument;

class DrawTool : public AbstractTool {
    Q_OBJECT
public:
    explicit DrawTool(QObject *parent = nullptr);

    void deactivate() override;
    void mousePressed(ToolTarget &target, const ToolEvent &event) override;
    void mouseMoved(ToolTarget &target, const ToolEvent &event) override;
    void mouseReleased(ToolTarget &target, const ToolEvent &event) override;

private:
    // The point, and the cells between it and the stroke's last point.
    void strokeTo(ToolTarget &target, int16_t ink, double x, double y);
    void endStroke();

    QPointer<SnapshotDocument> m_stroke; // the document the stroke under way draws in
    bool m_strokeDrawn = false;          // the stroke has drawn its first cell
    QPoint m_strokeCell;                 // the view cell it drew last
};
