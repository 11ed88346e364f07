// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MAGNIFY: a left click zooms in, a right click zooms out, keeping the clicked view pixel
// under the pointer where the picture's edge allows.

#include "editing/AbstractTool.h"

class MagnifyTool : public AbstractTool {
    Q_OBJECT
public:
    explicit MagnifyTool(QObject *parent = nullptr);

    void mousePressed(ToolTarget &target, const ToolEvent &event) override;
};
