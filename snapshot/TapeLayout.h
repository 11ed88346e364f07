// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a .tap or .tzx file keeps its blocks, walked before libspectrum sees the file. The walk
// bounds what decoding may cost (the number of blocks, the lengths a block claims: libspectrum
// allocates what a generalised data block claims before it checks the file holds it) and finds
// the place of every data block, so that a save writes the edited bytes back where they were
// and leaves every other byte of the file alone.

#include <QByteArray>
#include <QList>
#include <QString>

namespace TapeLayout {

// Far more blocks than any real tape holds: libspectrum spends about a hundred bytes on each,
// so a file of empty blocks would otherwise cost a hundred times its size.
constexpr qsizetype MaxBlocks = 262144;

// A block of bytes a loader reads (a .tap block; a .tzx standard, turbo or pure data block):
// the flag byte, the payload and the checksum, as libspectrum hands them out.
struct DataBlock {
    qsizetype at = 0;     // file offset of the flag byte
    qsizetype length = 0; // bytes from the flag to the checksum
};

struct Layout {
    qsizetype blocks = 0;  // every block of the tape, data or not
    QList<DataBlock> data; // the data blocks in tape order
};

// Walks a .tap (tzx false) or .tzx file as libspectrum reads it. False with *error the reason,
// as "the tape is damaged or truncated (...)", when a block runs past the end, claims more than
// the file holds, is of a type libspectrum does not read, or the tape has too many blocks.
bool Walk(const QByteArray &file, bool tzx, Layout *layout, QString *error);

// The XOR of a block's bytes up to its checksum, which a standard loader compares with the last.
uint8_t Checksum(const char *block, qsizetype length);

// Writes memory (the payloads of the data blocks of two bytes or more, one after another, as
// a tape's memory image lays them out) into file over original, the same payloads as first
// read. Only changed blocks are touched: their payload, and their checksum where it was right
// before (a wrong one belongs to a loader of its own and stays). False when memory does not
// fit the layout.
bool Patch(QByteArray &file, const Layout &layout, const QByteArray &original, const QByteArray &memory);

} // namespace TapeLayout
