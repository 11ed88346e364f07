// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a memory search looks for: bytes at fixed distances from the match, each compared
// through a mask. Hex with ?? wildcards, Latin-1 text and a drawn selection all become one.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PatternByte {
    int64_t rel = 0;      // distance from the match's address; may be negative
    uint8_t value = 0;    // the bits wanted, already masked
    uint8_t mask = 0xFF;  // the bits compared; 0 matches any byte
    bool operator==(const PatternByte &) const = default;
};

class SearchPattern {
public:
    SearchPattern() = default;
    // Bytes in any order; those with an empty mask are kept for the span only.
    explicit SearchPattern(std::vector<PatternByte> bytes);

    const std::vector<PatternByte> &Bytes() const { return m_bytes; }
    bool IsEmpty() const { return m_bytes.empty(); }
    // The lowest and highest distance from the match's address: a match at p reads p + MinRel()
    // to p + MaxRel().
    int64_t MinRel() const { return m_minRel; }
    int64_t MaxRel() const { return m_maxRel; }
    int64_t Span() const { return m_bytes.empty() ? 0 : m_maxRel - m_minRel + 1; }

    // Whether the pattern matches with its address at p; the caller keeps p + MinRel() to
    // p + MaxRel() inside the buffer.
    bool MatchesAt(const uint8_t *buffer, int64_t p) const
    {
        for (const PatternByte &b : m_bytes)
            if ((buffer[p + b.rel] & b.mask) != b.value)
                return false;
        return true;
    }

private:
    std::vector<PatternByte> m_bytes; // sorted by rel
    int64_t m_minRel = 0;
    int64_t m_maxRel = 0;
};

// A parsed pattern, or why the text is not one.
struct PatternResult {
    SearchPattern pattern;
    std::string error; // empty when the pattern is good
    bool ok() const { return error.empty(); }
};

// Hex bytes such as "3C 42 ?? 81" or "3c42??81": pairs of hex digits, "??" for any byte,
// blanks anywhere between pairs. The text is UTF-8: a character that is no digit is named whole.
PatternResult ParseHexPattern(std::string_view text);

// Latin-1 text, byte for byte. With bit7Last the last character also matches with bit 7
// set, the way the Spectrum ends its keywords and many games their strings.
PatternResult TextPattern(std::string_view latin1, bool bit7Last);
// The same from typed text: a character beyond Latin-1 has no byte and is refused.
PatternResult TextPattern(std::u16string_view text, bool bit7Last);

// The message for a pattern that cannot fit: longer than the file it is searched in.
std::string PatternTooLongMessage(int64_t span, int64_t fileLength);
