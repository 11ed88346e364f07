// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// .sp snapshots, read and written here: libspectrum's reader of them writes the memory 16 KiB
// too high (past the end of its buffer for a 48K file) and does not check that the file holds
// the bytes its header claims.
//
// The file: "SP", the length and the start address of the memory it holds, registers, border
// and status (38 bytes in all), then the memory's bytes from the start address on.

#include <QByteArray>
#include <QString>

namespace SpFile {

constexpr qsizetype HeaderSize = 38;

struct Snapshot {
    int start = 0;  // address of the first byte held
    int length = 0; // bytes held
    bool is16K() const { return start + length <= 32768; }
};

// The header of file, checked against the file's size and the 64 KiB the processor sees.
// False with *error the reason.
bool Read(const QByteArray &file, Snapshot *snapshot, QString *error);

// The 64 KiB the processor sees, with the bytes the file holds at their addresses and zeros
// elsewhere.
QByteArray Memory(const QByteArray &file, const Snapshot &snapshot);

// file with the bytes it holds taken from memory (64 KiB, by address); nothing else changes.
QByteArray Patched(const QByteArray &file, const Snapshot &snapshot, const QByteArray &memory);

// The same machine state as a .z80 file of version 3 (uncompressed pages, 16K or 48K), which
// libspectrum reads, so that Save As writes the formats it writes.
QByteArray AsZ80(const QByteArray &file, const Snapshot &snapshot);

} // namespace SpFile
