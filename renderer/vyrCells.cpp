// SPDX-License-Identifier: GPL-3.0-or-later
// zxShowMemCells: the view with its own ink and paper in every 8 x 8 cell, as a Spectrum
// screen carries them in its attribute bytes. Kept apart from zxShowMem's kernels: the bytes
// come from the same layouts, only the colours are looked up per cell.
#include "renderer/vyr.h"
#include "renderer/vyrColour.h"
#include "renderer/vyrLayout.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace vyr;

using CellColours = InkPaper;

CellColours ColoursOf(int32_t attribute, const uint32_t *palette)
{
    return InkPaperOf(attribute, palette);
}

// Every byte's eight pixels as lane masks (all ones where the bit is set, pixel 0 = bit 7),
// so a byte in any two colours is paper ^ ((ink ^ paper) & mask): no branch, and vector code.
struct LaneMasks {
    alignas(32) uint32_t of[256][8];
    constexpr LaneMasks() : of()
    {
        for (int b = 0; b < 256; ++b)
            for (int p = 0; p < 8; ++p)
                of[b][p] = (b >> (7 - p)) & 1 ? 0xFFFFFFFFu : 0u;
    }
};
constexpr LaneMasks Lanes;

// The eight pixels of a byte, each ink or paper, each zoomed Z times.
template <int32_t Z>
inline void PaintCellByte(uint32_t *at, uint8_t byte, uint32_t ink, uint32_t paper)
{
    const uint32_t diff = ink ^ paper;
    const uint32_t *mask = Lanes.of[byte];
    uint32_t eight[8];
    for (int p = 0; p < 8; ++p)
        eight[p] = paper ^ (diff & mask[p]);
    if constexpr (Z == 1) {
        std::memcpy(at, eight, sizeof eight);
    } else {
        for (int p = 0; p < 8; ++p)
            std::fill(at + p * Z, at + p * Z + Z, eight[p]);
    }
}

// Draws the part of the zoomed picture whose top left pixel is (left, top) into the surface.
template <class M, int32_t Z>
void RenderCells(zxSurface &t, const Layout &v, const uint8_t *buffer, bool upsideDown, const uint8_t *cells,
                 int32_t cellColumns, int32_t cellRows, int32_t attribute, const uint32_t *palette, int64_t left,
                 int64_t top)
{
    const CellColours outside = ColoursOf(attribute, palette);
    const int64_t pictureWidth = v.pictureWidth() * Z;
    const int64_t pictureHeight = v.pictureHeight() * Z;
    const int64_t right = std::min<int64_t>(left + t.width, pictureWidth); // picture pixels [left, right)
    const int64_t groups = (v.pictureWidth() + 7) / 8;

    // The colours of the 8-pixel groups of one cell row, rebuilt when the row changes.
    std::vector<CellColours> row(size_t(std::max<int64_t>(std::min<int64_t>(groups, (right + 8 * Z - 1) / (8 * Z)), 1)));
    int64_t rowOf = -1;
    auto coloursFor = [&](int64_t cellRow) {
        if (cellRow == rowOf)
            return;
        rowOf = cellRow;
        for (size_t xb = 0; xb < row.size(); ++xb) {
            const bool inside = cells && cellRow < cellRows && int64_t(xb) < cellColumns;
            row[xb] = inside ? ColoursOf(cells[cellRow * cellColumns + int64_t(xb)], palette) : outside;
        }
    };

    const int64_t w = v.width;
    int32_t drawnLine = -1;
    for (int64_t y = 0; y < t.height; ++y) {
        uint32_t *out = t.pixels + y * t.stride; // picture pixel X is out[X - left]
        const int64_t Y = top + y;
        if (Y >= pictureHeight || left >= pictureWidth) {
            std::fill(out, out + t.width, outside.paper);
            continue;
        }
        const int32_t line = int32_t(upsideDown ? v.lines - 1 - Y / Z : Y / Z);
        // Zoom repeats a line: the row above already holds it.
        if (y > 0 && line == drawnLine) {
            std::memcpy(out, out - t.stride, size_t(t.width) * sizeof(uint32_t));
            continue;
        }
        drawnLine = line;
        coloursFor(line >> 3);
        auto put = [&](int64_t X, uint32_t colour) {
            if (X >= left && X < right)
                out[X - left] = colour;
        };
        for (int32_t c = 0; c < v.columns; ++c) {
            const int64_t x0 = c * w;
            const int64_t x1 = x0 + w;
            if (x0 * Z >= right)
                break;
            if (x1 * Z <= left)
                continue;
            const int64_t firstXb = std::max(x0, left / Z) >> 3;
            const int64_t lastXb = std::min(x1 - 1, (right - 1) / Z) >> 3;
            const int64_t step = ByteAddressIn<M>(v, c, line, firstXb + 1) - ByteAddressIn<M>(v, c, line, firstXb);
            const bool steady = M::Description.steadyAt(int32_t(w));
            const int64_t base = ByteAddressIn<M>(v, c, line, firstXb);
            const bool allThere = steady && HasByte(v, base) && HasByte(v, base + step * (lastXb - firstXb));
            for (int64_t xb = firstXb; xb <= lastXb; ++xb) {
                const uint8_t byte = allThere ? buffer[base + step * (xb - firstXb)]
                                              : ByteAt(v, buffer, ByteAddressIn<M>(v, c, line, xb));
                const CellColours &cc = row[size_t(xb)];
                const int64_t from = std::max(8 * xb, x0), to = std::min(8 * xb + 8, x1);
                if (from == 8 * xb && to == 8 * xb + 8 && from * Z >= left && to * Z <= right) {
                    PaintCellByte<Z>(out + (from * Z - left), byte, cc.ink, cc.paper);
                    continue;
                }
                for (int64_t p = from; p < to; ++p) {
                    const uint32_t colour = (byte >> (7 - (p & 7))) & 1 ? cc.ink : cc.paper;
                    for (int64_t r = 0; r < Z; ++r)
                        put(p * Z + r, colour);
                }
            }
        }
        if (right - left < t.width)
            std::fill(out + std::max<int64_t>(right - left, 0), out + t.width, outside.paper);
    }
}

} // namespace

