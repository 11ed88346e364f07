#include "app/RecordCodec.h"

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
    // One byte a character in the 8-bit set; what it cannot hold becomes '?'.
    QByteArray b = s.left(width).toLatin1();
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
    return QString::fromLatin1(b);
}
