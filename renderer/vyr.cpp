// SPDX-License-Identifier: GPL-3.0-or-later
#include "renderer/vyr.h"
#include "renderer/vyrColour.h"
#include "renderer/vyrLayout.h"
#include "renderer/vyrKernels.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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

// The 1:1 picture pixels [from, to) of one byte, one by one (bytes cut by a column edge, a
// fractional width or the surface edge), clipped to the zoomed picture pixels [left, right);
// row is the surface row, whose first pixel is picture pixel left.
template <int32_t Z>
void PaintPixels(uint32_t *row, int64_t left, int64_t right, uint8_t byte, int64_t from, int64_t to, uint32_t ink,
                 uint32_t paper)
{
    for (int64_t p = from; p < to; ++p) {
        const int64_t a = std::max(p * Z, left);
        const int64_t b = std::min(p * Z + Z, right);
        if (a < b)
            Fill(row + (a - left), b - a, (byte >> (7 - (p & 7))) & 1 ? ink : paper);
    }
}

// The zoomed pixels of every byte value in the two colours. At 1:1 a table of all 256 bytes
// (8 KiB) makes one copy per byte; zoomed, two nibbles of 4 x Z pixels each. Built once per
// thread and colour pair, not per call.
template <int32_t Z>
struct Glyphs {
    static constexpr bool WholeBytes = Z == 1;
    static constexpr int32_t Pixels = WholeBytes ? 8 : 4 * Z; // of one table entry
    alignas(64) uint32_t table[WholeBytes ? 256 : 16][Pixels];
    uint32_t ink, paper;
    bool built;

    void build(uint32_t inkColour, uint32_t paperColour)
    {
        constexpr int bits = WholeBytes ? 8 : 4;
        for (int n = 0; n < (1 << bits); ++n)
            for (int p = 0; p < bits; ++p)
                for (int r = 0; r < Pixels / bits; ++r)
                    table[n][p * (Pixels / bits) + r] = (n >> (bits - 1 - p)) & 1 ? inkColour : paperColour;
        ink = inkColour;
        paper = paperColour;
        built = true;
    }

    void paint(uint32_t *at, uint8_t byte) const
    {
        if constexpr (WholeBytes) {
            std::memcpy(at, table[byte], sizeof(table[0]));
        } else {
            std::memcpy(at, table[byte >> 4], sizeof(table[0]));
            std::memcpy(at + 4 * Z, table[byte & 15], sizeof(table[0]));
        }
    }
};

template <int32_t Z>
const Glyphs<Z> &GlyphsFor(uint32_t ink, uint32_t paper)
{
    thread_local Glyphs<Z> glyphs; // zero-initialised: not built
    if (!glyphs.built || glyphs.ink != ink || glyphs.paper != paper)
        glyphs.build(ink, paper);
    return glyphs;
}

constexpr int ZoomSlot(int32_t z)
{
    return z == 1 ? 0 : z == 2 ? 1 : z == 4 ? 2 : z == 8 ? 3 : 4;
}

// ---- Kernels ---------------------------------------------------------------------------------
// The loops that write almost every pixel: a run of whole bytes read at an even step, a row
// copied (zoom repeats each row) and a fill. `stream` asks for non-temporal stores where the
// kernel has them; the pixels are the same either way.
struct KernelOps {
    // count bytes from src, src + step, ...; glyphs is the table of Glyphs<Z> for run[ZoomSlot(Z)].
    void (*run[5])(uint32_t *at, const uint8_t *src, int64_t step, int64_t count, const uint32_t *glyphs,
                   bool stream);
    void (*copy)(uint32_t *to, const uint32_t *from, int64_t n, bool stream);
    void (*fill)(uint32_t *to, int64_t n, uint32_t colour, bool stream);
    void (*fence)();
};

