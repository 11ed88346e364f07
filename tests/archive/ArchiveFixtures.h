// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Archives built byte by byte, for what the archiving tools will not make: zips with the
// UTF-8 name flag, and decompression bombs (gigabytes of zeros in a few megabytes).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QtEndian>
#include <zlib.h>

namespace ArchiveFixtures {

inline void Le16(QByteArray &b, quint16 v)
{
    char x[2];
    qToLittleEndian(v, x);
    b.append(x, 2);
}

inline void Le32(QByteArray &b, quint32 v)
{
    char x[4];
    qToLittleEndian(v, x);
    b.append(x, 4);
}

inline void Le64(QByteArray &b, quint64 v)
{
    char x[8];
    qToLittleEndian(v, x);
    b.append(x, 8);
}

inline quint32 Crc32(const QByteArray &data)
{
    return quint32(crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(data.constData()), size_t(data.size())));
}

// Deflate bits, first bit in the lowest place of each byte.
class Bits {
public:
    void Put(quint32 value, int count)
    {
        for (int i = 0; i < count; ++i)
            Bit((value >> i) & 1);
    }
    // Huffman codes go out from their top bit down.
    void Code(quint32 code, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            Bit((code >> i) & 1);
    }
    void Zeros(qint64 count)
    {
        while (count > 0 && m_used != 0) {
            Bit(0);
            --count;
        }
        m_bytes.append(QByteArray(qsizetype(count / 8), '\0'));
        Put(0, int(count % 8));
    }
    QByteArray Bytes() const
    {
        QByteArray b = m_bytes;
        if (m_used)
            b.append(char(m_byte));
        return b;
    }

private:
    void Bit(quint32 bit)
    {
        m_byte |= quint8(bit << m_used);
        if (++m_used == 8) {
            m_bytes.append(char(m_byte));
            m_byte = 0;
            m_used = 0;
        }
    }
    QByteArray m_bytes;
    quint8 m_byte = 0;
    int m_used = 0;
};

// A raw deflate stream of 1 + 258 * copies zeros in about copies / 4 bytes: one dynamic block
// whose codes give "length 258, distance 1" two bits (lengths: literal 0 and end of block 2
// bits, length code 285 one bit; distance code 0 one bit).
inline QByteArray ZeroDeflate(qint64 copies)
{
    Bits b;
    b.Put(1, 1);  // the last block
    b.Put(2, 2);  // dynamic codes
    b.Put(29, 5); // 286 literal and length codes
    b.Put(0, 5);  // 1 distance code
    b.Put(15, 4); // 19 code length codes
    // The code length code: 18 (a run of zeros) one bit "0", lengths 1 and 2 "10" and "11".
    const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    for (int symbol : order)
        b.Put(symbol == 18 ? 1 : (symbol == 1 || symbol == 2) ? 2 : 0, 3);
    b.Code(3, 2);                 // literal 0: 2
    b.Code(0, 1), b.Put(127, 7);  // 1..138: 0
    b.Code(0, 1), b.Put(106, 7);  // 139..255: 0
    b.Code(3, 2);                 // 256: 2
    b.Code(0, 1), b.Put(17, 7);   // 257..284: 0
    b.Code(2, 2);                 // 285: 1
    b.Code(2, 2);                 // distance 0: 1
    // Literal codes: 285 "0", literal 0 "10", end of block "11"; distance 0 "0".
    b.Code(2, 2);
    b.Zeros(2 * copies);
    b.Code(3, 2);
    return b.Bytes();
}

inline qint64 ZeroDeflateLength(qint64 copies)
{
    return 1 + 258 * copies;
}

struct ZipEntry {
    QByteArray name;
    QByteArray data;         // stored as it is, unless deflated is set
    QByteArray deflated;     // raw deflate data, the member's bytes once unpacked
    quint64 size = 0;        // the unpacked length the archive states (the data's when 0)
    quint32 crc = 0;         // of the unpacked bytes (the data's when stored)
    bool utf8 = false;       // names in UTF-8, said by flag bit 11
};

// A zip of the entries; a stated size over 4 GiB goes in a zip64 field.
inline QByteArray Zip(const QList<ZipEntry> &entries)
{
    QByteArray out;
    QByteArray central;
    for (const ZipEntry &e : entries) {
        const bool deflate = !e.deflated.isEmpty();
        const QByteArray &body = deflate ? e.deflated : e.data;
        const quint64 size = e.size ? e.size : quint64(e.data.size());
        const quint32 crc = deflate ? e.crc : Crc32(e.data);
        const bool wide = size >= 0xFFFFFFFFull;
        QByteArray extra;
        if (wide) {
            Le16(extra, 0x0001);
            Le16(extra, 16);
            Le64(extra, size);
            Le64(extra, quint64(body.size()));
        }
        const quint16 flags = e.utf8 ? 0x0800 : 0;
        const quint32 offset = quint32(out.size());
        auto common = [&](QByteArray &h) {
            Le16(h, wide ? 45 : 20);
            Le16(h, flags);
            Le16(h, deflate ? 8 : 0);
            Le16(h, 0);      // time
            Le16(h, 0x0021); // 1 January 1980
            Le32(h, crc);
            Le32(h, wide ? 0xFFFFFFFFu : quint32(body.size()));
            Le32(h, wide ? 0xFFFFFFFFu : quint32(size));
            Le16(h, quint16(e.name.size()));
            Le16(h, quint16(extra.size()));
        };
        Le32(out, 0x04034b50);
        common(out);
        out += e.name + extra + body;

        Le32(central, 0x02014b50);
        Le16(central, 0x031E); // made on Unix
        common(central);
        Le16(central, 0); // comment
        Le16(central, 0); // disk
        Le16(central, 0); // internal attributes
        Le32(central, 0100644u << 16);
        Le32(central, offset);
        central += e.name + extra;
    }
    const quint32 at = quint32(out.size());
    out += central;
    Le32(out, 0x06054b50);
    Le16(out, 0);
    Le16(out, 0);
    Le16(out, quint16(entries.size()));
    Le16(out, quint16(entries.size()));
    Le32(out, quint32(central.size()));
    Le32(out, at);
    Le16(out, 0);
    return out;
}

// A gzip file around a raw deflate stream.
inline QByteArray Gzip(const QByteArray &deflated, quint32 crc, quint64 length)
{
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    out += deflated;
    Le32(out, crc);
    Le32(out, quint32(length));
    return out;
}

// 2^24 copies: a little over 4 GiB of zeros in 4 MiB.
constexpr qint64 BombCopies = qint64(1) << 24;

} // namespace ArchiveFixtures
