// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowPlacement.h"

#include <algorithm>

QPoint CascadePosition(int index, QSize window, QSize workspace)
{
    const int roomX = workspace.width() - window.width();
    const int roomY = workspace.height() - window.height();
    if (index <= 0 || roomX < 0 || roomY < 0)
        return {0, 0};
    // How many steps fit before a window would cross the right or bottom edge.
    const int steps = std::min(roomX, roomY) / CascadeStep + 1;
    const int k = index % steps;
    return {k * CascadeStep, k * CascadeStep};
}

QPoint CascadeAmong(const QList<QPoint> &open, QSize window, QSize workspace)
{
    for (int k = 0;; ++k) {
        const QPoint at = CascadePosition(k, window, workspace);
        if (k > 0 && at == QPoint(0, 0))
            break; // every step inside is taken
        if (!open.contains(at))
            return at;
    }
    return CascadePosition(int(open.size()), window, workspace);
}
