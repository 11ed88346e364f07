// SPDX-License-Identifier: GPL-3.0-or-later
// The kernels: the loops that write almost every pixel of a picture, and the choice among them.
#include "renderer/vyrKernels.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

using namespace vyr;

// Lane p of a byte's entry is its pixel p (bit 7 - p): 1 for ink, 0 for paper.
struct ByteLanes {
    alignas(64) uint32_t of[256][8];
    constexpr ByteLanes() : of()
    {
        for (int b = 0; b < 256; ++b)
            for (int p = 0; p < 8; ++p)
                of[b][p] = uint32_t(b >> (7 - p)) & 1;
    }
};
constexpr ByteLanes Bytes;

// ---- Plain: the reference ----------------------------------------------------------------------

template <int32_t Z, int PairStep>
void PlainRuns(const Span *spans, int64_t n, int64_t step, int64_t stride, bool)
{
    for (int64_t i = 0; i < n; ++i) {
        const Span &s = spans[i];
        for (int64_t g = 0; g < s.groups; ++g) {
            const uint8_t *cells = s.cells + g * s.cellsGroupAdvance;
            for (int64_t l = 0; l < s.lines; ++l)
                for (int64_t r = 0; r < s.rows; ++r) {
                    uint32_t *at = s.at + g * s.atGroupAdvance + l * s.atAdvance + r * stride;
                    const uint8_t *src = s.src + g * s.srcGroupAdvance + l * s.srcAdvance;
                    for (int64_t k = 0; k < s.count; ++k, src += step, at += 8 * Z) {
                        const uint64_t pair = s.pairs[cells[PairStep * k]];
                        const uint32_t paper = uint32_t(pair);
                        const uint32_t diff = uint32_t(pair >> 32) ^ paper;
                        const uint32_t *lanes = Bytes.of[*src];
                        for (int p = 0; p < 8; ++p) {
                            const uint32_t colour = paper ^ (diff & (0u - lanes[p]));
                            for (int z = 0; z < Z; ++z)
                                at[p * Z + z] = colour;
                        }
                    }
                }
        }
    }
}

void PlainFill(uint32_t *to, int64_t n, uint32_t colour, bool)
{
    std::fill(to, to + n, colour);
}

void NoFence() {}

template <int32_t Z, int PairStep, int... Kinds>
constexpr void PutPlain(KernelOps &ops, std::integer_sequence<int, Kinds...>)
{
    ((ops.runs[ZoomSlot(Z)][PairStep][Kinds] = PlainRuns<Z, PairStep>), ...);
}

template <int32_t... Zs>
constexpr KernelOps MakePlainOps(std::integer_sequence<int32_t, Zs...>)
{
    KernelOps ops{};
    const auto kinds = std::make_integer_sequence<int, StepKindCount>();
    (PutPlain<Zs, 0>(ops, kinds), ...);
    (PutPlain<Zs, 1>(ops, kinds), ...);
    ops.fill = PlainFill;
    ops.fence = NoFence;
    return ops;
}

constexpr KernelOps PlainOps = MakePlainOps(std::integer_sequence<int32_t, 1, 2, 4, 8, 16>());

// ---- AVX2 --------------------------------------------------------------------------------------
#if defined(__x86_64__) || defined(__i386__)
#define VYR_X86_KERNELS 1
#define VYR_AVX2 __attribute__((target("avx2")))

// The step a kernel walks the bytes at: fixed at compile time for the steps the layouts have,
// so an unrolled loop reads at constant offsets.
constexpr int64_t StepOfKind(int kind)
{
    return kind == StepOne ? 1 : kind == StepBack ? -1 : kind == StepTwo ? 2 : kind == StepEight ? 8 : 0;
}

bool Aligned(const void *p, uintptr_t to)
{
    return (reinterpret_cast<uintptr_t>(p) & (to - 1)) == 0;
}

template <bool Stream>
VYR_AVX2 inline void Put(uint32_t *at, __m256i v)
{
    if constexpr (Stream)
        _mm256_stream_si256(reinterpret_cast<__m256i *>(at), v);
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(at), v);
}

// The kernel computes every pixel in registers: loads between the stores slow a store stream
// that runs out of the first-level cache far more than arithmetic does. So the source bytes
// are read four at a time where the step allows, and no table is looked up.

// Both colours in every 128-bit half, [paper, ink, paper, ink]: a lane's bit 0 picks its colour.
VYR_AVX2 inline __m256 PairVector(uint64_t pair)
{
    return _mm256_castsi256_ps(_mm256_set1_epi64x(int64_t(pair)));
}

