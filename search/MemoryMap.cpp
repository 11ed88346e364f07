// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/MemoryMap.h"

#include "search/WidthGuess.h"

#include <algorithm>
#include <array>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

const char *BlockClassName(BlockClass c)
{
    switch (c) {
    case BlockClass::Empty:
        return "empty";
    case BlockClass::Text:
        return "text";
    case BlockClass::Graphics:
        return "graphics";
    case BlockClass::Other:
        break;
    }
    return "other";
}

namespace {

// What a byte is to text: a letter (A-Z, a-z, with bit 7 or not, and the Latin-1 letters)
// or a blank, and printable Latin-1. A letter with bit 7 set ends many a Spectrum string;
// in Latin-1 most of those are accented letters anyway.
struct TextCount {
    int64_t letters = 0; // and blanks
    int64_t printable = 0;
};

void CountText(uint8_t c, TextCount &count)
{
    const uint8_t folded = uint8_t((c & 0x7F) | 0x20);
    const bool letter = uint8_t(folded - 'a') < 26 || (c >= 0xC0 && c != 0xD7 && c != 0xF7) || c == ' ' ||
                        c == '\t' || c == '\n' || c == '\r';
    count.letters += letter;
    count.printable += letter || uint8_t(c - 0x20) < 0x5F || c >= 0xA0;
}

bool IsText(const uint8_t *b, int64_t n)
{
    TextCount count;
    int64_t i = 0;
#ifdef __SSE2__
    // The same, sixteen bytes at a time; byte counters are emptied before they overflow.
    auto below = [](__m128i x, int limit) { // x < limit, unsigned
        return _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(char(limit - 1))), x);
    };
    auto atLeast = [](__m128i x, int limit) { return _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(char(limit))), x); };
    auto is = [](__m128i x, char v) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(v)); };
    const __m128i zero = _mm_setzero_si128();
    auto total = [&](__m128i v) {
        const __m128i s = _mm_sad_epu8(v, zero);
        return int64_t(_mm_cvtsi128_si32(s)) + int64_t(_mm_cvtsi128_si32(_mm_srli_si128(s, 8)));
    };
    __m128i letters = zero, printable = zero;
    int rounds = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
        const __m128i folded = _mm_or_si128(_mm_and_si128(c, _mm_set1_epi8(0x7F)), _mm_set1_epi8(0x20));
        const __m128i latin = _mm_andnot_si128(_mm_or_si128(is(c, char(0xD7)), is(c, char(0xF7))), atLeast(c, 0xC0));
        const __m128i blank = _mm_or_si128(_mm_or_si128(is(c, ' '), is(c, '\t')), _mm_or_si128(is(c, '\n'), is(c, '\r')));
        const __m128i letter =
            _mm_or_si128(_mm_or_si128(below(_mm_sub_epi8(folded, _mm_set1_epi8('a')), 26), latin), blank);
        const __m128i print = _mm_or_si128(
            letter, _mm_or_si128(below(_mm_sub_epi8(c, _mm_set1_epi8(0x20)), 0x5F), atLeast(c, 0xA0)));
        letters = _mm_sub_epi8(letters, letter);
        printable = _mm_sub_epi8(printable, print);
        if (++rounds == 255) {
            count.letters += total(letters);
            count.printable += total(printable);
            letters = printable = zero;
            rounds = 0;
        }
    }
    count.letters += total(letters);
    count.printable += total(printable);
#endif
    for (; i < n; ++i)
        CountText(b[i], count);
    return count.letters * 4 >= n * 3 && (n - count.printable) * 8 <= n;
}

bool IsGraphics(const uint8_t *b, int64_t n)
{
    WidthTable likeness, scores;
    std::array<int64_t, MaxGuessBytes + 1> pairs;
    const int count = RowLikeness(b, n, likeness, &pairs);
    // The width picked can be no more alike than the most alike: most blocks that are no
    // picture stop here, before the scores.
    if (count > 0 && *std::max_element(likeness.begin() + 1, likeness.begin() + 1 + count) >= GraphicsLikeness) {
        // The width Guess width would pick, and how alike the rows are at it.
        WidthScores(likeness, count, scores);
        const int best = int(std::max_element(scores.begin() + 1, scores.begin() + 1 + count) - scores.begin());
        if (pairs[size_t(best)] >= MinGraphicsPairs && likeness[size_t(best)] >= GraphicsLikeness)
            return true;
    }
    // Mostly paper and ink bytes, which no pair counts: a solid or an empty part of a picture
    // with a few edges in it. (One value throughout is an empty block, classed before.)
    int64_t blank = 0;
    for (int64_t i = 0; i < n; ++i)
        blank += uint8_t(b[i] + 1) <= 1;
    return blank * 4 >= n * 3;
}

} // namespace

BlockClass ClassifyBlock(const uint8_t *bytes, int64_t length)
{
    if (!bytes || length <= 0)
        return BlockClass::Empty;
    if (std::all_of(bytes + 1, bytes + length, [first = bytes[0]](uint8_t b) { return b == first; }))
        return BlockClass::Empty;
    if (IsText(bytes, length))
        return BlockClass::Text;
    if (IsGraphics(bytes, length))
        return BlockClass::Graphics;
    return BlockClass::Other;
}

MemoryMapper::MemoryMapper(const uint8_t *bytes, int64_t length, int64_t block)
    : m_bytes(bytes), m_length(bytes ? std::max<int64_t>(0, length) : 0), m_block(std::max<int64_t>(1, block))
{
}

bool MemoryMapper::Step(int64_t bytes)
{
    // At least one block a step, so that every step gets on.
    const int64_t until = std::min(m_length, m_mapped + std::max(bytes, m_block));
    while (m_mapped < until) {
        const int64_t n = std::min(m_block, m_length - m_mapped);
        const BlockClass kind = ClassifyBlock(m_bytes + m_mapped, n);
        if (!m_runs.empty() && m_runs.back().kind == kind)
            m_runs.back().length += n;
        else
            m_runs.push_back({m_mapped, n, kind});
        m_mapped += n;
    }
    return !Done();
}

std::vector<MapRun> MapMemory(const uint8_t *bytes, int64_t length, int64_t block, const std::atomic<bool> *stop,
                              const std::function<void(int64_t mapped)> &progress)
{
    MemoryMapper mapper(bytes, length, block);
    constexpr int64_t SliceBytes = int64_t(4) << 20;
    while (!(stop && stop->load(std::memory_order_relaxed)) && mapper.Step(SliceBytes))
        if (progress)
            progress(mapper.Mapped());
    if (progress && mapper.Done())
        progress(mapper.Mapped());
    return mapper.Runs();
}
