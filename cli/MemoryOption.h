// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// vyrograph-export --memory: FILE is decoded as a snapshot or tape before the view is
// taken, through the same document loading the "Open memory image..." window uses.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The memory path decodes to; false with *error the one-line reason.
bool MemoryImageBytes(const QString &path, QByteArray &bytes, QString *error);

class SnapshotDocument;

// info FILE --memory, of the document FILE opened as: the machine, the memory's length and
// layout, and one line per block: index, offset in the image, length, name.
QString MemoryImageInfo(const SnapshotDocument &doc);

// Why --memory refuses FILE "-".
QString MemoryNeedsAName();

// The lines --help adds for --memory, which the commands named take.
QString MemoryOptionUsage(const QStringList &commands);
