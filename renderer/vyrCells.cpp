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

template <class M, int32_t Z>
void RenderCells(zxSurface &t, const Layout &v, const uint8_t *buffer, bool upsideDown, const uint8_t *cells,
                 int32_t cellColumns, int32_t cellRows, int32_t attribute, const uint32_t *palette)
{
    const CellColours outside = ColoursOf(attribute, palette);
    const int64_t pictureWidth = v.pictureWidth() * Z;
    const int64_t pictureHeight = v.pictureHeight() * Z;
    const int64_t visible = std::min<int64_t>(t.width, pictureWidth);
    const int64_t groups = (std::min<int64_t>(v.pictureWidth(), (visible + Z - 1) / Z) + 7) / 8;

    // The colours of the 8-pixel groups of one cell row, rebuilt when the row changes.
    std::vector<CellColours> row(size_t(std::max<int64_t>(groups, 1)));
    int64_t rowOf = -1;
    auto coloursFor = [&](int64_t cellRow) {
        if (cellRow == rowOf)
            return;
        rowOf = cellRow;
        for (int64_t xb = 0; xb < groups; ++xb) {
            const bool inside = cells && cellRow < cellRows && xb < cellColumns;
            row[size_t(xb)] = inside ? ColoursOf(cells[cellRow * cellColumns + xb], palette) : outside;
        }
    };

    const int32_t shown = int32_t(std::min<int64_t>(v.lines, (int64_t(t.height) + Z - 1) / Z));
    const int32_t firstLine = upsideDown ? v.lines - shown : 0;
    const int64_t w = v.width;
    for (int32_t line = firstLine; line < firstLine + shown; ++line) {
        coloursFor(line >> 3);
        const int64_t top = int64_t(upsideDown ? v.lines - 1 - line : line) * Z;
        uint32_t *out = t.pixels + top * t.stride;
        for (int32_t c = 0; c < v.columns; ++c) {
            const int64_t x0 = c * w;
            const int64_t x1 = x0 + w;
            if (x0 * Z >= visible)
                break;
            const int64_t lastXb = std::min((x1 - 1) >> 3, ((visible - 1) / Z) >> 3);
            // Bytes whose eight pixels all lie in this column and on the surface.
            const int64_t wholeFrom = (x0 + 7) >> 3;
            const int64_t wholeTo = std::max(wholeFrom, std::min(x1 >> 3, visible / (8 * Z)));
            auto partial = [&](int64_t xb) {
                const uint8_t byte = ByteAt(v, buffer, ByteAddressIn<M>(v, c, line, xb));
                const CellColours &cc = row[size_t(xb)];
                const int64_t to = std::min(8 * xb + 8, x1);
                for (int64_t p = std::max(8 * xb, x0); p < to && p * Z < visible; ++p) {
                    const uint32_t colour = (byte >> (7 - (p & 7))) & 1 ? cc.ink : cc.paper;
                    std::fill(out + p * Z, out + std::min(p * Z + Z, visible), colour);
                }
            };
            for (int64_t xb = x0 >> 3; xb < wholeFrom && xb <= lastXb; ++xb)
                partial(xb);
            if (wholeTo > wholeFrom) {
                // Where the address steps evenly the run is bounds-checked once, as zxShowMem does.
                const int64_t base = ByteAddressIn<M>(v, c, line, wholeFrom);
                const int64_t step = ByteAddressIn<M>(v, c, line, wholeFrom + 1) - base;
                const int64_t last = base + step * (wholeTo - wholeFrom - 1);
                if (M::Description.steadyAt(int32_t(w)) && HasByte(v, base) && HasByte(v, last)) {
                    const uint8_t *src = buffer + base;
                    for (int64_t xb = wholeFrom; xb < wholeTo; ++xb, src += step)
                        PaintCellByte<Z>(out + 8 * Z * xb, *src, row[size_t(xb)].ink, row[size_t(xb)].paper);
                } else {
                    for (int64_t xb = wholeFrom; xb < wholeTo; ++xb)
                        PaintCellByte<Z>(out + 8 * Z * xb, ByteAt(v, buffer, ByteAddressIn<M>(v, c, line, xb)),
                                         row[size_t(xb)].ink, row[size_t(xb)].paper);
                }
            }
            for (int64_t xb = std::max(wholeTo, wholeFrom); xb <= lastXb; ++xb)
                partial(xb);
        }
        if (visible < t.width)
            std::fill(out + visible, out + t.width, outside.paper);
        const int64_t rows = std::min<int64_t>(Z, t.height - top);
        for (int64_t r = 1; r < rows; ++r)
            std::memcpy(out + r * t.stride, out, size_t(t.width) * sizeof(uint32_t));
    }
    for (int64_t y = pictureHeight; y < t.height; ++y)
        std::fill(t.pixels + y * t.stride, t.pixels + y * t.stride + t.width, outside.paper);
}

} // namespace

extern "C" void zxShowMemCells(zxSurface *hdc, const uint8_t *buffer, int32_t offset, int32_t length,
                               int32_t width, int32_t lines, int32_t columns, int32_t viewFlags,
                               const uint8_t *cells, int32_t cellColumns, int32_t cellRows, int32_t attribute,
                               const uint32_t *palette)
{
    if (!hdc || !hdc->pixels || !palette || hdc->width <= 0 || hdc->height <= 0 || hdc->stride < hdc->width)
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
        case 2: RenderCells<M, 2>(t, v, buffer, upsideDown, cells, cellColumns, cellRows, attribute, palette); break;
        case 4: RenderCells<M, 4>(t, v, buffer, upsideDown, cells, cellColumns, cellRows, attribute, palette); break;
        case 8: RenderCells<M, 8>(t, v, buffer, upsideDown, cells, cellColumns, cellRows, attribute, palette); break;
        case 16: RenderCells<M, 16>(t, v, buffer, upsideDown, cells, cellColumns, cellRows, attribute, palette); break;
        default: RenderCells<M, 1>(t, v, buffer, upsideDown, cells, cellColumns, cellRows, attribute, palette); break;
        }
    });
}
