// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The block of view pixels a net selects, and the walks over it that copy, cut, delete,
// capture and drop it. Pixels are read and written through the caller's addressing.

#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>

class SelectionBlock {
public:
    using PixelIsSetFn = std::function<bool(double x, double y)>;
    using PlotPixelFn = std::function<void(double x, double y, int ink)>;
    using ProgressFn = std::function<void(int percent)>;

    // net: the net's rectangle in image pixels; zoom: the view's ZoomFactor.
    SelectionBlock(const QRect &net, int zoom);

    // The block's size in view pixels: one per walked column and row.
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    // Image position of view pixel (column, row) of the block.
    double X(int column) const { return double(m_net.left()) + double(column) * m_zoom; }
    double Y(int row) const { return double(m_net.top()) + double(row) * m_zoom; }

    // Whether the text and the picture of Copy and Capture can be held: the block's size comes
    // from the net the user drew, and the memory may not be there.
    bool FitsInMemory() const;
    // The block's "1"/"0" text, row by row; with cut every pixel is cleared just after it is read.
    QString Copy(const PixelIsSetFn &isSet, bool cut, const PlotPixelFn &plot, const ProgressFn &progress) const;
    // Clears every pixel of the block.
    void Delete(const PlotPixelFn &plot, const ProgressFn &progress) const;

    // The block as it looks on screen, one pixel per view pixel. view holds the rendered
    // picture with scale image pixels a view pixel; what lies outside it is outside.
    QImage Capture(const QImage &view, int scale, QRgb outside) const;

    // The progress bar's percent at the start of row.
    int progressOf(int row) const;

private:

    QRect m_net;
    int m_zoom;
    int m_columns = 0;
    int m_rows = 0;
};

// The drop of a pasted block: w x h view pixels from the top left (left, top), values from
// text ("1" sets, anything else or past its end clears), each through plot.
void DropBlock(const QString &text, int w, int h, int left, int top, int zoom,
               const SelectionBlock::PlotPixelFn &plot);
