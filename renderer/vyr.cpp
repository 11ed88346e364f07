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
    const ModeDescription *d = DescriptionOf(mode);
    if (d) {
        if (d->fixedWidth > 0)
            v.width = d->fixedWidth;
        if (d->fixedLines > 0)
            v.lines = d->fixedLines;
        if (d->fixedColumns > 0)
            v.columns = d->fixedColumns;
    }
    // Sizes far beyond any window keep every address computation inside 64 bits.
    constexpr int32_t MaxSize = 1 << 20;
    v.valid = d != nullptr && v.width > 0 && v.lines > 0 && v.columns > 0
              && v.width <= MaxSize && v.lines <= MaxSize && v.columns <= MaxSize;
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

// The pixels [from, to) of 1:1 picture pixels, from one byte, one by one (bytes cut by a
// column edge, a fractional width or the surface edge).
template <int32_t Z>
void PaintPixels(uint32_t *row, int64_t visible, uint8_t byte, int64_t from, int64_t to, uint32_t ink,
                 uint32_t paper)
{
    for (int64_t p = from; p < to && p * Z < visible; ++p) {
        const uint32_t colour = (byte >> (7 - (p & 7))) & 1 ? ink : paper;
        Fill(row + p * Z, std::min<int64_t>(Z, visible - p * Z), colour);
    }
}

// The zoomed pixels of every byte value in the two colours. At 1:1 a table of all 256 bytes
// (8 KiB) makes one copy per byte; zoomed, two nibbles of 4 x Z pixels each.
template <int32_t Z>
struct Glyphs {
    static constexpr bool WholeBytes = Z == 1;
    uint32_t nibbles[16][4 * Z];
    uint32_t bytes[WholeBytes ? 256 : 1][8 * Z];

    Glyphs(uint32_t ink, uint32_t paper)
    {
        for (int n = 0; n < 16; ++n)
            for (int p = 0; p < 4; ++p)
                for (int r = 0; r < Z; ++r)
                    nibbles[n][p * Z + r] = (n >> (3 - p)) & 1 ? ink : paper;
        if constexpr (WholeBytes)
            for (int b = 0; b < 256; ++b) {
                std::memcpy(bytes[b], nibbles[b >> 4], sizeof(nibbles[0]));
                std::memcpy(bytes[b] + 4 * Z, nibbles[b & 15], sizeof(nibbles[0]));
            }
    }

    void paint(uint32_t *at, uint8_t byte) const
    {
        if constexpr (WholeBytes) {
            std::memcpy(at, bytes[byte], sizeof(bytes[0]));
        } else {
            std::memcpy(at, nibbles[byte >> 4], sizeof(nibbles[0]));
            std::memcpy(at + 4 * Z, nibbles[byte & 15], sizeof(nibbles[0]));
        }
    }
};

// Paints view line `line` into one surface row at zoom Z, pixels [0, visible) only. Every
// byte comes from the mode's Address; where the address grows by the same step from byte to byte
// (as the mode's steadyAt says for the width) the step
// is taken from two of its results and the run is bounds-checked once.
template <class M, int32_t Z>
void PaintLine(const Layout &v, const uint8_t *buffer, int32_t line, uint32_t *row, int64_t visible,
               const Glyphs<Z> &glyphs, uint32_t ink, uint32_t paper)
{
    const int64_t w = v.width;
    const bool steady = M::Description.steadyAt(int32_t(w));
    for (int32_t c = 0; c < v.columns; ++c) {
        const int64_t x0 = c * w;
        const int64_t x1 = x0 + w;
        if (x0 * Z >= visible)
            break;
        const int64_t firstXb = x0 >> 3;
        const int64_t lastXb = std::min((x1 - 1) >> 3, ((visible - 1) / Z) >> 3);
        // Bytes whose eight pixels all lie in this column and on the surface.
        const int64_t wholeFrom = (x0 + 7) >> 3;
        const int64_t wholeTo = std::max(wholeFrom, std::min(x1 >> 3, visible / (8 * Z)));

        auto partial = [&](int64_t xb) {
            const uint8_t byte = ByteAt(v, buffer, ByteAddressIn<M>(v, c, line, xb));
            PaintPixels<Z>(row, visible, byte, std::max(8 * xb, x0), std::min(8 * xb + 8, x1), ink, paper);
        };
        for (int64_t xb = firstXb; xb < wholeFrom; ++xb)
            partial(xb);

        if (steady && wholeTo > wholeFrom) {
            const int64_t base = ByteAddressIn<M>(v, c, line, wholeFrom);
            const int64_t step = ByteAddressIn<M>(v, c, line, wholeFrom + 1) - base;
            const int64_t count = wholeTo - wholeFrom;
            const int64_t last = base + step * (count - 1);
            uint32_t *at = row + 8 * Z * wholeFrom;
            if (HasByte(v, base) && HasByte(v, last)) {
                const uint8_t *src = buffer + base;
                for (int64_t k = 0; k < count; ++k, src += step, at += 8 * Z)
                    glyphs.paint(at, *src);
            } else {
                for (int64_t k = 0; k < count; ++k, at += 8 * Z)
                    glyphs.paint(at, ByteAt(v, buffer, base + step * k));
            }
        } else {
            for (int64_t xb = wholeFrom; xb < wholeTo; ++xb)
                glyphs.paint(row + 8 * Z * xb, ByteAt(v, buffer, ByteAddressIn<M>(v, c, line, xb)));
        }

        for (int64_t xb = std::max(wholeTo, wholeFrom); xb <= lastXb; ++xb)
            partial(xb);
    }
}

template <class M, int32_t Z>
void Render(const Target &t, const Layout &v, const uint8_t *buffer, bool upsideDown, uint32_t ink,
            uint32_t paper)
{
    const Glyphs<Z> glyphs(ink, paper);

    const int64_t pictureWidth = v.pictureWidth() * Z;
    const int64_t pictureHeight = v.pictureHeight() * Z;
    const int64_t visible = std::min(t.width, pictureWidth);
    // Only the lines that reach the surface: the first ones, or the last ones upside down.
    const int32_t shown = int32_t(std::min<int64_t>(v.lines, (t.height + Z - 1) / Z));
    const int32_t firstLine = upsideDown ? v.lines - shown : 0;
    for (int32_t line = firstLine; line < firstLine + shown; ++line) {
        const int64_t top = int64_t(upsideDown ? v.lines - 1 - line : line) * Z;
        uint32_t *row = t.pixels + top * t.stride;
        PaintLine<M, Z>(v, buffer, line, row, visible, glyphs, ink, paper);
        if (visible < t.width)
            Fill(row + visible, t.width - visible, paper);
        const int64_t rows = std::min<int64_t>(Z, t.height - top);
        for (int64_t r = 1; r < rows; ++r)
            std::memcpy(row + r * t.stride, row, size_t(t.width) * sizeof(uint32_t));
    }
    for (int64_t y = pictureHeight; y < t.height; ++y)
        Fill(t.pixels + y * t.stride, t.width, paper);
}

template <class M>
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

    AllModes::With(mode, [&](auto m) {
        RenderMode<decltype(m)>(zoom, target, v, buffer, upsideDown, ink, paper);
    });
}

extern "C" int32_t zxScreenOffset(int32_t x, int32_t y)
{
    static const Layout screen = MakeLayout(Screen, 0, 0, ScreenWidth, ScreenLines, 1);
    return int32_t(ByteAddressIn<ScreenMode>(screen, 0, y, x >> 3));
}
