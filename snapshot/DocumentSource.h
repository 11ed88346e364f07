// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a document's bytes come from: a file read whole, a big file mapped, the memory a
// snapshot or tape file decodes to, or a member of an archive as either. The document reads
// and writes its bytes only through this, so it never asks which one it holds; the command
// line reads its input through the same.

#include "snapshot/FileRead.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

class MemoryImage;

class DocumentSource {
public:
    virtual ~DocumentSource();

    // All the bytes. They stay where they are except that a write to a read file's bytes
    // moves them when someone holds a copy (a save under way keeps the bytes it writes). A
    // mapped file's are a view of the mapping, valid for the source's life: write only
    // through Writable.
    const QByteArray &Bytes() const { return m_bytes; }
    int64_t Size() const { return m_bytes.size(); }

    // Where the bytes [first, last] are written; null, nothing changed, when the memory for
    // them cannot be had.
    virtual char *Writable(int64_t first, int64_t last);

    // The memory image the bytes were decoded from; null for a file's own bytes.
    virtual const MemoryImage *Image() const { return nullptr; }
    // The file's bytes for a save of memory to path: the memory itself unless it was decoded.
    // Empty with *why when that cannot be written.
    virtual QByteArray FileBytesFor(const QByteArray &memory, const QString &path, QString *why) const;

    // Whether the bytes are a mapping of the file rather than a copy.
    virtual bool IsMapped() const { return false; }
    // A mapped file only: true from the moment another program is seen to have changed the
    // file since it was opened. Each call looks again, and from a change on every byte can be
    // read (also by the system, when they are written elsewhere): the bytes the file no longer
    // holds read as 0, edited ones keep their edits.
    virtual bool ChangedOnDisk() { return false; }

protected:
    QByteArray m_bytes;
};

// ---- Opening -----------------------------------------------------------------------------
// The file at realPath (as it exists on disk) as flat bytes: read whole, or mapped when it is
// larger than MappingThreshold(). Null with fault when it cannot be opened or read; an empty
// file, or one larger than maxSize, is refused (FileFault::Empty, FileFault::TooLarge).
std::unique_ptr<DocumentSource> OpenFileSource(const QString &realPath, int64_t maxSize, FileFault &fault);

// Files larger than this are mapped, not read (see DocumentSource.cpp for how it was chosen).
int64_t MappingThreshold();
// Tests: map files larger than bytes; a negative value puts back the default.
void SetMappingThreshold(int64_t bytes);

// The memory a snapshot or tape file decodes to. A file that cannot be read is null with
// fault, as OpenFileSource; one larger than MemoryImage::MaxFileSize, or one that does not
// decode, is null with *decodeError the reason (without the file's name) and fault None.
std::unique_ptr<DocumentSource> OpenMemoryImageSource(const QString &realPath, int64_t maxSize, FileFault &fault,
                                                      QString *decodeError);

// The member of the archive at realPath (`shownArchive` in messages), unpacked whole within
// MemberLimits: as flat bytes, or decoded as a memory image of the type its name says. Null
// with *error the reason, naming the member and the archive, without a final period.
std::unique_ptr<DocumentSource> OpenArchiveMemberSource(const QString &realPath, const QString &shownArchive,
                                                        const QString &member, bool asMemoryImage, QString *error);

// The first `length` bytes of the file at path, or all of it when it is shorter (an empty file
// gives no bytes). False with fault when it cannot be opened or read.
bool ReadFileStart(const QString &path, int64_t length, QByteArray &bytes, FileFault &fault);

// The system's words for a fault's errno, as the file dialogs' messages quote them.
QString SystemReason(const FileFault &fault);
