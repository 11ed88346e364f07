// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/WidthGuess.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VYR_WIDTH_AVX2 1
#endif

namespace {

// Blank bytes (all paper or all ink) say nothing: paper matches paper at any distance, and
// the blank rows above and below each glyph of a font would favour the glyph height.
bool IsBlank(uint8_t a)
{
    return a == 0 || a == 0xFF;
}

// How alike two bytes one row apart are, in quarters: 4 when equal, one less per differing
// bit, 0 from four on (where random bytes sit on average).
int Quarters(uint8_t a, uint8_t b)
{
    const int differing = std::popcount(unsigned(a ^ b));
    return differing >= 4 ? 0 : 4 - differing;
}

// The bytes are measured a slice at a time, copied with zeros after them: zeros are blank,
// so the pairs that would reach past the end count for nothing and every loop runs whole.
constexpr int64_t Slice = 4096; // whole rounds of 32
constexpr int64_t Padded = Slice + MaxGuessBytes + 32;

struct Sums {
    std::array<uint64_t, MaxGuessBytes + 1> quarters{};
    std::array<uint64_t, MaxGuessBytes + 1> pairs{};
};

// Pairs (i, i + d) for i < pairsEnd; bytes and the "not blank" marks (0xFF) are padded.
void AddPairs(const uint8_t *bytes, const uint8_t *marks, int64_t pairsEnd, int distances, Sums &sums)
{
    for (int d = 1; d <= distances; ++d)
        for (int64_t i = 0; i < pairsEnd; ++i)
            if (marks[i] & marks[i + d]) {
                sums.quarters[size_t(d)] += unsigned(Quarters(bytes[i], bytes[i + d]));
                ++sums.pairs[size_t(d)];
            }
}

#ifdef VYR_WIDTH_AVX2
// Byte counters added to the sums, quarters in the low half of each 64-bit lane and pairs
// in the high half; the counters start again.
__attribute__((target("avx2"))) inline __m256i Emptied(__m256i total, __m256i &q, __m256i &n)
{
    const __m256i zero = _mm256_setzero_si256();
    total = _mm256_add_epi64(total, _mm256_add_epi64(_mm256_sad_epu8(q, zero), _mm256_slli_epi64(_mm256_sad_epu8(n, zero), 32)));
    q = n = zero;
    return total;
}

// The same, 32 pairs at a time: a nibble table counts the differing bits, a saturating
// subtraction from 4 gives the quarters, and byte counters are emptied before they overflow.
__attribute__((target("avx2"))) void AddPairsAvx2(const uint8_t *bytes, const uint8_t *marks, int64_t pairsEnd,
                                                  int distances, Sums &sums)
{
    const __m256i bits = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0, 1, 1, 2, 1, 2, 2, 3, 1,
                                          2, 2, 3, 2, 3, 3, 4);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i four = _mm256_set1_epi8(4);
    const __m256i zero = _mm256_setzero_si256();
    for (int d = 1; d <= distances; ++d) {
        __m256i q = zero, n = zero, total = zero;
        int rounds = 0;
        for (int64_t i = 0; i < pairsEnd; i += 32) {
            const __m256i x = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + i)),
                                               _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + i + d)));
            // Lanes past the last pair hold padding, whose marks are 0: only the last slice
            // ends inside a round, as a slice is whole rounds.
            const __m256i m = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(marks + i)),
                                               _mm256_loadu_si256(reinterpret_cast<const __m256i *>(marks + i + d)));
            const __m256i c = _mm256_add_epi8(_mm256_shuffle_epi8(bits, _mm256_and_si256(x, nibble)),
                                              _mm256_shuffle_epi8(bits, _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble)));
            q = _mm256_add_epi8(q, _mm256_and_si256(_mm256_subs_epu8(four, c), m));
            n = _mm256_sub_epi8(n, m);
            if (++rounds == 63) {
                total = Emptied(total, q, n);
                rounds = 0;
            }
        }
        total = Emptied(total, q, n);
        const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1));
        const uint64_t both = uint64_t(_mm_cvtsi128_si64(half)) + uint64_t(_mm_extract_epi64(half, 1));
        sums.quarters[size_t(d)] += both & 0xFFFFFFFFu;
        sums.pairs[size_t(d)] += both >> 32;
    }
}
#endif