template <int32_t Z>
void PlainRun(uint32_t *at, const uint8_t *src, int64_t step, int64_t count, const uint32_t *table, bool)
{
    if constexpr (Z == 1) {
        for (int64_t k = 0; k < count; ++k, src += step, at += 8)
            std::memcpy(at, table + 8 * *src, 8 * sizeof(uint32_t));
    } else {
        for (int64_t k = 0; k < count; ++k, src += step, at += 8 * Z) {
            std::memcpy(at, table + 4 * Z * (*src >> 4), 4 * Z * sizeof(uint32_t));
            std::memcpy(at + 4 * Z, table + 4 * Z * (*src & 15), 4 * Z * sizeof(uint32_t));
        }
    }
}

void PlainCopy(uint32_t *to, const uint32_t *from, int64_t n, bool)
{
    std::memcpy(to, from, size_t(n) * sizeof(uint32_t));
}

void PlainFill(uint32_t *to, int64_t n, uint32_t colour, bool)
{
    Fill(to, n, colour);
}

void NoFence() {}

constexpr KernelOps PlainOps{{PlainRun<1>, PlainRun<2>, PlainRun<4>, PlainRun<8>, PlainRun<16>},
                             PlainCopy, PlainFill, NoFence};

#if defined(__x86_64__) || defined(__i386__)
#define VYR_X86_KERNELS 1
#define VYR_AVX2 __attribute__((target("avx2")))
#define VYR_AVX512 __attribute__((target("avx512f")))

bool Aligned(const void *p, uintptr_t to)
{
    return (reinterpret_cast<uintptr_t>(p) & (to - 1)) == 0;
}

template <bool S>
VYR_AVX2 inline void Put256(uint32_t *at, __m256i v)
{
    if constexpr (S)
        _mm256_stream_si256(reinterpret_cast<__m256i *>(at), v);
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(at), v);
}

VYR_AVX2 inline __m256i Get256(const uint32_t *p)
{
    return _mm256_load_si256(reinterpret_cast<const __m256i *>(p));
}

template <int32_t Z, bool S>
VYR_AVX2 void Avx2RunOf(uint32_t *at, const uint8_t *src, int64_t step, int64_t count, const uint32_t *table)
{
    for (int64_t k = 0; k < count; ++k, src += step, at += 8 * Z) {
        if constexpr (Z == 1) {
            Put256<S>(at, Get256(table + 8 * *src));
        } else {
            const uint32_t *high = table + 4 * Z * (*src >> 4);
            const uint32_t *low = table + 4 * Z * (*src & 15);
            for (int i = 0; i < Z / 2; ++i)
                Put256<S>(at + 8 * i, Get256(high + 8 * i));
            for (int i = 0; i < Z / 2; ++i)
                Put256<S>(at + 4 * Z + 8 * i, Get256(low + 8 * i));
        }
    }
}

template <int32_t Z>
VYR_AVX2 void Avx2Run(uint32_t *at, const uint8_t *src, int64_t step, int64_t count, const uint32_t *table,
                      bool stream)
{
    if (stream && Aligned(at, 32))
        Avx2RunOf<Z, true>(at, src, step, count, table);
    else
        Avx2RunOf<Z, false>(at, src, step, count, table);
}

VYR_AVX2 void Avx2Copy(uint32_t *to, const uint32_t *from, int64_t n, bool stream)
{
    if (!stream || !Aligned(to, 32)) {
        std::memcpy(to, from, size_t(n) * sizeof(uint32_t));
        return;
    }
    int64_t i = 0;
    for (; i + 8 <= n; i += 8)
        Put256<true>(to + i, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from + i)));
    std::memcpy(to + i, from + i, size_t(n - i) * sizeof(uint32_t));
}

VYR_AVX2 void Avx2Fill(uint32_t *to, int64_t n, uint32_t colour, bool stream)
{
    const __m256i v = _mm256_set1_epi32(int(colour));
    int64_t i = 0;
    if (stream && Aligned(to, 32))
        for (; i + 8 <= n; i += 8)
            Put256<true>(to + i, v);
    else
        for (; i + 8 <= n; i += 8)
            Put256<false>(to + i, v);
    Fill(to + i, n - i, colour);
}

