// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/SelectionWalk.h"

#include "renderer/vyrLayout.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
// The "1"/"0" text of every byte, bit 7 first: a whole byte of a row is one copy.
const std::array<std::array<QChar, 8>, 256> &CharsOf()
{
    static const auto table = [] {
        std::array<std::array<QChar, 8>, 256> t{};
        for (int b = 0; b < 256; ++b)
            for (int k = 0; k < 8; ++k)
                t[size_t(b)][size_t(k)] = (b >> (7 - k)) & 1 ? QLatin1Char('1') : QLatin1Char('0');
        return t;
    }();
    return table;
}
} // namespace

QString WalkBlock(const ViewState &view, const SelectionBlock &block, bool read, const BlockByteFn &byteAt,
                  const ClearBitsFn &clear, const BlockRowFn &beforeRow)
{
    const vyr::Layout v =
        vyr::MakeLayout(view.mode, view.offset, view.fileLength, view.width, view.lines, view.columns);
    const int64_t z = view.ZoomFactor();
    const int64_t pictureWidth = v.pictureWidth();
    const int64_t pictureHeight = v.pictureHeight();
    const int columns = block.Columns();
    const int rows = columns > 0 ? block.Rows() : 0;
    QString text;
    QChar *out = nullptr;
    if (read) {
        // Every point is written below, a whole byte or a run of zeros at a time.
        text = QString(qsizetype(columns) * std::max(rows, 0), Qt::Uninitialized);
        out = text.data();
    }
    auto zeros = [](QChar *from, qsizetype n) { std::fill(from, from + n, QLatin1Char('0')); };
    const int64_t x0 = int64_t(block.X(0));
    for (int r = 0; r < rows; ++r) {
        if (beforeRow)
            beforeRow(r);
        const int64_t y = int64_t(block.Y(r));
        int64_t line = y >= 0 ? y / z : -1;
        if (line >= 0 && view.upsideDown)
            line = pictureHeight - 1 - line;
        QChar *rowOut = out ? out + qsizetype(r) * columns : nullptr;
        if (line < 0 || line >= pictureHeight) {
            if (rowOut)
                zeros(rowOut, columns); // a row off the picture reads 0 and clears nothing
            continue;
        }
        int i = 0;
        // Points left of the picture read 0; from the first on it the view pixels run on one by one.
        while (i < columns && x0 + int64_t(i) * z < 0)
            ++i;
        if (rowOut)
            zeros(rowOut, i);
        int64_t px = i < columns ? (x0 + int64_t(i) * z) / z : 0;
        while (i < columns && px < pictureWidth) {
            const int32_t c = vyr::ColumnOfPixel(v, px);
            // A byte's points end at the byte's edge, the view column's edge or the picture's.
            int64_t end = std::min<int64_t>((px | 7) + 1, pictureWidth);
            if (v.columns > 1)
                end = std::min<int64_t>(end, int64_t(c + 1) * v.width);
            const int n = int(std::min<int64_t>(end - px, columns - i));
            const int64_t found = vyr::ByteAddress(v, c, int32_t(line), px >> 3);
            const int64_t address = vyr::HasByte(v, found) ? found : -1;
            const int firstBit = int(7 - (px & 7));
            if (rowOut) {
                const uint8_t b = address >= 0 ? byteAt(address) : 0;
                if (n == 8)
                    std::memcpy(rowOut + i, CharsOf()[b].data(), sizeof(QChar) * 8);
                else
                    for (int k = 0; k < n; ++k)
                        rowOut[i + k] = (b >> (firstBit - k)) & 1 ? QLatin1Char('1') : QLatin1Char('0');
            }
            if (clear)
                clear(address, uint8_t(((1u << n) - 1) << (firstBit - n + 1)));
            i += n;
            px += n;
        }
        if (rowOut)
            zeros(rowOut + i, columns - i); // past the picture's right edge
    }
    return text;
}