// Four source bytes in every lane; byte q of the word is bits 8q to 8q + 7.
VYR_AVX2 inline __m256i WordAt(const uint8_t *p)
{
    uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return _mm256_set1_epi32(int(w));
}

// The eight 1:1 pixels of byte q of a broadcast word: lane j shifted right by 8q + 7 - j has
// the byte's bit 7 - j in bit 0, and bit 1 picks between two copies of the same pair.
template <int Q>
VYR_AVX2 inline __m256i Pixels(__m256 pair, __m256i word)
{
    const __m256i shifts = _mm256_setr_epi32(8 * Q + 7, 8 * Q + 6, 8 * Q + 5, 8 * Q + 4, 8 * Q + 3, 8 * Q + 2,
                                             8 * Q + 1, 8 * Q);
    return _mm256_castps_si256(_mm256_permutevar_ps(pair, _mm256_srlv_epi32(word, shifts)));
}

// The H-th eight zoomed pixels of eight 1:1 pixels: lane j is pixel (8H + j) / Z.
template <int32_t Z, int H>
VYR_AVX2 inline __m256i Spread(__m256i v)
{
    if constexpr (Z == 1)
        return v;
    else
        return _mm256_permutevar8x32_epi32(
            v, _mm256_setr_epi32((8 * H) / Z, (8 * H + 1) / Z, (8 * H + 2) / Z, (8 * H + 3) / Z, (8 * H + 4) / Z,
                                 (8 * H + 5) / Z, (8 * H + 6) / Z, (8 * H + 7) / Z));
}

// Eight 1:1 pixels zoomed into `rows` rows, 64 bytes (a whole cache line) to a row at a time so
// that non-temporal stores fill their lines one by one.
template <int32_t Z, bool Stream, int G = 0>
VYR_AVX2 inline void PutZoomed(uint32_t *at, int64_t rows, int64_t stride, __m256i v)
{
    if constexpr (Z == 1) {
        Put<Stream>(at, v); // one row at 1:1
    } else if constexpr (G < Z / 2) {
        const __m256i a = Spread<Z, 2 * G>(v);
        const __m256i b = Spread<Z, 2 * G + 1>(v);
        uint32_t *to = at + 16 * G;
        for (int64_t r = 0; r < rows; ++r, to += stride) {
            Put<Stream>(to, a);
            Put<Stream>(to + 8, b);
        }
        PutZoomed<Z, Stream, G + 1>(at, rows, stride, v);
    }
}

template <int32_t Z, bool Stream, int Q>
VYR_AVX2 inline void PutByte(uint32_t *at, int64_t rows, int64_t stride, __m256 pair, __m256i word)
{
    PutZoomed<Z, Stream>(at, rows, stride, Pixels<Q>(pair, word));
}

// The colours of byte k of a run.
template <int PairStep>
VYR_AVX2 inline __m256 PairOf(const uint8_t *cells, const uint64_t *pairs, int64_t k, __m256 one)
{
    return PairStep != 0 ? PairVector(pairs[cells[k]]) : one;
}

