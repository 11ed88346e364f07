// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lenient reading of typed numbers, and rounding as the program's whole-number conversions do.

#include <QString>
#include <cstdint>

// Blanks anywhere are ignored; the longest leading number (sign, digits, decimals,
// exponent) or &H / &O with hexadecimal or octal digits; no number reads as 0.
double ReadNumber(const QString &text);

// Nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Values beyond the 64-bit range are clamped to it.
int64_t RoundHalfEven(double value);
