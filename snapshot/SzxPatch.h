// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chunks of an .szx file, walked before libspectrum sees it, and saving one by patching:
// only the RAMP chunks of pages that changed are encoded again; the header and every other
// chunk (the creator, disks, interfaces, chunks no program here knows) are copied as they were.
//
// libspectrum is shown only the chunks it reads without unpacking anything of a size the file
// chooses, and each memory page once: its readers of interface ROMs unpack without a limit, and
// a page given twice is allocated twice and never freed.

#include <QByteArray>
#include <QList>
#include <QString>

namespace SzxPatch {

enum class Layout { Memory48, Memory128 };

struct Chunk {
    qsizetype at = 0;  // file offset of the chunk's ID
    QByteArray id;     // four bytes
    qsizetype size = 0; // bytes after the eight of ID and size
};

// False with *error the reason ("the snapshot is damaged or truncated (...)") when the header
// or a chunk is cut short, or a memory page is given twice.
bool Walk(const QByteArray &file, QList<Chunk> *chunks, QString *error);

// The file as libspectrum reads it: the header and the chunks of registers, memory pages and
// small fixed-size state.
QByteArray ForLibrary(const QByteArray &file, const QList<Chunk> &chunks);

// The file with original's memory replaced by memory in the pages where they differ. Empty
// with *error the reason when a page cannot be written back.
QByteArray Patched(const QByteArray &file, const QList<Chunk> &chunks, Layout layout, const QByteArray &original,
                   const QByteArray &memory, QString *error);

} // namespace SzxPatch