// One line's run, left to right. Steps 1, -1 and 2 read four bytes with one or two loads.
template <int32_t Z, int PairStep, int Kind, bool Stream>
VYR_AVX2 inline void Avx2Line(const uint8_t *src, uint32_t *line, const uint8_t *cells, const uint64_t *pairs,
                              int64_t count, int64_t rows, int64_t runtimeStep, int64_t stride)
{
    constexpr int64_t Fixed = StepOfKind(Kind);
    const int64_t step = Fixed != 0 ? Fixed : runtimeStep;
    const __m256 one = PairVector(pairs[cells[0]]);
    int64_t k = 0;
    if constexpr (Kind == StepOne || Kind == StepBack || Kind == StepTwo) {
        for (; k + 4 <= count; k += 4) {
            uint32_t *at = line + 8 * Z * k;
            if constexpr (Kind == StepOne) {
                const __m256i w = WordAt(src + k);
                PutByte<Z, Stream, 0>(at, rows, stride, PairOf<PairStep>(cells, pairs, k + 0, one), w);
                PutByte<Z, Stream, 1>(at + 8 * Z, rows, stride, PairOf<PairStep>(cells, pairs, k + 1, one), w);
                PutByte<Z, Stream, 2>(at + 16 * Z, rows, stride, PairOf<PairStep>(cells, pairs, k + 2, one), w);
                PutByte<Z, Stream, 3>(at + 24 * Z, rows, stride, PairOf<PairStep>(cells, pairs, k + 3, one), w);
            } else if constexpr (Kind == StepBack) {
                const __m256i w = WordAt(src - k - 3);
                PutByte<Z, Stream, 3>(at, rows, stride, PairOf<PairStep>(cells, pairs, k + 0, one), w);
                PutByte<Z, Stream, 2>(at + 8 * Z, rows, stride, PairOf<PairStep>(cells, pairs, k + 1, one), w);
                PutByte<Z, Stream, 1>(at + 16 * Z, rows, stride, PairOf<PairStep>(cells, pairs, k + 2, one), w);
                PutByte<Z, Stream, 0>(at + 24 * Z, rows, stride, PairOf<PairStep>(cells, pairs, k + 3, one), w);
            } else {
                // Bytes 0, 2, 4 and 6 of the run's next eight: 0 and 2 from the word at 0, 4 and 6
                // from the word at 3, so nothing past the run's last byte is read.
                const __m256i w0 = WordAt(src + 2 * k);
                const __m256i w1 = WordAt(src + 2 * k + 3);
                PutByte<Z, Stream, 0>(at, rows, stride, PairOf<PairStep>(cells, pairs, k + 0, one), w0);
                PutByte<Z, Stream, 2>(at + 8 * Z, rows, stride, PairOf<PairStep>(cells, pairs, k + 1, one), w0);
                PutByte<Z, Stream, 1>(at + 16 * Z, rows, stride, PairOf<PairStep>(cells, pairs, k + 2, one), w1);
                PutByte<Z, Stream, 3>(at + 24 * Z, rows, stride, PairOf<PairStep>(cells, pairs, k + 3, one), w1);
            }
        }
    }
    for (; k < count; ++k)
        PutByte<Z, Stream, 0>(line + 8 * Z * k, rows, stride, PairOf<PairStep>(cells, pairs, k, one),
                              _mm256_set1_epi8(char(src[k * step])));
}

// Four or eight lines (N) of a span whose bytes at the same place lie next to each other in
// memory (Text's cells and Columns' strips), upwards (Dir 1) or downwards (Dir -1) from the
// first: one load gives a byte of four of them. 1:1 only (one row a line).
template <int32_t Z, int PairStep, bool Stream, int Dir, int N>
VYR_AVX2 inline void Avx2NeighbourLines(const uint8_t *src, uint32_t *at, const uint8_t *cells,
                                        const uint64_t *pairs, int64_t count, int64_t rows, int64_t step,
                                        int64_t atAdvance, int64_t stride)
{
    const __m256 one = PairVector(pairs[cells[0]]);
    const uint8_t *word = Dir > 0 ? src : src - 3;
    for (int64_t k = 0; k < count; ++k, word += step, at += 8 * Z) {
        const __m256 pair = PairOf<PairStep>(cells, pairs, k, one);
        const __m256i w = WordAt(word);
        PutByte<Z, Stream, (Dir > 0 ? 0 : 3)>(at, rows, stride, pair, w);
        PutByte<Z, Stream, (Dir > 0 ? 1 : 2)>(at + atAdvance, rows, stride, pair, w);
        PutByte<Z, Stream, (Dir > 0 ? 2 : 1)>(at + 2 * atAdvance, rows, stride, pair, w);
        PutByte<Z, Stream, (Dir > 0 ? 3 : 0)>(at + 3 * atAdvance, rows, stride, pair, w);
        if constexpr (N == 8) {
            const __m256i w2 = WordAt(word + 4 * Dir);
            PutByte<Z, Stream, (Dir > 0 ? 0 : 3)>(at + 4 * atAdvance, rows, stride, pair, w2);
            PutByte<Z, Stream, (Dir > 0 ? 1 : 2)>(at + 5 * atAdvance, rows, stride, pair, w2);
            PutByte<Z, Stream, (Dir > 0 ? 2 : 1)>(at + 6 * atAdvance, rows, stride, pair, w2);
            PutByte<Z, Stream, (Dir > 0 ? 3 : 0)>(at + 7 * atAdvance, rows, stride, pair, w2);
        }
    }
}

