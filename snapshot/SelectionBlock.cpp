// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/SelectionBlock.h"

#include <algorithm>
#include <cmath>

SelectionBlock::SelectionBlock(const QRect &net, int zoom) : m_net(net), m_zoom(std::max(zoom, 1))
{
    // Columns x = L, L + Z, ... while x <= L + W - 1; rows y = T, T + Z, ... while y <= T + H - Z.
    const int64_t w = net.width();
    const int64_t h = net.height();
    m_columns = w >= 1 ? int((w - 1) / m_zoom + 1) : 0;
    m_rows = h >= m_zoom ? int((h - m_zoom) / m_zoom + 1) : 0;
}

int SelectionBlock::progressOf(int row) const
{
    const int wholeRows = m_net.height() / m_zoom;
    if (wholeRows <= 0)
        return 100;
    return int(std::min<int64_t>(100, int64_t(std::floor(100.0 / wholeRows * row))));
}
