// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Archives as the documents, the windows and the command line see them: the members in Qt's
// types, the limits a member is read within, and the words shown about archives. The edge
// between the archive reader and the rest.

#include "archive/ArchiveReader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct ArchiveEntry {
    QString name;    // the path inside the archive, '/' between folders
    qint64 size = 0; // bytes once unpacked
};

struct ArchiveContents {
    bool archive = false;        // false: no archive, its bytes open as they are
    QList<ArchiveEntry> members; // the files, in the archive's order
    QString error;               // why an archive cannot be listed, naming it (no final period)
    bool ok() const { return error.isEmpty(); }
};

// A member is read within the largest file the program opens, or within the largest memory
// image when it is decoded as one.
ArchiveLimits MemberLimits(bool asMemoryImage);

// Whether the file at realPath is an archive, by its contents. Only an ordinary file is looked
// at: opening a pipe to look would wait for a writer.
bool IsArchiveFile(const QString &realPath);

// The archive at realPath, `shown` in messages. A file that is no archive is told by a look at
// its first and last bytes, and comes back with `archive` false; so do files that cannot be
// read, and anything but an ordinary file, which the caller refuses in its own words. The size
// of a compressed stream's one member is learnt by unpacking it within MemberLimits(asMemoryImage).
ArchiveContents ListArchiveFile(const QString &realPath, const QString &shown, bool asMemoryImage);
// The same for bytes in memory (standard input).
ArchiveContents ListArchiveBytes(const QByteArray &bytes, const QString &shown, bool asMemoryImage);

// The member the command line takes when none is named: the only one, else the first
// Spectrum file in the archive's order; none when there is none.
std::optional<int> DefaultMemberOf(const ArchiveContents &contents);
// The places of the members in the order the choice list shows them: Spectrum files first.
QList<int> MemberChoiceOrder(const ArchiveContents &contents);

// ---- Words -----------------------------------------------------------------------------
// The title of the list a member is chosen from: "Choose a file from game.zip".
QString ChooseMemberTitle(const QString &archiveTitle);
// A member's window title and status text: "game.zip: game.z80" (lower-cased as every name).
QString ArchiveMemberCaption(const QString &archiveTitle, const QString &member);
// Why Save does not write a member back: "game.z80 is inside the archive game.zip; use Save as
// to write it as a file of its own."
QString InsideArchiveMessage(const QString &member, const QString &archiveTitle);
// The member's own file name, without the folders inside the archive.
QString MemberFileName(const QString &member);