// At 1:1 with a pair for every byte, a span's lines go down together four bytes at a time, so
// that the four pairs are read once for all the lines (a row of a screen's cells).
template <int32_t Z, bool Stream>
VYR_AVX2 inline void Avx2CellLines(const uint8_t *const src0, uint32_t *const at0, const uint8_t *const cells,
                                   const uint64_t *const pairs, const int64_t count, const int64_t lines,
                                   const int64_t rows, const int64_t srcAdvance, const int64_t atAdvance,
                                   const int64_t stride)
{
    int64_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m256 p0 = PairVector(pairs[cells[k]]);
        const __m256 p1 = PairVector(pairs[cells[k + 1]]);
        const __m256 p2 = PairVector(pairs[cells[k + 2]]);
        const __m256 p3 = PairVector(pairs[cells[k + 3]]);
        const __m256 p4 = PairVector(pairs[cells[k + 4]]);
        const __m256 p5 = PairVector(pairs[cells[k + 5]]);
        const __m256 p6 = PairVector(pairs[cells[k + 6]]);
        const __m256 p7 = PairVector(pairs[cells[k + 7]]);
        const uint8_t *src = src0 + k;
        uint32_t *at = at0 + 8 * Z * k;
        for (int64_t l = 0; l < lines; ++l, src += srcAdvance, at += atAdvance) {
            __m256i w = WordAt(src);
            PutByte<Z, Stream, 0>(at, rows, stride, p0, w);
            PutByte<Z, Stream, 1>(at + 8 * Z, rows, stride, p1, w);
            PutByte<Z, Stream, 2>(at + 16 * Z, rows, stride, p2, w);
            PutByte<Z, Stream, 3>(at + 24 * Z, rows, stride, p3, w);
            w = WordAt(src + 4);
            PutByte<Z, Stream, 0>(at + 32 * Z, rows, stride, p4, w);
            PutByte<Z, Stream, 1>(at + 40 * Z, rows, stride, p5, w);
            PutByte<Z, Stream, 2>(at + 48 * Z, rows, stride, p6, w);
            PutByte<Z, Stream, 3>(at + 56 * Z, rows, stride, p7, w);
        }
    }
    for (; k + 4 <= count; k += 4) {
        const __m256 p0 = PairVector(pairs[cells[k]]);
        const __m256 p1 = PairVector(pairs[cells[k + 1]]);
        const __m256 p2 = PairVector(pairs[cells[k + 2]]);
        const __m256 p3 = PairVector(pairs[cells[k + 3]]);
        const uint8_t *src = src0 + k;
        uint32_t *at = at0 + 8 * Z * k;
        for (int64_t l = 0; l < lines; ++l, src += srcAdvance, at += atAdvance) {
            const __m256i w = WordAt(src);
            PutByte<Z, Stream, 0>(at, rows, stride, p0, w);
            PutByte<Z, Stream, 1>(at + 8 * Z, rows, stride, p1, w);
            PutByte<Z, Stream, 2>(at + 16 * Z, rows, stride, p2, w);
            PutByte<Z, Stream, 3>(at + 24 * Z, rows, stride, p3, w);
        }
    }
    for (; k < count; ++k) {
        const __m256 pair = PairVector(pairs[cells[k]]);
        const uint8_t *src = src0 + k;
        uint32_t *at = at0 + 8 * Z * k;
        for (int64_t l = 0; l < lines; ++l, src += srcAdvance, at += atAdvance)
            PutByte<Z, Stream, 0>(at, rows, stride, pair, _mm256_set1_epi8(char(*src)));
    }
}

// A span's fields are copied first: a vector store may alias anything, so fields read through
// the reference would be read again after every store.
template <int32_t Z, int PairStep, int Kind, bool Stream>
VYR_AVX2 inline void Avx2Span(const Span &s, int64_t step, int64_t stride)
{
    const uint8_t *src = s.src;
    uint32_t *at = s.at;
    const uint8_t *cells = s.cells;
    const uint64_t *const pairs = s.pairs;
    const int64_t count = s.count, rows = s.rows, lines = s.lines, srcAdvance = s.srcAdvance, atAdvance = s.atAdvance;
    const int64_t groups = s.groups, srcGroupAdvance = s.srcGroupAdvance, atGroupAdvance = s.atGroupAdvance,
                  cellsGroupAdvance = s.cellsGroupAdvance;
    for (int64_t g = 0; g < groups; ++g, src += srcGroupAdvance, at += atGroupAdvance, cells += cellsGroupAdvance) {
        if constexpr (Z <= 2 && PairStep != 0 && Kind == StepOne) {
            if (lines > 1) {
                Avx2CellLines<Z, Stream>(src, at, cells, pairs, count, lines, rows, srcAdvance, atAdvance, stride);
                continue;
            }
        }
        const uint8_t *lineSrc = src;
        uint32_t *lineAt = at;
        int64_t l = 0;
        // Zoomed, four lines' rows would be written turn about, which the caches take badly;
        // there a load per byte is a small share of the stores anyway.
        if constexpr (Z == 1 && (Kind == StepEight || Kind == StepAny)) {
            if (srcAdvance == 1) {
                for (; l + 8 <= lines; l += 8, lineSrc += 8, lineAt += 8 * atAdvance)
                    Avx2NeighbourLines<Z, PairStep, Stream, 1, 8>(lineSrc, lineAt, cells, pairs, count, rows, step, atAdvance, stride);
                for (; l + 4 <= lines; l += 4, lineSrc += 4, lineAt += 4 * atAdvance)
                    Avx2NeighbourLines<Z, PairStep, Stream, 1, 4>(lineSrc, lineAt, cells, pairs, count, rows, step, atAdvance, stride);
            } else if (srcAdvance == -1) {
                for (; l + 8 <= lines; l += 8, lineSrc -= 8, lineAt += 8 * atAdvance)
                    Avx2NeighbourLines<Z, PairStep, Stream, -1, 8>(lineSrc, lineAt, cells, pairs, count, rows, step, atAdvance, stride);
                for (; l + 4 <= lines; l += 4, lineSrc -= 4, lineAt += 4 * atAdvance)
                    Avx2NeighbourLines<Z, PairStep, Stream, -1, 4>(lineSrc, lineAt, cells, pairs, count, rows, step, atAdvance, stride);
            }
        }
        for (; l < lines; ++l, lineSrc += srcAdvance, lineAt += atAdvance)
            Avx2Line<Z, PairStep, Kind, Stream>(lineSrc, lineAt, cells, pairs, count, rows, step, stride);
    }
}

