// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The paste placement: from Paste until the drop, the floating block follows the pointer,
// centred on it and snapped to the view pixels, framed by the net. A left click on the block
// drops it, opaque, through the addressing in force, and hands the tool before the paste back.

#include "editing/AbstractTool.h"

#include <QImage>
#include <QString>

class PastePlacementTool : public AbstractTool {
    Q_OBJECT
public:
    explicit PastePlacementTool(QObject *parent = nullptr);

    // Puts the block on the target's picture (where the last one floated) with the net around
    // it. current: the tool in use, which the drop hands back unless it is this one.
    void place(ToolTarget &target, const QImage &picture, const QString &bits, ToolId current);
    // Another tool is current: the block the target still shows goes.
    void hideFloating(ToolTarget &target);

    void mousePressed(ToolTarget &target, const ToolEvent &event) override;
    void mouseMoved(ToolTarget &target, const ToolEvent &event) override;

signals:
    // The block was dropped: the tool before the paste is current again.
    void handBack(ToolId tool);

private:
    void drop(ToolTarget &target);
};
