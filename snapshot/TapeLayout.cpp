// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/TapeLayout.h"

#include <cstring>

namespace TapeLayout {

namespace {

const char TzxSignature[] = "ZXTape!\x1a";
constexpr qsizetype TzxHeader = 10; // the signature and the version's two bytes

// Reads little-endian fields of a block, never past the end of the file.
class Cursor {
public:
    Cursor(const QByteArray &file, qsizetype at) : m_data(reinterpret_cast<const uint8_t *>(file.constData())), m_size(file.size()), m_at(at) {}

    qsizetype at() const { return m_at; }
    qsizetype left() const { return m_size - m_at; }
    bool has(qsizetype n) const { return n >= 0 && n <= left(); }
    // A field of bytes (1 to 4) at offset from here, without moving.
    uint32_t peek(qsizetype offset, int bytes) const
    {
        uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | m_data[m_at + offset + i];
        return v;
    }
    void skip(qsizetype n) { m_at += n; }

private:
    const uint8_t *m_data;
    qsizetype m_size;
    qsizetype m_at;
};

QString Truncated(qsizetype block, const char *what)
{
    return QStringLiteral("the tape is damaged or truncated (block %1 %2)").arg(block).arg(QLatin1String(what));
}

// The bytes a generalised data block's streams need, by its symbol counts, against the length
// it claims: libspectrum allocates the data stream before it checks the block holds it.
bool GeneralisedDataFits(const Cursor &c, uint32_t length)
{
    const uint64_t pilotSymbols = c.peek(4 + 2, 4);
    const uint64_t dataSymbols = c.peek(4 + 8, 4);
    const uint32_t alphabet = c.peek(4 + 13, 1);
    int bits = 8; // an alphabet of 0 is one of 256
    if (alphabet != 0)
        for (bits = 0; (1u << bits) < alphabet; ++bits) {
        }
    return pilotSymbols * 3 <= length && (dataSymbols * uint64_t(bits) + 7) / 8 <= length;
}

// A .tzx block's length after its ID, as libspectrum's reader takes it (for some blocks it
// goes by the contents, not the length field). -1: runs past the end; -2: libspectrum does
// not read this type; -3: claims more than it holds.
qsizetype TzxBlockLength(const Cursor &c, uint8_t id)
{
    auto field = [&](qsizetype fixed, qsizetype lengthAt, int lengthBytes) -> qsizetype {
        if (!c.has(fixed))
            return -1;
        const qsizetype total = fixed + qsizetype(c.peek(lengthAt, lengthBytes));
        return c.has(total) ? total : -1;
    };
    // Strings of a length byte each, from offset, count of them, each after skip bytes.
    auto strings = [&](qsizetype from, qsizetype count, qsizetype skip) -> qsizetype {
        qsizetype at = from;
        for (qsizetype i = 0; i < count; ++i) {
            if (!c.has(at + skip + 1))
                return -1;
            at += skip + 1 + qsizetype(c.peek(at + skip, 1));
        }
        return c.has(at) ? at : -1;
    };
    switch (id) {
    case 0x10: return field(4, 2, 2);                      // standard speed data
    case 0x11: return field(18, 15, 3);                    // turbo speed data
    case 0x12: return c.has(4) ? 4 : -1;                   // pure tone
    case 0x13: {                                           // pulses: 2 bytes each
        const qsizetype total = c.has(1) ? 1 + 2 * qsizetype(c.peek(0, 1)) : -1;
        return total >= 0 && c.has(total) ? total : -1;
    }
    case 0x14: return field(10, 7, 3);                     // pure data
    case 0x15: return field(8, 5, 3);                      // direct recording
    case 0x18: return field(4, 0, 4);                      // CSW recording
    case 0x19: {                                           // generalised data
        const qsizetype total = field(4, 0, 4);
        if (total < 0)
            return -1;
        const uint32_t length = c.peek(0, 4);
        if (length < 14)
            return -1;
        return GeneralisedDataFits(c, length) ? total : -3;
    }
    case 0x20: return c.has(2) ? 2 : -1;                   // pause or stop the tape
    case 0x21: return c.has(1) ? field(1, 0, 1) : -1;      // group start
    case 0x22: return 0;                                   // group end
    case 0x23: return c.has(2) ? 2 : -1;                   // jump
    case 0x24: return c.has(2) ? 2 : -1;                   // loop start
    case 0x25: return 0;                                   // loop end
    case 0x26: {                                           // call sequence
        const qsizetype total = c.has(2) ? 2 + 2 * qsizetype(c.peek(0, 2)) : -1;
        return total >= 0 && c.has(total) ? total : -1;
    }
    case 0x27: return 0;                                   // return from sequence
    case 0x28:                                             // select: offsets and texts
        if (!c.has(3) || !c.has(2 + qsizetype(c.peek(0, 2))))
            return -1;
        return strings(3, c.peek(2, 1), 2);
    case 0x2A: return c.has(4) ? 4 : -1;                   // stop the tape if 48K
    case 0x2B: return c.has(5) ? 5 : -1;                   // set signal level
    case 0x30: return c.has(1) ? field(1, 0, 1) : -1;      // text description
    case 0x31: return c.has(2) ? field(2, 1, 1) : -1;      // message
    case 0x32:                                             // archive info: id and text each
        return c.has(3) ? strings(3, c.peek(2, 1), 1) : -1;
    case 0x33: {                                           // hardware type
        const qsizetype total = c.has(1) ? 1 + 3 * qsizetype(c.peek(0, 1)) : -1;
        return total >= 0 && c.has(total) ? total : -1;
    }
    case 0x35: return field(20, 16, 4);                    // custom info
    case 0x5A: return c.has(9) ? 9 : -1;                   // glue: another tape's header
    default: return -2;
    }
}

bool IsTzxDataBlock(uint8_t id)
{
    return id == 0x10 || id == 0x11 || id == 0x14;
}

// Where the data of a .tzx data block starts, after its ID, and how long it is.
DataBlock TzxData(const Cursor &c, uint8_t id)
{
    DataBlock d;
    switch (id) {
    case 0x10: d.at = c.at() + 4; d.length = c.peek(2, 2); break;
    case 0x11: d.at = c.at() + 18; d.length = c.peek(15, 3); break;
    default: d.at = c.at() + 10; d.length = c.peek(7, 3); break;
    }
    return d;
}

} // namespace

bool Walk(const QByteArray &file, bool tzx, Layout *layout, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    auto tooMany = [&] {
        return fail(QStringLiteral("the tape has more than %1 blocks, more than any real tape holds").arg(MaxBlocks));
    };
    Layout out;
    if (!tzx) {
        Cursor c(file, 0);
        while (c.left() > 0) {
            if (++out.blocks > MaxBlocks)
                return tooMany();
            if (!c.has(2))
                return fail(Truncated(out.blocks - 1, "is cut short"));
            const qsizetype length = c.peek(0, 2);
            c.skip(2);
            if (!c.has(length))
                return fail(Truncated(out.blocks - 1, "is cut short"));
            out.data.append({c.at(), length});
            c.skip(length);
        }
    } else {
        if (file.size() < TzxHeader || std::memcmp(file.constData(), TzxSignature, 8) != 0)
            return fail(QStringLiteral("the tape is damaged or truncated (it has no .tzx signature)"));
        Cursor c(file, TzxHeader);
        while (c.left() > 0) {
            const uint8_t id = uint8_t(c.peek(0, 1));
            c.skip(1);
            const qsizetype length = TzxBlockLength(c, id);
            if (length == -2)
                return fail(QStringLiteral("the tape is of an unknown or unsupported kind (unknown block type 0x%1)")
                                .arg(id, 2, 16, QLatin1Char('0')));
            if (length == -3)
                return fail(Truncated(out.blocks, "claims more symbols than it holds"));
            if (length < 0)
                return fail(Truncated(out.blocks, "is cut short"));
            // A glue block starts a tape appended to this one; libspectrum makes no block of it.
            if (id != 0x5A && ++out.blocks > MaxBlocks)
                return tooMany();
            if (IsTzxDataBlock(id))
                out.data.append(TzxData(c, id));
            c.skip(length);
        }
    }
    if (layout)
        *layout = std::move(out);
    return true;
}

uint8_t Checksum(const char *block, qsizetype length)
{
    uint8_t sum = 0;
    for (qsizetype i = 0; i + 1 < length; ++i)
        sum ^= uint8_t(block[i]);
    return sum;
}

bool Patch(QByteArray &file, const Layout &layout, const QByteArray &original, const QByteArray &memory)
{
    if (original.size() != memory.size())
        return false;
    qsizetype at = 0; // in memory
    for (const DataBlock &b : layout.data) {
        if (b.length < 2)
            continue;
        const qsizetype payload = b.length - 2;
        if (b.at < 0 || b.at + b.length > file.size() || at + payload > memory.size())
            return false;
        if (std::memcmp(original.constData() + at, memory.constData() + at, size_t(payload)) != 0) {
            char *block = file.data() + b.at;
            const bool standard = Checksum(block, b.length) == uint8_t(block[b.length - 1]);
            std::memcpy(block + 1, memory.constData() + at, size_t(payload));
            if (standard)
                block[b.length - 1] = char(Checksum(block, b.length));
        }
        at += payload;
    }
    return at == memory.size();
}

} // namespace TapeLayout
