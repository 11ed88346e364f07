// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/SourceListing.h"

#include <algorithm>
#include <array>

namespace {
// Formats byte buffers as source text, eight bytes to a line in the assembler and C forms and at
// the caller's width in the hex dump. The two listings share appendHex for their digits. A line
// ends after its last column or after the final byte, so a short last line is terminated too. The
// C array passes its name through CIdentifierOf, which replaces characters first, then guards a
// leading digit, then looks for keywords. Nothing is kept between calls.
constexpr int BytesPerLine = 8;

// The words a C or C++ compiler will not take as a name (C23 and C++20 keywords and the
// alternative operator spellings).
bool isKeyword(const QString &id)
{
    // The size is written out, so a new word means raising 109 as well: too few slots do not
    // compile, and spare ones would hold null pointers.
    static constexpr std::array<const char *, 109> words = {
        "_Alignas", "_Alignof", "_Atomic", "_BitInt", "_Bool", "_Complex", "_Decimal128", "_Decimal32",
        "_Decimal64", "_Generic", "_Imaginary", "_Noreturn", "_Static_assert", "_Thread_local", "alignas",
        "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
        "char", "char16_t", "char32_t", "char8_t", "class", "co_await", "co_return", "co_yield", "compl",
        "concept", "const", "const_cast", "consteval", "constexpr", "constinit", "continue", "decltype",
        "default", "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern",
        "false", "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace",
        "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private", "protected",
        "public", "register", "reinterpret_cast", "requires", "restrict", "return", "short", "signed",
        "sizeof", "static", "static_assert", "static_cast", "struct", "switch", "template", "this",
        "thread_local", "throw", "true", "try", "typedef", "typeid", "typename", "typeof", "typeof_unqual",
        "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq"};
    const QByteArray latin = id.toLatin1();
    return std::any_of(words.begin(), words.end(), [&](const char *w) { return latin == w; });
}

// The high and low four bits each index digits: 0x3C gives 3 and 12, appended as "3C". Callers
// write their own # or 0x.
void appendHex(QString &out, uint8_t b)
{
    static const char digits[] = "0123456789ABCDEF";
    out += QLatin1Char(digits[b >> 4]);
    out += QLatin1Char(digits[b & 15]);
}
} // namespace

QString DefbListing(const QByteArray &bytes)
{
    QString out;
    // A full line takes 38 characters (7 to open, 16 digits, 14 in separators, the line end). This
    // allows 40, and the last 8 cover the extra of a short line.
    out.reserve(bytes.size() * 4 + bytes.size() / BytesPerLine * 8 + 8);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out += i % BytesPerLine == 0 ? QStringLiteral("\tDEFB #") : QStringLiteral(",#");
        appendHex(out, uint8_t(bytes[i]));
        if (i % BytesPerLine == BytesPerLine - 1 || i + 1 == bytes.size())
            out += QLatin1Char('\n');
    }
    return out;
}

QString CIdentifierOf(const QString &text)
{
    QString id;
    for (const QChar c : text.trimmed()) {
        // The ranges are spelled out because QChar::isLetter would also accept accented letters,
        // which must become '_' here.
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
        id += plain ? c : QLatin1Char('_');
    }
    // Has to come before id[0] is read. A text of spaces alone also ends here, because it was
    // trimmed.
    if (id.isEmpty())
        return QStringLiteral("graphic");
    if (id[0].isDigit())
        id.prepend(QLatin1Char('_'));
    // A keyword is no name: "int.bin" becomes int_, which both languages take.
    if (isKeyword(id))
        id += QLatin1Char('_');
    return id;
}

QString CArrayListing(const QByteArray &bytes, const QString &name)
{
    // The identifier can hold no '%', so filling in %1 first cannot disturb the %2 that the second
    // arg fills.
    QString out = QStringLiteral("const unsigned char %1[%2] = {\n").arg(CIdentifierOf(name)).arg(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out += i % BytesPerLine == 0 ? QStringLiteral("    0x") : QStringLiteral(" 0x");
        appendHex(out, uint8_t(bytes[i]));
        // The last byte gets its comma too; a C initialiser list allows it.
        out += QLatin1Char(',');
        if (i % BytesPerLine == BytesPerLine - 1 || i + 1 == bytes.size())
            out += QLatin1Char('\n');
    }
    out += QStringLiteral("};\n");
    return out;
}

QString HexDump(const QByteArray &bytes, int bytesPerRow)
{
    // A width of 0 would divide by zero in the modulo below; zero and negative widths become one
    // byte a row.
    bytesPerRow = std::max(bytesPerRow, 1);
    static const char digits[] = "0123456789ABCDEF";
    // Each byte is two digits and a space or a line end: written in place, a copied screen is
    // thousands of bytes.
    QString out(bytes.size() * 3, Qt::Uninitialized);
    // The loop must store exactly three characters a byte, since the string starts uninitialised:
    // 0x3C, 0x00 at width 8 fill six, "3C 00" and a line end.
    QChar *to = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uint8_t b = uint8_t(bytes[i]);
        *to++ = QLatin1Char(digits[b >> 4]);
        *to++ = QLatin1Char(digits[b & 15]);
        *to++ = i % bytesPerRow == bytesPerRow - 1 || i + 1 == bytes.size() ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    return out;
}
