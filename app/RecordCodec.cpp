// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RecordCodec.h"

#include <QStringDecoder>

#include <algorithm>

namespace {
// Bytes with a non-ASCII byte that decode as strict UTF-8 are read as UTF-8; any other bytes
// as the old 8-bit set.
bool readsAsUtf8(const QByteArray &bytes)
{
    bool high = false;
    for (const char c : bytes)
        high = high || uchar(c) >= 0x80;
    if (!high)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(bytes);
    return !utf8.hasError();
}

// The bytes that read back as exactly s (trailing blanks are padding and dropped): the 8-bit
// set where every character is in it and the bytes do not read as UTF-8, else UTF-8.
QByteArray exactBytes(QString s, bool *utf8 = nullptr)
{
    if (utf8)
        *utf8 = false;
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    bool latin1 = true;
    for (const QChar c : s)
        latin1 = latin1 && c.unicode() <= 0xFF;
    if (latin1) {
        QByteArray b = s.toLatin1();
        if (!readsAsUtf8(b))
            return b;
    }
    if (utf8)
        *utf8 = true;
    return s.toUtf8();
}
} // namespace

void RecordWriter::u16(uint16_t v)
{
    m_bytes.append(char(v & 0xFF));
    m_bytes.append(char(v >> 8));
}

void RecordWriter::u32(uint32_t v)
{
    u16(uint16_t(v & 0xFFFF));
    u16(uint16_t(v >> 16));
}

void RecordWriter::text(const QString &s, int width)
{
    QByteArray b = exactBytes(s);
    if (b.size() > width) {
        // The longest start of the text that fits, never cut inside a character.
        qsizetype keep = std::min<qsizetype>(s.size(), width);
        for (;;) {
            if (keep > 0 && s[keep - 1].isHighSurrogate())
                --keep;
            b = exactBytes(s.left(keep));
            if (b.size() <= width)
                break;
            --keep;
        }
    }
    b.resize(width, ' ');
    m_bytes.append(b);
}

void RecordWriter::name(const QString &s, int width)
{
    // A name in the 8-bit set is cut at the width, as it always was. A cut UTF-8 name would
    // be a name no one gave, or half a character: one that does not fit is not stored.
    bool utf8 = false;
    QByteArray b = exactBytes(s, &utf8);
    if (b.size() > width) {
        if (utf8)
            b.clear();
        else
            b.truncate(width);
    }
    b.resize(width, ' ');
    m_bytes.append(b);
}

uint8_t RecordReader::byte()
{
    const uint8_t b = m_pos < m_bytes.size() ? uint8_t(m_bytes[m_pos]) : 0;
    ++m_pos;
    return b;
}

uint16_t RecordReader::u16()
{
    const uint16_t lo = byte();
    const uint16_t hi = byte();
    return uint16_t(lo | (hi << 8));
}

uint32_t RecordReader::u32()
{
    const uint32_t lo = u16();
    const uint32_t hi = u16();
    return lo | (hi << 16);
}

QString RecordReader::text(int width)
{
    QByteArray b;
    b.reserve(width);
    for (int i = 0; i < width; ++i)
        b.append(char(byte()));
    return readsAsUtf8(b) ? QString::fromUtf8(b) : QString::fromLatin1(b);
}
