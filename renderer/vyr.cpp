#include "renderer/vyr.h"
#include "renderer/vyrLayout.h"

#include <algorithm>
#include <cstring>

namespace vyr {

Layout MakeLayout(int32_t mode, int64_t offset, int64_t length, int32_t width, int32_t lines,
                  int32_t columns)
{
    Layout v;
    v.mode = mode;
    v.offset = offset;
    v.length = std::max<int64_t>(length, 0);
    v.width = width;
    v.lines = lines;
    v.columns = columns;
    if (mode == Screen) {
        v.width = ScreenWidth;
        v.lines = ScreenLines;
        v.columns = 1;
    } else if (mode == Text) {
        v.columns = 1;
    }
    v.valid = mode >= Graphics && mode <= ByteMasks && v.width > 0 && v.lines > 0 && v.columns > 0;
    return v;
}

} // namespace vyr

namespace {

using namespace vyr;

// Palette entries are red + 256 * green + 65536 * blue; the surface holds 0xFFRRGGBB.
uint32_t SurfaceColour(uint32_t c)
{
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

void Fill(uint32_t *p, int64_t n, uint32_t colour)
{
    std::fill(p, p + n, colour);
}

struct Target {
    uint32_t *pixels;
    int64_t width;  // surface pixels of a row
    int64_t height;
    int64_t stride;
};

// Paints view line `line` into one surface row at zoom Z, pixels [0, visible) only. Whole
// bytes are copied from the zoomed nibble table (four pixels at a time); the bytes cut by a
// column edge, a fractional width or the surface edge go pixel by pixel.
template <int32_t M, int32_t Z>
void PaintLine(const Layout &v, const uint8_t *buffer, int32_t line, uint32_t *row, int64_t visible,
               const uint32_t (*nibbles)[4 * Z], uint32_t ink, uint32_t paper)
{
    const int64_t w = v.width;
    for (int32_t c = 0; c < v.columns; ++c) {
        const int64_t x0 = c * w;
        const int64_t x1 = x0 + w;
        if (x0 * Z >= visible)
            break;
        const int64_t lastXb = (x1 - 1) >> 3;
        for (int64_t xb = x0 >> 3; xb <= lastXb; ++xb) {
            const uint8_t byte = ByteAt(v, buffer, ByteAddressIn<M>(v, c, line, xb));
            const int64_t first = 8 * xb;
            if (first >= x0 && first + 8 <= x1 && (first + 8) * Z <= visible) {
                std::memcpy(row + first * Z, nibbles[byte >> 4], sizeof(nibbles[0]));
                std::memcpy(row + first * Z + 4 * Z, nibbles[byte & 15], sizeof(nibbles[0]));
                continue;
            }
            const int64_t from = std::max(first, x0);
            const int64_t to = std::min(first + 8, x1);
            for (int64_t p = from; p < to && p * Z < visible; ++p) {
                const uint32_t colour = (byte >> (7 - (p & 7))) & 1 ? ink : paper;
                Fill(row + p * Z, std::min<int64_t>(Z, visible - p * Z), colour);
            }
        }
    }
}

template <int32_t M, int32_t Z>
void Render(const Target &t, const Layout &v, const uint8_t *buffer, bool upsideDown, uint32_t ink,
            uint32_t paper)
{
    uint32_t nibbles[16][4 * Z];
    for (int n = 0; n < 16; ++n)
        for (int p = 0; p < 4; ++p)
            for (int r = 0; r < Z; ++r)
                nibbles[n][p * Z + r] = (n >> (3 - p)) & 1 ? ink : paper;

    const int64_t pictureWidth = v.pictureWidth() * Z;
    const int64_t pictureHeight = v.pictureHeight() * Z;
    const int64_t visible = std::min(t.width, pictureWidth);
    for (int32_t line = 0; line < v.lines; ++line) {
        const int64_t top = int64_t(upsideDown ? v.lines - 1 - line : line) * Z;
        if (top >= t.height)
            continue;
        uint32_t *row = t.pixels + top * t.stride;
        PaintLine<M, Z>(v, buffer, line, row, visible, nibbles, ink, paper);
        if (visible < t.width)
            Fill(row + visible, t.width - visible, paper);
        const int64_t rows = std::min<int64_t>(Z, t.height - top);
        for (int64_t r = 1; r < rows; ++r)
            std::memcpy(row + r * t.stride, row, size_t(t.width) * sizeof(uint32_t));
    }
    for (int64_t y = pictureHeight; y < t.height; ++y)
        Fill(t.pixels + y * t.stride, t.width, paper);
}

template <int32_t M>
void RenderMode(int32_t zoom, const Target &t, const Layout &v, const uint8_t *buffer, bool upsideDown,
                uint32_t ink, uint32_t paper)
{
    switch (zoom) {
    case 2: Render<M, 2>(t, v, buffer, upsideDown, ink, paper); break;
    case 4: Render<M, 4>(t, v, buffer, upsideDown, ink, paper); break;
    case 8: Render<M, 8>(t, v, buffer, upsideDown, ink, paper); break;
    case 16: Render<M, 16>(t, v, buffer, upsideDown, ink, paper); break;
    default: Render<M, 1>(t, v, buffer, upsideDown, ink, paper); break;
    }
}

} // namespace

extern "C" void zxShowMem(zxSurface *hdc, const uint8_t *buffer, int32_t offset, int32_t length,
                          int32_t width, int32_t lines, int32_t columns, int32_t viewFlags,
                          int32_t attribute, const uint32_t *palette)
{
    if (!hdc || !hdc->pixels || !palette || hdc->width <= 0 || hdc->height <= 0
        || hdc->stride < hdc->width)
        return;
    const Target target{hdc->pixels, hdc->width, hdc->height, hdc->stride};

    const int bright = (attribute & 64) ? 8 : 0;
    const uint32_t ink = SurfaceColour(palette[(attribute & 7) + bright]);
    const uint32_t paper = SurfaceColour(palette[((attribute >> 3) & 7) + bright]);

    const int32_t mode = viewFlags & 15;
    const int32_t zoom = ZoomFactorOf((viewFlags >> 4) & 7);
    const bool upsideDown = (viewFlags & 128) != 0;
    const Layout v = MakeLayout(mode, offset, buffer ? length : 0, width, lines, columns);
    if (!v.valid) {
        for (int64_t y = 0; y < target.height; ++y)
            Fill(target.pixels + y * target.stride, target.width, paper);
        return;
    }

    switch (mode) {
    case Graphics: RenderMode<Graphics>(zoom, target, v, buffer, upsideDown, ink, paper); break;
    case Screen: RenderMode<Screen>(zoom, target, v, buffer, upsideDown, ink, paper); break;
    case Text: RenderMode<Text>(zoom, target, v, buffer, upsideDown, ink, paper); break;
    case LineMasks: RenderMode<LineMasks>(zoom, target, v, buffer, upsideDown, ink, paper); break;
    case ByteMasks: RenderMode<ByteMasks>(zoom, target, v, buffer, upsideDown, ink, paper); break;
    }
}

extern "C" int32_t zxScreenOffset(int32_t x, int32_t y)
{
    static const Layout screen = MakeLayout(Screen, 0, 0, ScreenWidth, ScreenLines, 1);
    return int32_t(ByteAddressIn<Screen>(screen, 0, y, x >> 3));
}
