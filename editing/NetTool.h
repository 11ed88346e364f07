// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// NET: a drag lays the net from the view pixel where it started; at the release the
// selection commands apply to it when it is more than one image pixel wide.

#include "editing/AbstractTool.h"

#include <cstdint>

class NetTool : public AbstractTool {
    Q_OBJECT
public:
    explicit NetTool(QObject *parent = nullptr);

    void mousePressed(ToolTarget &target, const ToolEvent &event) override;
    void mouseMoved(ToolTarget &target, const ToolEvent &event) override;
    void mouseReleased(ToolTarget &target, const ToolEvent &event) override;

private:
    // Lays the net over the anchor and the signed extent.
    // Shows the net as dragged, clipped to the picture; gives its rectangle.
    QRect placeNet(ToolTarget &target);
    // The net-size readout for net.
    void showSize(ToolTarget &target, const QRect &net) const;

    // The anchor: the left and top edges of the view pixel where the drag started.
    int16_t m_startX = 0;
    int16_t m_startY = 0;
    // The signed extent in image pixels, negative where the drag went left of or above the anchor.
    int16_t m_width = 0;
    int16_t m_height = 0;
};
