// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saving a .z80 (or .slt) file by patching it: only the memory pages that changed are encoded
// again, and every other byte (the header with its joystick and hardware fields, the pages that
// did not change, an .slt file's level data after the pages) is copied as it was.

#include <QByteArray>
#include <QString>

namespace Z80Patch {

// The memory a page holds, in a memory image's layout: for a 48K machine the address
// (page 8 at 16384, 4 at 32768, 5 at 49152), for a 128K machine 65536 + 16384 x bank.
enum class Layout { Memory48, Memory128 };

// The file with original's memory replaced by memory wherever they differ. Empty with *error
// the reason when the file's pages cannot be found or do not hold original.
QByteArray Patched(const QByteArray &file, Layout layout, const QByteArray &original, const QByteArray &memory,
                   QString *error);

// The first page whose block holds fewer than its 16384 bytes (compressed data that runs out
// early), numbered as the image numbers it (48K: 5, 2 or 0; 128K: the bank), or -1.
// libspectrum takes such a page and leaves the rest of it unwritten.
int ShortPage(const QByteArray &file, Layout layout);

// The .z80 compression of a page: runs of five or more equal bytes, and of two or more 0xED,
// as ED ED count byte; the byte after a single 0xED is never the start of a run.
QByteArray Compress(const char *data, qsizetype length);

} // namespace Z80Patch
