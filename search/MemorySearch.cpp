// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/MemorySearch.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The range of match addresses whose bytes all lie inside the buffer.
struct Range {
    int64_t first = 0;
    int64_t last = -1;
};

Range Candidates(int64_t length, const SearchPattern &pattern)
{
    return {-pattern.MinRel(), length - 1 - pattern.MaxRel()};
}

// The fully compared byte to hunt with memchr: the one least common in a sample of the
// buffer, so memchr runs long between stops. -1 when no byte is compared whole.
int AnchorIndex(const uint8_t *buffer, int64_t length, const SearchPattern &pattern)
{
    std::array<uint32_t, 256> counts{};
    // 64 blocks of 256 bytes spread over the buffer say enough about which bytes are rare.
    const int64_t block = 256;
    const int64_t blocks = 64;
    if (length <= block * blocks) {
        for (int64_t i = 0; i < length; ++i)
            ++counts[buffer[i]];
    } else {
        const int64_t stride = (length - block) / (blocks - 1);
        for (int64_t b = 0; b < blocks; ++b)
            for (int64_t i = 0; i < block; ++i)
                ++counts[buffer[b * stride + i]];
    }
    int best = -1;
    const auto &bytes = pattern.Bytes();
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i].mask == 0xFF && (best < 0 || counts[bytes[i].value] < counts[bytes[size_t(best)].value]))
            best = int(i);
    return best;
}

} // namespace

void FindAll(const uint8_t *buffer, int64_t length, const SearchPattern &pattern, int64_t from,
             const std::function<bool(int64_t address)> &found)
{
    if (!buffer || pattern.IsEmpty())
        return;
    const Range r = Candidates(length, pattern);
    int64_t p = std::max(from, r.first);
    if (p > r.last)
        return;
    const int anchor = AnchorIndex(buffer, length, pattern);
    if (anchor < 0) {
        for (; p <= r.last; ++p)
            if (pattern.MatchesAt(buffer, p) && !found(p))
                return;
        return;
    }
    const PatternByte &a = pattern.Bytes()[size_t(anchor)];
    const int value = a.value;
    // Hunt the anchor byte's address, then compare the whole pattern around it.
    int64_t at = p + a.rel;
    const int64_t lastAt = r.last + a.rel;
    while (at <= lastAt) {
        const void *hit = std::memchr(buffer + at, value, size_t(lastAt - at + 1));
        if (!hit)
            return;
        at = static_cast<const uint8_t *>(hit) - buffer;
        const int64_t q = at - a.rel;
        if (pattern.MatchesAt(buffer, q) && !found(q))
            return;
        ++at;
    }
}

std::optional<int64_t> FindForward(const uint8_t *buffer, int64_t length, const SearchPattern &pattern, int64_t from)
{
    std::optional<int64_t> result;
    FindAll(buffer, length, pattern, from, [&result](int64_t p) {
        result = p;
        return false;
    });
    return result;
}

std::optional<int64_t> FindBackward(const uint8_t *buffer, int64_t length, const SearchPattern &pattern, int64_t from)
{
    if (!buffer || pattern.IsEmpty())
        return std::nullopt;
    const Range r = Candidates(length, pattern);
    const int anchor = AnchorIndex(buffer, length, pattern);
    for (int64_t p = std::min(from, r.last); p >= r.first; --p) {
        if (anchor >= 0) {
            // Skip back to the previous anchor byte; memrchr is a GNU extension, so a loop.
            const PatternByte &a = pattern.Bytes()[size_t(anchor)];
            while (p >= r.first && buffer[p + a.rel] != a.value)
                --p;
            if (p < r.first)
                break;
        }
        if (pattern.MatchesAt(buffer, p))
            return p;
    }
    return std::nullopt;
}

std::optional<SearchHit> FindWrapping(const uint8_t *buffer, int64_t length, const SearchPattern &pattern,
                                      int64_t after, bool forward)
{
    if (forward) {
        if (after < INT64_MAX)
            if (auto p = FindForward(buffer, length, pattern, after + 1))
                return SearchHit{*p, false};
        if (auto p = FindForward(buffer, length, pattern, INT64_MIN))
            return SearchHit{*p, true};
    } else {
        if (after > INT64_MIN)
            if (auto p = FindBackward(buffer, length, pattern, after - 1))
                return SearchHit{*p, false};
        if (auto p = FindBackward(buffer, length, pattern, INT64_MAX))
            return SearchHit{*p, true};
    }
    return std::nullopt;
}
