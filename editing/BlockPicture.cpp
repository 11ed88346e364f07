// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/BlockPicture.h"

#include "app/MemoryCheck.h"

#include <QString>
#include <algorithm>
#include <cmath>

// Samples the rendered view back to one pixel per view pixel, finding each row through the block's
// own coordinates, and tries out the memory a copy takes by allocating its text and picture
// together.
QImage CaptureBlock(const SelectionBlock &block, const QImage &view, int scale, QRgb outside)
{
    const int columns = block.Columns(), rows = block.Rows();
    QImage picture(std::max(columns, 1), std::max(rows, 1), QImage::Format_RGB32);
    picture.fill(outside);
    if (columns == 0 || rows == 0)
        return picture.copy(0, 0, columns, rows);
    const QImage source = view.format() == QImage::Format_RGB32 || view.format() == QImage::Format_ARGB32
                              ? view
                              : view.convertToFormat(QImage::Format_RGB32);
    scale = std::max(scale, 1);
    const int zoom = block.Zoom();
    // Column c is view pixel first + c: a row of the block is a run of the picture's row.
    const int64_t first = int64_t(std::floor(block.X(0) / zoom));
    const int64_t from = std::max<int64_t>(first, 0);
    // A partly covered last view pixel still counts: a source 513 wide at scale 2 has 257 columns,
    // not 256.
    const int64_t to = std::min<int64_t>(first + columns, source.width() / scale + (source.width() % scale != 0));
    for (int r = 0; r < rows; ++r) {
        const int64_t sy = int64_t(std::floor(block.Y(r) / zoom)) * scale;
        // A row outside the source, or with no column inside it, keeps the fill colour.
        if (sy < 0 || sy >= source.height() || from >= to)
            continue;
        const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(int(sy)));
        // Columns left of the source are skipped in the output too: with first at -3, from is 0
        // and writing starts at pixel 3.
        auto *out = reinterpret_cast<QRgb *>(picture.scanLine(r)) + (from - first);
        for (int64_t px = from; px < to; ++px)
            *out++ = line[px * scale] | 0xFF000000u;
    }
    return picture;
}

bool BlockFitsInMemory(const SelectionBlock &block)
{
    const qint64 cells = block.Cells();
    return TryAllocating(cells * qint64(sizeof(QChar) + sizeof(QRgb)), [&] {
        QString text;
        text.reserve(qsizetype(cells));
        const QImage picture(std::max(block.Columns(), 1), std::max(block.Rows(), 1), QImage::Format_RGB32);
        // QImage reports a failed allocation as a null image, so it is turned into the exception
        // that a failed reserve throws.
        if (picture.isNull())
            throw std::bad_alloc();
    });
}
