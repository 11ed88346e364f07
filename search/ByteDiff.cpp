// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/ByteDiff.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr uint64_t Low7 = 0x7F7F7F7F7F7F7F7Full;

uint64_t Load(const uint8_t *p)
{
    uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::big)
        w = __builtin_bswap64(w);
    return w;
}

// 0x80 in every byte of x that is zero, 0 elsewhere; exact, as no carry crosses a byte.
uint64_t ZeroBytes(uint64_t x)
{
    return ~(((x & Low7) + Low7) | x | Low7);
}

// Reads the two arrays eight bytes at a time over their common part; past it every byte differs.
class Pair {
public:
    Pair(const uint8_t *a, int64_t aLength, const uint8_t *b, int64_t bLength)
        : m_a(a), m_b(b), m_common(std::max<int64_t>(0, std::min(aLength, bLength))),
          m_end(std::max<int64_t>(0, std::max(aLength, bLength)))
    {
    }

    int64_t End() const { return m_end; }
    bool Differs(int64_t i) const { return i >= m_common || m_a[i] != m_b[i]; }

    // The first byte at or after i that differs (or that is equal), End() when none.
    int64_t NextDiffering(int64_t i) const
    {
        if (i >= m_common)
            return std::min(i, m_end);
        const int64_t j = Forward(i, false);
        return j < m_common ? j : std::min(m_common, m_end);
    }
    int64_t NextEqual(int64_t i) const
    {
        if (i >= m_common)
            return m_end;
        const int64_t j = Forward(i, true);
        return j < m_common ? j : m_end;
    }

    // The last byte before i that differs (or that is equal), -1 when none.
    int64_t PrevDiffering(int64_t i) const
    {
        if (i > m_common)
            return std::min(i, m_end) - 1;
        return Backward(i, false);
    }
    int64_t PrevEqual(int64_t i) const { return Backward(std::min(i, m_common), true); }

private:
    // Flags (0x80 a byte) of the eight bytes at p that are equal, or that differ.
    uint64_t Flags(int64_t p, bool equal) const
    {
        const uint64_t zero = ZeroBytes(Load(m_a + p) ^ Load(m_b + p));
        return equal ? zero : ~zero & ~Low7;
    }

    int64_t Forward(int64_t i, bool equal) const
    {
        // Equal stretches go by 32 bytes at a time, the common case between runs.
        if (!equal)
            while (i + 32 <= m_common && ((Load(m_a + i) ^ Load(m_b + i)) | (Load(m_a + i + 8) ^ Load(m_b + i + 8)) |
                                          (Load(m_a + i + 16) ^ Load(m_b + i + 16)) |
                                          (Load(m_a + i + 24) ^ Load(m_b + i + 24))) == 0)
                i += 32;
        for (; i + 8 <= m_common; i += 8)
            if (const uint64_t f = Flags(i, equal))
                return i + std::countr_zero(f) / 8;
        for (; i < m_common; ++i)
            if ((m_a[i] == m_b[i]) == equal)
                return i;
        return m_common;
    }

    int64_t Backward(int64_t i, bool equal) const
    {
        if (!equal)
            while (i - 32 >= 0 && ((Load(m_a + i - 8) ^ Load(m_b + i - 8)) | (Load(m_a + i - 16) ^ Load(m_b + i - 16)) |
                                   (Load(m_a + i - 24) ^ Load(m_b + i - 24)) |
                                   (Load(m_a + i - 32) ^ Load(m_b + i - 32))) == 0)
                i -= 32;
        for (; i - 8 >= 0; i -= 8)
            if (const uint64_t f = Flags(i - 8, equal))
                return i - 8 + (63 - std::countl_zero(f)) / 8;
        for (--i; i >= 0; --i)
            if ((m_a[i] == m_b[i]) == equal)
                return i;
        return -1;
    }

    const uint8_t *m_a;
    const uint8_t *m_b;
    int64_t m_common;
    int64_t m_end;
};

DiffRun RunFrom(const Pair &p, int64_t start)
{
    return {start, p.NextEqual(start) - start};
}

// The run holding byte i begins after its last equal byte before i.
int64_t RunStart(const Pair &p, int64_t i)
{
    return p.PrevEqual(i) + 1;
}

} // namespace

void ForEachDiffRun(const uint8_t *a, int64_t aLength, const uint8_t *b, int64_t bLength, int64_t from,
                    const std::function<bool(const DiffRun &)> &run)
{
    const Pair p(a, aLength, b, bLength);
    for (int64_t at = std::max<int64_t>(0, from); at < p.End();) {
        const int64_t start = p.NextDiffering(at);
        if (start >= p.End())
            return;
        const DiffRun r = RunFrom(p, start);
        if (!run(r))
            return;
        at = r.offset + r.length;
    }
}

std::vector<DiffRun> DiffRuns(const uint8_t *a, int64_t aLength, const uint8_t *b, int64_t bLength, int64_t from)
{
    std::vector<DiffRun> runs;
    ForEachDiffRun(a, aLength, b, bLength, from, [&runs](const DiffRun &r) {
        runs.push_back(r);
        return true;
    });
    return runs;
}

std::optional<DiffHit> NextDifference(const uint8_t *a, int64_t aLength, const uint8_t *b, int64_t bLength,
                                      int64_t after, bool forward)
{
    const Pair p(a, aLength, b, bLength);
    const int64_t end = p.End();
    if (forward) {
        int64_t at = std::clamp<int64_t>(after, -1, end) + 1;
        // Inside a run that began at or before `after`: its rest is not a new run.
        if (at > 0 && at < end && p.Differs(at) && p.Differs(at - 1))
            at = p.NextEqual(at);
        if (at < end) {
            const int64_t start = p.NextDiffering(at);
            if (start < end)
                return DiffHit{RunFrom(p, start), false};
        }
        const int64_t first = p.NextDiffering(0);
        if (first < end)
            return DiffHit{RunFrom(p, first), true};
        return std::nullopt;
    }
    const int64_t before = p.PrevDiffering(std::clamp<int64_t>(after, 0, end));
    if (before >= 0)
        return DiffHit{RunFrom(p, RunStart(p, before)), false};
    const int64_t last = p.PrevDiffering(end);
    if (last >= 0)
        return DiffHit{RunFrom(p, RunStart(p, last)), true};
    return std::nullopt;
}