void MeasurePairs(const uint8_t *b, int64_t n, int distances, Sums &sums)
{
#ifdef VYR_WIDTH_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
#endif
    alignas(32) uint8_t bytes[Padded];
    alignas(32) uint8_t marks[Padded];
    for (int64_t start = 0; start + 1 < n; start += Slice) {
        // Each slice holds its pairs' first bytes and the distances after them.
        const int64_t take = std::min<int64_t>(n - start, Slice + distances);
        const int64_t firsts = std::min<int64_t>(n - start, Slice);
        // The last round of 32 reads this far.
        const int64_t reach = std::min<int64_t>(Padded, (firsts + 31) / 32 * 32 + distances + 32);
        std::memcpy(bytes, b + start, size_t(take));
        std::memset(bytes + take, 0, size_t(std::max<int64_t>(0, reach - take)));
        for (int64_t i = 0; i < reach; ++i)
            marks[i] = IsBlank(bytes[i]) ? 0 : 0xFF;
#ifdef VYR_WIDTH_AVX2
        if (avx2) {
            AddPairsAvx2(bytes, marks, firsts, distances, sums);
            continue;
        }
#endif
        AddPairs(bytes, marks, firsts, distances, sums);
    }
}

// Each width's proper divisors, once.
struct Divisors {
    std::array<std::array<uint8_t, MaxGuessBytes>, MaxGuessBytes + 1> of{};
    std::array<int, MaxGuessBytes + 1> count{};
    Divisors()
    {
        for (int w = 1; w <= MaxGuessBytes; ++w)
            for (int d = 1; d < w; ++d)
                if (w % d == 0)
                    of[size_t(w)][size_t(count[size_t(w)]++)] = uint8_t(d);
    }
};

} // namespace

int RowLikeness(const uint8_t *b, int64_t n, WidthTable &likeness, std::array<int64_t, MaxGuessBytes + 1> *pairs)
{
    likeness.fill(0);
    if (pairs)
        pairs->fill(0);
    if (!b || n < 2)
        return 0;
    const int distances = int(std::min<int64_t>(MaxGuessBytes, n - 1));
    Sums sums;
    MeasurePairs(b, n, distances, sums);
    for (int d = 1; d <= distances; ++d) {
        if (sums.pairs[size_t(d)])
            likeness[size_t(d)] = double(sums.quarters[size_t(d)]) / 4.0 / double(sums.pairs[size_t(d)]);
        if (pairs)
            (*pairs)[size_t(d)] = int64_t(sums.pairs[size_t(d)]);
    }
    return distances;
}

// The score. A sprite B bytes wide is alike at B, but also at 2B, 3B...: rows two or three
// apart resemble each other nearly as well, and now and then better by chance. So a width
// only counts by how far it stands above the best of its divisors and above the level of
// unrelated bytes (the median over all widths): at a multiple of the true width the divisor
// takes the credit and about 0 is left, while the true width stands above its own divisors,
// which compare unrelated bytes of one row.
void WidthScores(const WidthTable &likeness, int count, WidthTable &scores)
{
    static const Divisors divisors;
    scores.fill(0);
    if (count <= 0)
        return;
    // Most widths compare unrelated bytes: their median is the level of no resemblance.
    std::array<double, MaxGuessBytes> sorted;
    std::copy(likeness.begin() + 1, likeness.begin() + 1 + count, sorted.begin());
    std::nth_element(sorted.begin(), sorted.begin() + count / 2, sorted.begin() + count);
    const double unrelated = sorted[size_t(count / 2)];
    for (int w = 1; w <= count; ++w) {
        double below = unrelated;
        for (int k = 0; k < divisors.count[size_t(w)]; ++k)
            below = std::max(below, likeness[divisors.of[size_t(w)][size_t(k)]]);
        scores[size_t(w)] = likeness[size_t(w)] - below;
    }
}

std::vector<WidthCandidate> GuessWidths(const uint8_t *buffer, int64_t bufferLength, int64_t offset, int64_t length)
{
    std::vector<WidthCandidate> result;
    if (!buffer || offset < 0 || offset >= bufferLength || length <= 0)
        return result;
    const int64_t n = std::min(length, bufferLength - offset);
    WidthTable likeness, scores;
    const int count = RowLikeness(buffer + offset, n, likeness);
    WidthScores(likeness, count, scores);
    for (int w = 1; w <= count; ++w)
        result.push_back({8 * w, scores[size_t(w)]});
    // Best first; on a tie the narrower width, since the wider one repeats it.
    std::stable_sort(result.begin(), result.end(),
                     [](const WidthCandidate &x, const WidthCandidate &y) { return x.score > y.score; });
    return result;
}

std::string WidthGuessStatus(const std::vector<WidthCandidate> &guess)
{
    if (guess.empty())
        return {};
    char text[160];
    std::snprintf(text, sizeof text, "Width %d (score %.3f)", guess[0].width, guess[0].score);
    std::string status = text;
    for (size_t i = 1; i < guess.size() && i < 3; ++i) {
        std::snprintf(text, sizeof text, "%s %d (%.3f)", i == 1 ? "; runners-up" : ",", guess[i].width, guess[i].score);
        status += text;
    }
    return status;
}
