// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The block of view pixels a net selects: one walked column and row per view pixel, at the
// image positions that the selection commands read, clear and capture.

#include <QRect>
#include <cstdint>

class SelectionBlock {
public:
    // net: the net's rectangle in image pixels; zoom: the view's ZoomFactor.
    SelectionBlock(const QRect &net, int zoom);

    // The block's size in view pixels: one per walked column and row.
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    int64_t Cells() const { return int64_t(m_columns) * m_rows; }
    int Zoom() const { return m_zoom; }
    // Image position of view pixel (column, row) of the block.
    double X(int column) const { return double(m_net.left()) + double(column) * m_zoom; }
    double Y(int row) const { return double(m_net.top()) + double(row) * m_zoom; }

    // The progress bar's percent at the start of row.
    int progressOf(int row) const;

private:
    QRect m_net;
    int m_zoom;
    int m_columns = 0;
    int m_rows = 0;
};