extern "C" void zxShowMemCellsAt(zxSurface *hdc, const uint8_t *buffer, int32_t offset, int32_t length,
                                 int32_t width, int32_t lines, int32_t columns, int32_t viewFlags,
                                 const uint8_t *cells, int32_t cellColumns, int32_t cellRows, int32_t attribute,
                                 const uint32_t *palette, int64_t left, int64_t top)
{
    if (!hdc || !hdc->pixels || !palette || hdc->width <= 0 || hdc->height <= 0 || hdc->stride < hdc->width
        || left < 0 || top < 0)
        return;
    if (cellColumns < 0 || cellRows < 0)
        cellColumns = cellRows = 0;
    const int32_t mode = viewFlags & 15;
    const int32_t zoom = ZoomFactorOf((viewFlags >> 4) & 7);
    const bool upsideDown = (viewFlags & 128) != 0;
    const Layout v = MakeLayout(mode, offset, buffer ? length : 0, width, lines, columns);
    if (!v.valid) {
        const uint32_t paper = ColoursOf(attribute, palette).paper;
        for (int64_t y = 0; y < hdc->height; ++y)
            std::fill(hdc->pixels + y * hdc->stride, hdc->pixels + y * hdc->stride + hdc->width, paper);
        return;
    }
    zxSurface &t = *hdc;
    AllModes::With(mode, [&](auto m) {
        using M = decltype(m);
        switch (zoom) {
        case 2: RenderCells<M, 2>(t, v, buffer, upsideDown, cells, cellColumns, cellRows, attribute, palette, left, top); break;
        case 4: RenderCells<M, 4>(t, v, buffer, upsideDown, cells, cellColumns, cellRows, attribute, palette, left, top); break;
        case 8: RenderCells<M, 8>(t, v, buffer, upsideDown, cells, cellColumns, cellRows, attribute, palette, left, top); break;
        case 16: RenderCells<M, 16>(t, v, buffer, upsideDown, cells, cellColumns, cellRows, attribute, palette, left, top); break;
        default: RenderCells<M, 1>(t, v, buffer, upsideDown, cells, cellColumns, cellRows, attribute, palette, left, top); break;
        }
    });
}

extern "C" void zxShowMemCells(zxSurface *hdc, const uint8_t *buffer, int32_t offset, int32_t length,
                               int32_t width, int32_t lines, int32_t columns, int32_t viewFlags,
                               const uint8_t *cells, int32_t cellColumns, int32_t cellRows, int32_t attribute,
                               const uint32_t *palette)
{
    zxShowMemCellsAt(hdc, buffer, offset, length, width, lines, columns, viewFlags, cells, cellColumns, cellRows,
                     attribute, palette, 0, 0);
}
