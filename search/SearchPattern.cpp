// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/SearchPattern.h"

#include <algorithm>

// Turns hex digits, Latin-1 bytes or typed UTF-16 into the masked byte list a search compares.
// Each parser hands back either a pattern with an empty error or a message with an empty pattern.
// The UTF-16 overload narrows its text and passes it to the byte overload, and every successful
// path ends in the constructor. That is where the class's rules are set: bytes ascending by rel,
// values already masked, the span measured while wildcards are still in the list.
SearchPattern::SearchPattern(std::vector<PatternByte> bytes) : m_bytes(std::move(bytes))
{
    std::sort(m_bytes.begin(), m_bytes.end(), [](const PatternByte &a, const PatternByte &b) { return a.rel < b.rel; });
    // MatchesAt masks only the buffer's byte, so a value bit outside the mask could never compare
    // equal: 0xD4 under 0x7F must be stored as 0x54.
    for (PatternByte &b : m_bytes)
        b.value &= b.mask;
    if (!m_bytes.empty()) {
        m_minRel = m_bytes.front().rel;
        m_maxRel = m_bytes.back().rel;
    }
    // Wildcards only widen the span; they are never compared.
    std::erase_if(m_bytes, [](const PatternByte &b) { return b.mask == 0; });
    if (m_bytes.empty())
        m_minRel = m_maxRel = 0;
}

namespace {
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == ',';
}

// The whole UTF-8 character that starts at text[i]; a byte that starts none is one alone.
std::string_view CharacterAt(std::string_view text, size_t i)
{
    const auto lead = uint8_t(text[i]);
    // Leads from 0xF8 up also land on 3 here; the next test turns them away, and they come back as
    // one byte.
    const size_t length = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length > 1 && lead < 0xF8 && i + length <= text.size()) {
        size_t k = 1;
        while (k < length && (uint8_t(text[i + k]) & 0xC0) == 0x80)
            ++k;
        if (k == length)
            return text.substr(i, length);
    }
    return text.substr(i, 1);
}
} // namespace

PatternResult ParseHexPattern(std::string_view text)
{
    std::vector<PatternByte> bytes;
    std::string digits; // the pairs without blanks, '?' kept
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsBlank(c))
            continue;
        if (c != '?' && HexDigit(c) < 0)
            // Every character before it was ASCII, so its byte is also its character's place.
            return {{}, "Not a hex digit: \"" + std::string(CharacterAt(text, i)) + "\" at character " +
                            std::to_string(i + 1)};
        digits += c;
    }
    if (digits.empty())
        return {{}, "The pattern is empty"};
    // Counted over the whole text, not per group, so "3 C4 2" is read as 3C 42.
    if (digits.size() % 2 != 0)
        return {{}, "Odd number of hex digits: each byte takes two"};
    for (size_t i = 0; i < digits.size(); i += 2) {
        const char hi = digits[i];
        const char lo = digits[i + 1];
        const int64_t rel = int64_t(i / 2);
        // Mask 0 holds the place: the bytes after it keep their distance, and one at either end
        // still widens the span.
        if (hi == '?' && lo == '?')
            bytes.push_back({rel, 0, 0});
        else if (hi == '?' || lo == '?')
            return {{}, "A wildcard takes a whole byte: \"??\", not \"" + std::string{hi, lo} + "\""};
        else
            bytes.push_back({rel, uint8_t(HexDigit(hi) * 16 + HexDigit(lo)), 0xFF});
    }
    if (std::all_of(bytes.begin(), bytes.end(), [](const PatternByte &b) { return b.mask == 0; }))
        return {{}, "The pattern is only wildcards: it would match everywhere"};
    return {SearchPattern(std::move(bytes)), {}};
}

PatternResult TextPattern(std::string_view latin1, bool bit7Last)
{
    if (latin1.empty())
        return {{}, "The pattern is empty"};
    std::vector<PatternByte> bytes;
    // Every byte starts out compared whole. A last byte of 0x80 or above stays so even with
    // bit7Last: 0xE9 matches only itself, not 0x69.
    for (size_t i = 0; i < latin1.size(); ++i)
        bytes.push_back({int64_t(i), uint8_t(latin1[i]), 0xFF});
    // Comparing the last byte without bit 7 lets "PRIN" + ('T' | 0x80) match too.
    if (bit7Last && bytes.back().value < 0x80)
        bytes.back().mask = 0x7F;
    return {SearchPattern(std::move(bytes)), {}};
}

PatternResult TextPattern(std::u16string_view text, bool bit7Last)
{
    std::string latin1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c <= 0xFF) {
            latin1 += char(c);
            continue;
        }
        // The refused character, as UTF-8 for the message (a surrogate pair is one character).
        char32_t code = c;
        // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            code = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
        std::string utf8;
        // Codes here start at 0x100, so no one-byte form is needed; 0x20AC takes the three-byte
        // branch as E2 82 AC.
        if (code < 0x800) {
            utf8 = {char(0xC0 | (code >> 6)), char(0x80 | (code & 0x3F))};
        } else if (code < 0x10000) {
            utf8 = {char(0xE0 | (code >> 12)), char(0x80 | ((code >> 6) & 0x3F)), char(0x80 | (code & 0x3F))};
        } else {
            utf8 = {char(0xF0 | (code >> 18)), char(0x80 | ((code >> 12) & 0x3F)), char(0x80 | ((code >> 6) & 0x3F)),
                    char(0x80 | (code & 0x3F))};
        }
        return {{}, "The text takes Latin-1 characters only, not \"" + utf8 + "\""};
    }
    // Empty text gets here too, and the byte overload refuses it.
    return TextPattern(std::string_view(latin1), bit7Last);
}

std::string PatternTooLongMessage(int64_t span, int64_t fileLength)
{
    return "The pattern is longer than the file: " + std::to_string(span) + " bytes, the file " +
           std::to_string(fileLength);
}
