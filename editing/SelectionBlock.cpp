// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/SelectionBlock.h"

#include "app/MemoryCheck.h"

#include <algorithm>
#include <cmath>

// Treats a net's rectangle as a grid of points one zoom step apart and walks it row by row. The
// constructor fixes the column and row counts, and Copy, Delete and Capture step through them with
// X and Y, so they agree on which pixels belong to the block. A column that is only begun counts,
// a row must be whole: a 17 x 17 net at zoom 8 gives 3 columns and 2 rows.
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
    // Rounded down at the start of a row, so a walk of 3 rows reports 0, 33 and 66, not 100.
    return int(std::min<int64_t>(100, int64_t(std::floor(100.0 / wholeRows * row))));
}

bool SelectionBlock::FitsInMemory() const
{
    const qint64 cells = qint64(m_columns) * m_rows;
    // A cell costs 2 bytes of text and 4 of picture, so 100 x 50 cells ask for 30000 bytes.
    return TryAllocating(cells * qint64(sizeof(QChar) + sizeof(QRgb)), [&] {
        QString text;
        text.reserve(qsizetype(cells));
        const QImage picture(std::max(m_columns, 1), std::max(m_rows, 1), QImage::Format_RGB32);
        // QImage reports a failed allocation by being null, so it is turned into an exception
        // here.
        if (picture.isNull())
            throw std::bad_alloc();
    });
}

QString SelectionBlock::Copy(const PixelIsSetFn &isSet, bool cut, const PlotPixelFn &plot,
                             const ProgressFn &progress) const
{
    QString text;
    text.reserve(qsizetype(m_columns) * m_rows);
    for (int r = 0; r < m_rows; ++r) {
        if (progress)
            progress(progressOf(r));
        const double y = Y(r);
        for (int c = 0; c < m_columns; ++c) {
            const double x = X(c);
            text.append(isSet(x, y) ? QLatin1Char('1') : QLatin1Char('0'));
            // plot is called only for a cut, so a plain copy may pass an empty one.
            if (cut)
                plot(x, y, 0);
        }
    }
    return text;
}

void SelectionBlock::Delete(const PlotPixelFn &plot, const ProgressFn &progress) const
{
    for (int r = 0; r < m_rows; ++r) {
        if (progress)
            progress(progressOf(r));
        const double y = Y(r);
        for (int c = 0; c < m_columns; ++c)
            plot(X(c), y, 0);
    }
}

QImage SelectionBlock::Capture(const QImage &view, int scale, QRgb outside) const
{
    QImage block(std::max(m_columns, 1), std::max(m_rows, 1), QImage::Format_RGB32);
    block.fill(outside);
    if (m_columns == 0 || m_rows == 0)
        return block.copy(0, 0, m_columns, m_rows);
    const QImage source = view.format() == QImage::Format_RGB32 || view.format() == QImage::Format_ARGB32
                              ? view
                              : view.convertToFormat(QImage::Format_RGB32);
    scale = std::max(scale, 1);
    for (int r = 0; r < m_rows; ++r) {
        // Goes from image position to view pixel to source row: 17 at zoom 8 is view pixel 2, row
        // 4 at scale 2. Floor takes -3 to view pixel -1, which the test below skips; truncation
        // would give 0 and capture a row that lies outside.
        const int64_t sy = int64_t(std::floor(Y(r) / m_zoom)) * scale;
        if (sy < 0 || sy >= source.height())
            continue;
        const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(int(sy)));
        auto *out = reinterpret_cast<QRgb *>(block.scanLine(r));
        for (int c = 0; c < m_columns; ++c) {
            const int64_t sx = int64_t(std::floor(X(c) / m_zoom)) * scale;
            if (sx >= 0 && sx < source.width())
                out[c] = line[sx] | 0xFF000000u;
        }
    }
    return block;
}

void DropBlock(const QString &text, int w, int h, int left, int top, int zoom,
               const SelectionBlock::PlotPixelFn &plot)
{
    // Wide arithmetic: a full screen is more characters than 16 bits can count.
    const int64_t length = text.size();
    for (int64_t r = 0; r < h; ++r) {
        const double y = double(top) + double(r) * zoom;
        for (int64_t c = 0; c < w; ++c) {
            // Zeros are plotted as well, so the block replaces what lies under it. With w = 10,
            // row 2 and column 3 read character 23.
            const int64_t at = int64_t(w) * r + c;
            const int v = at < length && text.at(qsizetype(at)) == QLatin1Char('1') ? 1 : 0;
            plot(double(left) + double(c) * zoom, y, v);
        }
    }
}
