// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/NumberReading.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// Turns typed text into a double, giving 0 where there is no number, and rounds doubles to whole
// numbers. ReadNumber strips blanks, then hands text starting with & to readRadix, which reads on
// while isDigitIn accepts the character, or finds the longest decimal prefix itself and has strtod
// convert it. Whatever follows the number is ignored, so "12abc" gives 12.
bool isDigitIn(char c, int base)
{
    if (base == 16)
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    if (base == 8)
        return c >= '0' && c <= '7';
    return c >= '0' && c <= '9';
}

double readRadix(const std::string &s, size_t pos, int base)
{
    // &H and &O numbers are 32-bit patterns: &HFFFFFFFF reads as -1.
    uint64_t value = 0;
    bool any = false;
    while (pos < s.size() && isDigitIn(s[pos], base)) {
        const int d = std::isdigit(static_cast<unsigned char>(s[pos]))
                          ? s[pos] - '0'
                          : std::toupper(static_cast<unsigned char>(s[pos])) - 'A' + 10;
        // The mask keeps the low 32 bits, so surplus leading digits drop out: &H1FFFFFFFF becomes
        // FFFFFFFF.
        value = (value * base + d) & 0xFFFFFFFFull;
        any = true;
        ++pos;
    }
    if (!any)
        return 0;
    // The sign changes only when bit 31 is set: &H80000000 reads as -2147483648, but &HFFFF as
    // 65535.
    if (value > 0xFFFF && value <= 0xFFFFFFFF)
        return double(int32_t(uint32_t(value)));
    return double(value);
}

} // namespace

double ReadNumber(const QString &text)
{
    std::string s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            continue;
        // A character beyond ASCII becomes one that is no digit, sign or letter, so it ends the
        // number; a bare cast could turn it into a digit.
        s.push_back(c.unicode() < 128 ? char(c.unicode()) : '\x7f');
    }
    if (s.size() >= 2 && s[0] == '&') {
        const char kind = char(std::toupper(static_cast<unsigned char>(s[1])));
        if (kind == 'H')
            return readRadix(s, 2, 16);
        if (kind == 'O')
            return readRadix(s, 2, 8);
        return readRadix(s, 1, 8); // "&17" is octal too
    }

    // Longest prefix of the form [sign] digits [. digits] [(e|d) [sign] digits].
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const size_t digitsStart = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i;
    size_t mantissaDigits = i - digitsStart;
    if (i < s.size() && s[i] == '.') {
        size_t j = i + 1;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
            ++j;
        // Digits on either side of the point count, so "5." and ".5" are numbers while "." alone
        // reads as 0.
        mantissaDigits += j - i - 1;
        i = j;
    }
    if (mantissaDigits == 0)
        return 0;
    // The end moves past the exponent only if that has a digit: "3e+" reads as 3, "3d2" as 300.
    size_t end = i;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        const size_t expStart = j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
            ++j;
        if (j > expStart)
            end = j;
    }
    std::string number = s.substr(0, end);
    // strtod does not take d as an exponent letter.
    for (char &c : number)
        if (c == 'd' || c == 'D')
            c = 'e';
    const double v = std::strtod(number.c_str(), nullptr);
    // An exponent too large for a double makes strtod return infinity, which becomes the largest
    // finite value of the same sign.
    return std::isfinite(v) ? v : (v > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max());
}

int64_t RoundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    // Lies just below 2^63, about 9.223e18, because casting a double outside the int64_t range is
    // undefined.
    constexpr double limit = 9.2e18;
    if (value >= limit)
        return std::numeric_limits<int64_t>::max();
    if (value <= -limit)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::nearbyint(value)); // default rounding mode: to nearest, ties to even
}
