// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/SourceListing.h"

#include <algorithm>

namespace {
constexpr int BytesPerLine = 8;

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
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
        id += plain ? c : QLatin1Char('_');
    }
    if (id.isEmpty())
        return QStringLiteral("graphic");
    if (id[0].isDigit())
        id.prepend(QLatin1Char('_'));
    return id;
}

QString CArrayListing(const QByteArray &bytes, const QString &name)
{
    QString out = QStringLiteral("const unsigned char %1[%2] = {\n").arg(CIdentifierOf(name)).arg(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out += i % BytesPerLine == 0 ? QStringLiteral("    0x") : QStringLiteral(" 0x");
        appendHex(out, uint8_t(bytes[i]));
        out += QLatin1Char(',');
        if (i % BytesPerLine == BytesPerLine - 1 || i + 1 == bytes.size())
            out += QLatin1Char('\n');
    }
    out += QStringLiteral("};\n");
    return out;
}

QString HexDump(const QByteArray &bytes, int bytesPerRow)
{
    bytesPerRow = std::max(bytesPerRow, 1);
    static const char digits[] = "0123456789ABCDEF";
    // Each byte is two digits and a space or a line end: written in place, a copied screen is
    // thousands of bytes.
    QString out(bytes.size() * 3, Qt::Uninitialized);
    QChar *to = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uint8_t b = uint8_t(bytes[i]);
        *to++ = QLatin1Char(digits[b >> 4]);
        *to++ = QLatin1Char(digits[b & 15]);
        *to++ = i % bytesPerRow == bytesPerRow - 1 || i + 1 == bytes.size() ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    return out;
}
