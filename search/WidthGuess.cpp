// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/WidthGuess.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>

namespace {

constexpr int MaxBytes = MaxGuessWidth / 8;

// Blank bytes (all paper or all ink) say nothing: paper matches paper at any distance, and
// the blank rows above and below each glyph of a font would favour the glyph height.
bool IsBlank(uint8_t a)
{
    return a == 0 || a == 0xFF;
}

// How alike two bytes one row apart are: 1 when equal, falling by a quarter per differing
// bit, 0 from four on (where random bytes sit on average).
double Likeness(uint8_t a, uint8_t b)
{
    const int differing = std::popcount(unsigned(a ^ b));
    return differing >= 4 ? 0 : (4 - differing) / 4.0;
}

} // namespace

// The score. raw(B) is the mean likeness of each byte and the byte B further on. A sprite
// B bytes wide scores high at B, but also at 2B, 3B...: rows two or three apart resemble
// each other nearly as well, and now and then better by chance. So a width only counts
// by how far it stands above the best of its divisors and above the level of unrelated
// bytes (the median over all widths): at a multiple of the true width the divisor takes
// the credit and about 0 is left, while the true width stands above its own divisors,
// which compare unrelated bytes of one row.
std::vector<WidthCandidate> GuessWidths(const uint8_t *buffer, int64_t bufferLength, int64_t offset, int64_t length)
{
    std::vector<WidthCandidate> result;
    if (!buffer || offset < 0 || offset >= bufferLength || length <= 0)
        return result;
    const int64_t n = std::min(length, bufferLength - offset);
    const uint8_t *b = buffer + offset;
    if (n < 2)
        return result;

    std::array<double, MaxBytes + 1> raw{};
    for (int w = 1; w <= MaxBytes && w < n; ++w) {
        double sum = 0;
        int64_t pairs = 0;
        for (int64_t i = 0; i + w < n; ++i) {
            if (IsBlank(b[i]) || IsBlank(b[i + w]))
                continue;
            sum += Likeness(b[i], b[i + w]);
            ++pairs;
        }
        raw[w] = pairs ? sum / double(pairs) : 0;
    }
    // Most widths compare unrelated bytes: their median is the level of no resemblance.
    const int scored = int(std::min<int64_t>(MaxBytes, n - 1));
    std::vector<double> sorted(raw.begin() + 1, raw.begin() + 1 + scored);
    std::nth_element(sorted.begin(), sorted.begin() + scored / 2, sorted.end());
    const double unrelated = sorted[size_t(scored / 2)];
    for (int w = 1; w <= scored; ++w) {
        double divisors = unrelated;
        for (int d = 1; d < w; ++d)
            if (w % d == 0)
                divisors = std::max(divisors, raw[d]);
        result.push_back({8 * w, raw[w] - divisors});
    }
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
