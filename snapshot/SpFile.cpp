// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/SpFile.h"

#include <cstring>

namespace SpFile {

namespace {

// Checks .sp headers, moves their memory between the file and the 64 KiB address space, and
// rewrites the state as a .z80 file. Word reads the header's fields low byte first: 0x00, 0x40
// gives 16384. Read has to succeed on the same file before the rest is called, because the other
// functions copy snapshot.length bytes without checking bounds. Memory puts the bytes at their
// addresses, Patched takes them back from there, and AsZ80 cuts its pages out of what Memory
// returns.
int Word(const QByteArray &file, qsizetype at)
{
    return uint8_t(file[at]) | uint8_t(file[at + 1]) << 8;
}

} // namespace

bool Read(const QByteArray &file, Snapshot *snapshot, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (file.size() < 2 || file[0] != 'S' || file[1] != 'P')
        return fail(QStringLiteral("the snapshot is of an unknown or unsupported kind (an .sp file without the \"SP\" signature)"));
    if (file.size() < HeaderSize)
        return fail(QStringLiteral("the snapshot is damaged or truncated (its header is cut short)"));
    Snapshot s;
    s.length = Word(file, 2);
    s.start = Word(file, 4);
    if (s.length == 0)
        return fail(QStringLiteral("the snapshot is damaged or truncated (it holds no memory)"));
    if (s.start < 16384)
        return fail(QStringLiteral("the snapshot is damaged or truncated (its memory starts at %1, in the ROM)").arg(s.start));
    // Both fields are at most 65535, so the int sum cannot overflow. Start 16384 with length 49152
    // gives exactly 65536 and passes.
    if (s.start + s.length > 65536)
        return fail(QStringLiteral("the snapshot is damaged or truncated (its %1 bytes from address %2 run past address 65535)")
                        .arg(s.length)
                        .arg(s.start));
    if (file.size() != HeaderSize + s.length)
        return fail(QStringLiteral("the snapshot is damaged or truncated (its header gives %1 bytes of memory, the file holds %2)")
                        .arg(s.length)
                        .arg(file.size() - HeaderSize));
    // Filled only after every check, so a failed read leaves the caller's snapshot as it was.
    if (snapshot)
        *snapshot = s;
    return true;
}

QByteArray Memory(const QByteArray &file, const Snapshot &snapshot)
{
    QByteArray memory(65536, '\0');
    std::memcpy(memory.data() + snapshot.start, file.constData() + HeaderSize, size_t(snapshot.length));
    return memory;
}

QByteArray Patched(const QByteArray &file, const Snapshot &snapshot, const QByteArray &memory)
{
    // Shares its data with file until data() below detaches it, so the argument is not altered.
    QByteArray out = file;
    std::memcpy(out.data() + HeaderSize, memory.constData() + snapshot.start, size_t(snapshot.length));
    return out;
}

QByteArray AsZ80(const QByteArray &file, const Snapshot &snapshot)
{
    const auto sp = [&file](int at) { return char(file[at]); };
    const int status = Word(file, 36);
    QByteArray z(30, '\0');
    z[0] = sp(13); // A
    z[1] = sp(12); // F
    z[2] = sp(6);  // BC
    z[3] = sp(7);
    z[4] = sp(10); // HL
    z[5] = sp(11);
    // 6 and 7: a program counter of 0 marks version 2 or 3; it follows the header.
    z[8] = sp(28); // SP
    z[9] = sp(29);
    z[10] = sp(27); // I
    z[11] = char(uint8_t(sp(26)) & 0x7f);
    // For example, R of 0x85 with border 2 becomes 0x05 in byte 11 and 1 | 4 = 5 here.
    z[12] = char((uint8_t(sp(26)) >> 7) | ((uint8_t(sp(34)) & 7) << 1)); // R's top bit, border
    z[13] = sp(8); // DE
    z[14] = sp(9);
    z[15] = sp(18); // BC'
    z[16] = sp(19);
    z[17] = sp(20); // DE'
    z[18] = sp(21);
    z[19] = sp(22); // HL'
    z[20] = sp(23);
    z[21] = sp(25); // A'
    z[22] = sp(24); // F'
    z[23] = sp(16); // IY
    z[24] = sp(17);
    z[25] = sp(14); // IX
    z[26] = sp(15);
    z[27] = char(status & 1);        // IFF1
    z[28] = char((status >> 2) & 1); // IFF2
    // The interrupt mode: bit 3 wins and gives 0, then bit 1 gives 2, otherwise 1. A status of 10
    // has both bits and yields 0.
    z[29] = char(status & 8 ? 0 : status & 2 ? 2 : 1);
    // The additional header. Its length, written before it as the bytes 54 and 0, is what tells
    // version 3 from version 2.
    QByteArray extra(54, '\0');
    extra[0] = sp(30); // PC
    extra[1] = sp(31);
    // Hardware 0 is the 48K machine; with the top bit of byte 5 it is the 16K one.
    extra[5] = char(snapshot.is16K() ? 0x80 : 0);
    z += char(54);
    z += char(0);
    z += extra;
    const QByteArray memory = Memory(file, snapshot);
    // Page number and the address it starts at. The page at 16384 has to stay first, since a 16K
    // machine leaves the loop after it.
    const int pages[3][2] = {{8, 16384}, {4, 32768}, {5, 49152}};
    for (const auto &page : pages) {
        if (snapshot.is16K() && page[1] != 16384)
            break;
        z += char(0xff); // length 0xFFFF: 16384 bytes as they are
        z += char(0xff);
        z += char(page[0]);
        z += memory.mid(page[1], 16384);
    }
    return z;
}

} // namespace SpFile