template <int32_t Z, int PairStep, int Kind>
VYR_AVX2 void Avx2Runs(const Span *spans, int64_t n, int64_t step, int64_t stride, bool stream)
{
    for (int64_t i = 0; i < n; ++i) {
        const Span &s = spans[i];
        // Non-temporal stores need 32-byte aligned addresses, in every row of every line.
        if (stream && Aligned(s.at, 32) && (stride & 7) == 0 && (s.atAdvance & 7) == 0 && (s.atGroupAdvance & 7) == 0)
            Avx2Span<Z, PairStep, Kind, true>(s, step, stride);
        else
            Avx2Span<Z, PairStep, Kind, false>(s, step, stride);
    }
}

VYR_AVX2 void Avx2Fill(uint32_t *to, int64_t n, uint32_t colour, bool stream)
{
    const __m256i v = _mm256_set1_epi32(int(colour));
    int64_t i = 0;
    if (stream) {
        // Up to the first 32-byte boundary as it comes, then streamed.
        for (; i < n && !Aligned(to + i, 32); ++i)
            to[i] = colour;
        for (; i + 32 <= n; i += 32)
            for (int j = 0; j < 4; ++j)
                Put<true>(to + i + 8 * j, v);
    } else {
        for (; i + 32 <= n; i += 32)
            for (int j = 0; j < 4; ++j)
                Put<false>(to + i + 8 * j, v);
    }
    for (; i + 8 <= n; i += 8)
        Put<false>(to + i, v);
    std::fill(to + i, to + n, colour);
}

void StoreFence()
{
    _mm_sfence();
}

template <int32_t Z, int PairStep, int... Kinds>
constexpr void PutAvx2(KernelOps &ops, std::integer_sequence<int, Kinds...>)
{
    ((ops.runs[ZoomSlot(Z)][PairStep][Kinds] = Avx2Runs<Z, PairStep, Kinds>), ...);
}

template <int32_t... Zs>
constexpr KernelOps MakeAvx2Ops(std::integer_sequence<int32_t, Zs...>)
{
    KernelOps ops{};
    const auto kinds = std::make_integer_sequence<int, StepKindCount>();
    (PutAvx2<Zs, 0>(ops, kinds), ...);
    (PutAvx2<Zs, 1>(ops, kinds), ...);
    ops.fill = Avx2Fill;
    ops.fence = StoreFence;
    return ops;
}

constexpr KernelOps Avx2Ops = MakeAvx2Ops(std::integer_sequence<int32_t, 1, 2, 4, 8, 16>());
#endif

const KernelOps *OpsOf(int32_t kernel)
{
    switch (kernel) {
#ifdef VYR_X86_KERNELS
    case KernelAvx2: return &Avx2Ops;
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

} // namespace

namespace vyr {

const KernelOps &Ops()
{
    int32_t k = g_kernel.load(std::memory_order_relaxed);
    if (k < 0) {
        k = BestKernel();
        g_kernel.store(k, std::memory_order_relaxed);
    }
    return *OpsOf(k);
}

const char *KernelName(int32_t kernel)
{
    switch (kernel) {
    case KernelPlain: return "plain";
    case KernelAvx2: return "avx2";
    default: return "";
    }
}

bool KernelAvailable(int32_t kernel)
{
    switch (kernel) {
    case KernelPlain: return true;
#ifdef VYR_X86_KERNELS
    case KernelAvx2: return __builtin_cpu_supports("avx2");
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
