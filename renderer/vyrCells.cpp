// SPDX-License-Identifier: GPL-3.0-or-later
// zxShowMemCells: the view with its own ink and paper in every 8 x 8 cell, as a Spectrum
// screen carries them in its attribute bytes. The bytes come from the same layouts and the
// same kernels as zxShowMem's; only the colours are looked up per cell.
#include "renderer/vyr.h"
#include "renderer/vyrColour.h"
#include "renderer/vyrLayout.h"
#include "renderer/vyrPaint.h"

#include <algorithm>
#include <vector>

namespace {

using namespace vyr;

// The colour pair of every attribute byte in a palette, kept from one drawing to the next.
const uint64_t *AttributePairs(const uint32_t *palette)
{
    struct Pairs {
        bool built = false;
        uint32_t palette[16];
        uint64_t of[256];
    };
    thread_local Pairs pairs;
    if (!pairs.built || !std::equal(palette, palette + 16, pairs.palette)) {
        std::copy(palette, palette + 16, pairs.palette);
        for (int a = 0; a < 256; ++a) {
            const InkPaper c = InkPaperOf(a, palette);
            pairs.of[a] = ColourPair(c.ink, c.paper);
        }
        pairs.built = true;
    }
    return pairs.of;
}

// The colours policy of Paint for a picture with a cell array: pixel (x, line) takes
// cells[(line / 8) * cellColumns + x / 8], and cells beyond the array take `outside`. The spans
// point straight into the array where a cell row covers every byte column drawn; only the
// rows it does not cover are laid out, in small buffers.
class CellColours {
public:
    static constexpr int PairStep = 1; // a cell for every byte

    CellColours(const uint8_t *cells, int32_t cellColumns, int32_t cellRows, const uint32_t *palette,
                uint8_t outside)
        : cells_(cells), cellColumns_(cellColumns), cellRows_(cells ? cellRows : 0), outside_(outside),
          pairs_(AttributePairs(palette))
    {
    }

    void prepare(int64_t fromXb, int64_t toXb, int32_t, int32_t)
    {
        fromXb_ = fromXb;
        toXb_ = toXb;
        direct_ = toXb < cellColumns_;
        Buffers &b = TheBuffers();
        const size_t size = size_t(toXb - fromXb + 1);
        if (b.outside.size() < size)
            b.outside.resize(size);
        if (b.row.size() < size)
            b.row.resize(size);
        std::fill_n(b.outside.begin(), size, outside_);
        outsideRow_ = b.outside.data();
        row_ = b.row.data();
    }
    // The lines of a row of cells have the same colours.
    LineGroup group(int32_t line) const { return {line & ~7, line | 7}; }
    // The lines around `line` over which each row of cells lies `advance` after the one before:
    // the rows the array covers, read straight from it, and the rows beyond it.
    LineGroup steadyRows(int32_t line, int64_t &advance) const
    {
        const int64_t inside = cellRows_ * 8;
        if (line >= inside) {
            advance = 0;
            return {int32_t(std::min<int64_t>(inside, INT32_MAX)), INT32_MAX};
        }
        advance = cellColumns_;
        return direct_ ? LineGroup{0, int32_t(inside - 1)} : group(line);
    }
    // Whether forLine(line) lays out other cells, over those that spans handed out so far point to.
    bool changesAt(int32_t line) const
    {
        const int64_t cellRow = line >> 3;
        return cellRow != rowOf_ && cellRow < cellRows_ && !direct_;
    }
    void forLine(int32_t line)
    {
        const int64_t cellRow = line >> 3;
        if (cellRow == rowOf_)
            return;
        rowOf_ = cellRow;
        if (cellRow >= cellRows_) {
            base_ = outsideRow_;
            from_ = fromXb_;
        } else if (direct_) {
            base_ = cells_ + cellRow * cellColumns_;
            from_ = 0;
        } else {
            const uint8_t *cells = cells_ + cellRow * cellColumns_;
            uint8_t *to = row_;
            for (int64_t xb = fromXb_; xb <= toXb_; ++xb)
                *to++ = xb < cellColumns_ ? cells[xb] : outside_;
            base_ = row_;
            from_ = fromXb_;
        }
    }
    const uint8_t *cellsAt(int64_t xb) const { return base_ + (xb - from_); }
    const uint64_t *pairs() const { return pairs_; }
    InkPaper at(int64_t xb) const
    {
        const uint64_t pair = pairs_[*cellsAt(xb)];
        return {uint32_t(pair >> 32), uint32_t(pair)};
    }

private:
    // Kept from one drawing to the next (one drawing at a time on a thread).
    struct Buffers {
        std::vector<uint8_t> outside;
        std::vector<uint8_t> row;
    };
    static Buffers &TheBuffers()
    {
        thread_local Buffers buffers;
        return buffers;
    }

    const uint8_t *cells_;
    int64_t cellColumns_;
    int64_t cellRows_;
    uint8_t outside_;
    const uint64_t *pairs_;
    int64_t fromXb_ = 0, toXb_ = -1;
    bool direct_ = false;
    int64_t rowOf_ = -1;
    const uint8_t *outsideRow_ = nullptr; // a row beyond the array, from fromXb_ on
    uint8_t *row_ = nullptr;              // a row the array covers only in part, from fromXb_ on
    const uint8_t *base_ = nullptr;       // the current row's cells, base_[0] at byte column from_
    int64_t from_ = 0;
};

} // namespace

extern "C" void zxShowMemCellsAt(zxSurface *hdc, const uint8_t *buffer, int32_t offset, int32_t length,
                                 int32_t width, int32_t lines, int32_t columns, int32_t viewFlags,
                                 const uint8_t *cells, int32_t cellColumns, int32_t cellRows, int32_t attribute,
                                 const uint32_t *palette, int64_t left, int64_t top)
{
    if (cellColumns < 0 || cellRows < 0)
        cellColumns = cellRows = 0;
    PaintCall(hdc, buffer, offset, length, width, lines, columns, viewFlags, attribute, palette, left, top,
              [&](InkPaper) { return CellColours(cells, cellColumns, cellRows, palette, uint8_t(attribute)); });
}

extern "C" void zxShowMemCells(zxSurface *hdc, const uint8_t *buffer, int32_t offset, int32_t length,
                               int32_t width, int32_t lines, int32_t columns, int32_t viewFlags,
                               const uint8_t *cells, int32_t cellColumns, int32_t cellRows, int32_t attribute,
                               const uint32_t *palette)
{
    zxShowMemCellsAt(hdc, buffer, offset, length, width, lines, columns, viewFlags, cells, cellColumns, cellRows,
                     attribute, palette, 0, 0);
}
