// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PAN: the grabbed point of the picture follows the pointer, any distance in any direction.

#include "editing/AbstractTool.h"

#include <QPointF>

class PanTool : public AbstractTool {
    Q_OBJECT
public:
    explicit PanTool(QObject *parent = nullptr);

    void mousePressed(ToolTarget &target, const ToolEvent &event) override;
    void mouseMoved(ToolTarget &target, const ToolEvent &event) override;
    void mouseReleased(ToolTarget &target, const ToolEvent &event) override;

    // A drag is under way: from a PAN press to a PAN release.
    bool isPanning() const { return m_panning; }

private:
    bool m_panning = false;
    // The picture the drag grabbed (compared, never followed) and the image point it took hold of.
    const ToolTarget *m_grabbed = nullptr;
    QPointF m_grab;
};
