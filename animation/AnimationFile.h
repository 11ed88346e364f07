// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading and writing .ANM files, and loading the snapshot bytes an animation shows.
// Failures come back as a message for the window to show.

#include "animation/AnimationSettings.h"

#include <QByteArray>
#include <QString>

// Reads the record at path. A file that is not exactly 759 bytes, or that holds a field the
// setup dialog could never store, is refused. The stored AnimFile is replaced by path.
// MemoryImage is set when Vyrograph.ini lists path as an animation of a memory image, or
// when the record can only have been made from one (see MadeFromMemory).
bool ReadAnimationFile(const QString &path, AnimationSettings &settings, QString *error = nullptr);

// Writes the 759-byte record over path, atomically.
bool WriteAnimationFile(const QString &path, const AnimationSettings &settings, QString *error = nullptr);

// The first `length` bytes of the snapshot file, or fewer when the file is shorter: the
// missing bytes are never allocated, and read as zero (the renderer shows them as paper).
bool LoadSnapshotBytes(const QString &path, int32_t length, QByteArray &bytes, QString *error = nullptr);

// Length in bytes of an existing file, or -1.
qint64 CurrentFileLength(const QString &path);

// The memory a snapshot or tape decodes to, as File > Open memory image holds it.
bool LoadMemoryBytes(const QString &path, QByteArray &bytes, QString *error = nullptr);

// The bytes an animation's frames are cut from, the snapshot being found at path: the
// decoded memory for a MemoryImage animation (whole, as it decodes now), else the first
// SnapshotLength bytes of the file as LoadSnapshotBytes reads them.
bool LoadAnimationBytes(const AnimationSettings &a, const QString &path, QByteArray &bytes, QString *error = nullptr);

// The length an animation of the snapshot at path stores: the memory's when it decodes and
// memory is asked for, else the file's; -1 when there is neither. *memory (in and out) says
// which it was: a file that does not decode is taken as flat bytes.
qint64 AnimationSnapshotLength(const QString &path, bool *memory);

// A record with no Vyrograph.ini entry that only a memory image explains: its snapshot
// decodes to exactly SnapshotLength bytes and the file itself is not that long (a record
// made from the file's bytes stored the file's length). For an .ANM moved or copied
// without its entry.
bool MadeFromMemory(const AnimationSettings &a);

// After a save under path: Vyrograph.ini lists it exactly when a is a memory animation.
bool RememberAnimationSource(const QString &path, const AnimationSettings &a);

// The snapshot file an animation names, found whatever the case of its name; empty when none.
QString FindSnapshotFile(const QString &name);