void StoreFence()
{
    _mm_sfence();
}

constexpr KernelOps Avx2Ops{{Avx2Run<1>, Avx2Run<2>, Avx2Run<4>, Avx2Run<8>, Avx2Run<16>},
                            Avx2Copy, Avx2Fill, StoreFence};

template <bool S>
VYR_AVX512 inline void Put512(uint32_t *at, __m512i v)
{
    if constexpr (S)
        _mm512_stream_si512(reinterpret_cast<__m512i *>(at), v);
    else
        _mm512_storeu_si512(at, v);
}

// Lane i of a mask is pixel i, the byte's bit 7 - i: a bit-reversed byte at 1:1, each bit
// doubled at 2:1.
struct PixelMasks {
    uint8_t reversed[256];
    uint16_t doubled[256];
    constexpr PixelMasks() : reversed(), doubled()
    {
        for (int b = 0; b < 256; ++b)
            for (int p = 0; p < 8; ++p)
                if ((b >> (7 - p)) & 1) {
                    reversed[b] |= uint8_t(1 << p);
                    doubled[b] |= uint16_t(3 << (2 * p));
                }
    }
};
constexpr PixelMasks Masks;

// 1:1 and 2:1 pick ink or paper per lane from a mask, 16 pixels a store; larger zooms copy
// table entries 64 bytes at a time.
template <int32_t Z, bool S>
VYR_AVX512 void Avx512RunOf(uint32_t *at, const uint8_t *src, int64_t step, int64_t count, const uint32_t *table)
{
    if constexpr (Z <= 2) {
        // The table's first entry is all paper and its last all ink.
        const __m512i paper = _mm512_set1_epi32(int(table[0]));
        const __m512i ink = _mm512_set1_epi32(int(table[(Z == 1 ? 256 : 16) * (Z == 1 ? 8 : 4 * Z) - 1]));
        if constexpr (Z == 1) {
            int64_t k = 0;
            if (step == 1) {
                // Eight neighbouring bytes are 64 lanes at once: blended in bit order (lane i is
                // bit i), then each group of eight lanes is turned around.
                const __m512i turn = _mm512_set_epi32(8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
                for (; k + 8 <= count; k += 8, src += 8, at += 64) {
                    uint64_t bits;
                    std::memcpy(&bits, src, sizeof bits);
                    for (int i = 0; i < 4; ++i) {
                        const __m512i mixed = _mm512_mask_blend_epi32(__mmask16(bits >> (16 * i)), paper, ink);
                        Put512<S>(at + 16 * i, _mm512_permutexvar_epi32(turn, mixed));
                    }
                }
            }
            for (; k + 2 <= count; k += 2, src += 2 * step, at += 16) {
                const __mmask16 m = __mmask16(Masks.reversed[src[0]] | (Masks.reversed[src[step]] << 8));
                Put512<S>(at, _mm512_mask_blend_epi32(m, paper, ink));
            }
            if (k < count)
                std::memcpy(at, table + 8 * *src, 8 * sizeof(uint32_t));
        } else {
            for (int64_t k = 0; k < count; ++k, src += step, at += 16)
                Put512<S>(at, _mm512_mask_blend_epi32(__mmask16(Masks.doubled[*src]), paper, ink));
        }
    } else {
        for (int64_t k = 0; k < count; ++k, src += step, at += 8 * Z) {
            const uint32_t *high = table + 4 * Z * (*src >> 4);
            const uint32_t *low = table + 4 * Z * (*src & 15);
            for (int i = 0; i < Z / 4; ++i)
                Put512<S>(at + 16 * i, _mm512_load_si512(high + 16 * i));
            for (int i = 0; i < Z / 4; ++i)
                Put512<S>(at + 4 * Z + 16 * i, _mm512_load_si512(low + 16 * i));
        }
    }
}

template <int32_t Z>
VYR_AVX512 void Avx512Run(uint32_t *at, const uint8_t *src, int64_t step, int64_t count, const uint32_t *table,
                          bool stream)
{
    if (stream && Aligned(at, 64))
        Avx512RunOf<Z, true>(at, src, step, count, table);
    else
        Avx512RunOf<Z, false>(at, src, step, count, table);
}

VYR_AVX512 void Avx512Copy(uint32_t *to, const uint32_t *from, int64_t n, bool stream)
{
    if (!stream || !Aligned(to, 64)) {
        std::memcpy(to, from, size_t(n) * sizeof(uint32_t));
        return;
    }
    int64_t i = 0;
    for (; i + 16 <= n; i += 16)
        Put512<true>(to + i, _mm512_loadu_si512(from + i));
    std::memcpy(to + i, from + i, size_t(n - i) * sizeof(uint32_t));
}

VYR_AVX512 void Avx512Fill(uint32_t *to, int64_t n, uint32_t colour, bool stream)
{
    const __m512i v = _mm512_set1_epi32(int(colour));
    int64_t i = 0;
    if (stream && Aligned(to, 64))
        for (; i + 16 <= n; i += 16)
            Put512<true>(to + i, v);
    else
        for (; i + 16 <= n; i += 16)
            Put512<false>(to + i, v);
    Fill(to + i, n - i, colour);
}

constexpr KernelOps Avx512Ops{{Avx512Run<1>, Avx512Run<2>, Avx512Run<4>, Avx512Run<8>, Avx512Run<16>},
                              Avx512Copy, Avx512Fill, StoreFence};
#endif

const KernelOps *OpsOf(int32_t kernel)
{
    switch (kernel) {
#ifdef VYR_X86_KERNELS
    case KernelAvx2: return &Avx2Ops;
    case KernelAvx512: return &Avx512Ops;
#endif
    default: return &PlainOps;
    }
}

int32_t BestKernel()
{
    for (int32_t k = KernelCount - 1; k > KernelPlain; --k)
        if (KernelAvailable(k))
            return k;
    return KernelPlain;
}

constexpr int64_t DefaultStreamingFrom = int64_t(16) << 20;
std::atomic<int32_t> g_kernel{-1}; // -1: not chosen yet
std::atomic<int64_t> g_streamingFrom{DefaultStreamingFrom};

const KernelOps &Ops()
{
    int32_t k = g_kernel.load(std::memory_order_relaxed);
    if (k < 0) {
        k = BestKernel();
        g_kernel.store(k, std::memory_order_relaxed);
    }
    return *OpsOf(k);
}

// Paints view line `line` into one surface row at zoom Z: the zoomed picture pixels [left,
// right), the row's first pixel being picture pixel left. Every byte comes from the mode's
// Address; where the address grows by the same step from byte to byte (as the mode's steadyAt
// says for the width) the step is taken from two of its results and the run is bounds-checked
// once. wholeColumns: every column is whole bytes and the row shows the whole picture width, so
// the line is one kernel run per column.
template <class M, int32_t Z>
void PaintLine(const Layout &v, const uint8_t *buffer, int32_t line, uint32_t *row, int64_t left, int64_t right,
               const Glyphs<Z> &glyphs, const KernelOps &ops, bool stream, bool steady, bool wholeColumns)
{
    const int64_t w = v.width;
    auto run = [&](int32_t c, int64_t from, int64_t count) {
        const int64_t base = ByteAddressIn<M>(v, c, line, from);
        const int64_t step = ByteAddressIn<M>(v, c, line, from + 1) - base;
        const int64_t last = base + step * (count - 1);
        uint32_t *at = row + (8 * Z * from - left);
        if (HasByte(v, base) && HasByte(v, last)) {
            ops.run[ZoomSlot(Z)](at, buffer + base, step, count, &glyphs.table[0][0], stream);
        } else {
            for (int64_t k = 0; k < count; ++k, at += 8 * Z)
                glyphs.paint(at, ByteAt(v, buffer, base + step * k));
        }
    };
    if (wholeColumns) {
        const int64_t bytes = w >> 3;
        for (int32_t c = 0; c < v.columns; ++c)
            run(c, c * bytes, bytes);
        return;
    }
    // The 1:1 pixels that reach [left, right).
    const int64_t firstPixel = left / Z;
    const int64_t endPixel = (right + Z - 1) / Z;
    const int32_t firstColumn = int32_t(std::min<int64_t>(firstPixel / w, v.columns));
    for (int32_t c = firstColumn; c < v.columns; ++c) {
        const int64_t x0 = c * w;
        const int64_t x1 = x0 + w;
        if (x0 >= endPixel)
            break;
        const int64_t firstXb = std::max(x0, firstPixel) >> 3;
        const int64_t lastXb = (std::min(x1, endPixel) - 1) >> 3;
        // Bytes whose eight pixels all lie in this column and in [left, right).
        const int64_t wholeFrom = std::max((x0 + 7) >> 3, (left + 8 * Z - 1) / (8 * Z));
        const int64_t wholeTo = std::max(wholeFrom, std::min(x1 >> 3, right / (8 * Z)));

        auto partial = [&](int64_t xb) {
            const uint8_t byte = ByteAt(v, buffer, ByteAddressIn<M>(v, c, line, xb));
            PaintPixels<Z>(row, left, right, byte, std::max(8 * xb, x0), std::min(8 * xb + 8, x1), glyphs.ink,
                           glyphs.paper);
        };
        for (int64_t xb = firstXb; xb < std::min(wholeFrom, lastXb + 1); ++xb)
            partial(xb);

        if (steady && wholeTo > wholeFrom) {
            run(c, wholeFrom, wholeTo - wholeFrom);
        } else {
            for (int64_t xb = wholeFrom; xb < wholeTo; ++xb)
                glyphs.paint(row + (8 * Z * xb - left), ByteAt(v, buffer, ByteAddressIn<M>(v, c, line, xb)));
        }

        for (int64_t xb = std::max(wholeTo, firstXb); xb <= lastXb; ++xb)
            partial(xb);
    }
}

// Draws the zoomed picture pixels [left, left + width) x [top, top + height) into the surface.
template <class M, int32_t Z>
void Render(const Target &t, const Layout &v, const uint8_t *buffer, bool upsideDown, uint32_t ink,
            uint32_t paper, int64_t left, int64_t top)
{
    const Glyphs<Z> &glyphs = GlyphsFor<Z>(ink, paper);
    const KernelOps &ops = Ops();
    const int64_t limit = g_streamingFrom.load(std::memory_order_relaxed);
    const bool stream = limit >= 0 && t.width * t.height * int64_t(sizeof(uint32_t)) >= limit;

    const int64_t pictureWidth = v.pictureWidth() * Z;
    const int64_t pictureHeight = v.pictureHeight() * Z;
    const int64_t right = std::min(left + t.width, pictureWidth);
    const int64_t shownWidth = std::max<int64_t>(right - left, 0);
    const bool steady = M::Description.steadyAt(v.width);
    const bool wholeColumns = steady && (v.width & 7) == 0 && left == 0 && right == pictureWidth;
    // Only the lines that reach the surface.
    int64_t y = 0;
    for (; y < t.height && top + y < pictureHeight;) {
        const int64_t shownLine = (top + y) / Z; // counted from the top of the picture
        const int32_t line = int32_t(upsideDown ? v.lines - 1 - shownLine : shownLine);
        const int64_t rows = std::min<int64_t>(Z - (top + y) % Z, t.height - y);
        uint32_t *row = t.pixels + y * t.stride;
        // Zoomed, the first row is read back for the copies, so only the copies bypass the cache.
        const bool streamRow = stream && Z == 1;
        if (shownWidth > 0)
            PaintLine<M, Z>(v, buffer, line, row, left, right, glyphs, ops, streamRow, steady, wholeColumns);
        if (shownWidth < t.width)
            ops.fill(row + shownWidth, t.width - shownWidth, paper, streamRow);
        for (int64_t r = 1; r < rows; ++r)
            ops.copy(row + r * t.stride, row, t.width, stream);
        y += rows;
    }
    for (; y < t.height; ++y)
        ops.fill(t.pixels + y * t.stride, t.width, paper, stream);
    if (stream)
        ops.fence();
}

template <class M>
void RenderMode(int32_t zoom, const Target &t, const Layout &v, const uint8_t *buffer, bool upsideDown,
                uint32_t ink, uint32_t paper, int64_t left, int64_t top)
{
    switch (zoom) {
    case 2: Render<M, 2>(t, v, buffer, upsideDown, ink, paper, left, top); break;
    case 4: Render<M, 4>(t, v, buffer, upsideDown, ink, paper, left, top); break;
    case 8: Render<M, 8>(t, v, buffer, upsideDown, ink, paper, left, top); break;
    case 16: Render<M, 16>(t, v, buffer, upsideDown, ink, paper, left, top); break;
    default: Render<M, 1>(t, v, buffer, upsideDown, ink, paper, left, top); break;
    }
}

} // namespace

