// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TextEscape.h"

namespace {
// The one test both functions below share, so the early return and the escaping loop agree on what
// counts as a control character.
bool isControl(char16_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}
} // namespace

QString EscapedForDisplay(const QString &text)
{
    if (!HasControlCharacter(text))
        return text;
    QString out;
    // An escape adds one to three characters, so the spare 8 take a few before the string must
    // grow.
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!isControl(c)) {
            out += ch;
            continue;
        }
        switch (c) {
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case 0: out += QLatin1String("\\0"); break;
        default:
            // Padded to two digits, with only the digits in upper case: 0x07 gives \x07 and 0x1B
            // gives \x1B.
            out += QLatin1String("\\x") + QString::number(unsigned(c), 16).rightJustified(2, QLatin1Char('0')).toUpper();
        }
    }
    return out;
}

bool HasControlCharacter(const QString &text)
{
    for (const QChar ch : text)
        if (isControl(ch.unicode()))
            return true;
    return false;
}