namespace vyr {

const char *KernelName(int32_t kernel)
{
    switch (kernel) {
    case KernelPlain: return "plain";
    case KernelAvx2: return "avx2";
    case KernelAvx512: return "avx512";
    default: return "";
    }
}

bool KernelAvailable(int32_t kernel)
{
    switch (kernel) {
    case KernelPlain: return true;
#ifdef VYR_X86_KERNELS
    case KernelAvx2: return __builtin_cpu_supports("avx2");
    case KernelAvx512: return __builtin_cpu_supports("avx512f");
#endif
    default: return false;
    }
}

int32_t KernelInUse()
{
    Ops();
    return g_kernel.load(std::memory_order_relaxed);
}

bool UseKernel(int32_t kernel)
{
    if (kernel < 0)
        kernel = BestKernel();
    if (!KernelAvailable(kernel))
        return false;
    g_kernel.store(kernel, std::memory_order_relaxed);
    return true;
}

void SetStreamingFrom(int64_t bytes)
{
    g_streamingFrom.store(bytes < 0 ? DefaultStreamingFrom : bytes, std::memory_order_relaxed);
}

int64_t StreamingFrom()
{
    return g_streamingFrom.load(std::memory_order_relaxed);
}

} // namespace vyr

extern "C" void zxShowMem(zxSurface *hdc, const uint8_t *buffer, int32_t offset, int32_t length,
                          int32_t width, int32_t lines, int32_t columns, int32_t viewFlags,
                          int32_t attribute, const uint32_t *palette)
{
    zxShowMemAt(hdc, buffer, offset, length, width, lines, columns, viewFlags, attribute, palette, 0, 0);
}

extern "C" void zxShowMemAt(zxSurface *hdc, const uint8_t *buffer, int32_t offset, int32_t length,
                            int32_t width, int32_t lines, int32_t columns, int32_t viewFlags,
                            int32_t attribute, const uint32_t *palette, int64_t left, int64_t top)
{
    if (!hdc || !hdc->pixels || !palette || hdc->width <= 0 || hdc->height <= 0
        || hdc->stride < hdc->width || left < 0 || top < 0)
        return;
    const Target target{hdc->pixels, hdc->width, hdc->height, hdc->stride};

    const InkPaper colours = InkPaperOf(attribute, palette);
    const uint32_t ink = colours.ink;
    const uint32_t paper = colours.paper;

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
        RenderMode<decltype(m)>(zoom, target, v, buffer, upsideDown, ink, paper, left, top);
    });
}

extern "C" int32_t zxScreenOffset(int32_t x, int32_t y)
{
    static const Layout screen = MakeLayout(Screen, 0, 0, ScreenWidth, ScreenLines, 1);
    return int32_t(ByteAddressIn<ScreenMode>(screen, 0, y, x >> 3));
}
