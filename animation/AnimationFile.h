// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading and writing .ANM files, and loading the snapshot bytes an animation shows.
// Failures come back as a message for the window to show.

#include "animation/AnimationSettings.h"

#include <QByteArray>
#include <QString>

// Reads the record at path. A file that is not exactly 759 bytes, or that holds a field the
// setup dialog could never store, is refused. The stored AnimFile is replaced by path.
bool ReadAnimationFile(const QString &path, AnimationSettings &settings, QString *error = nullptr);

// Writes the 759-byte record over path, atomically.
bool WriteAnimationFile(const QString &path, const AnimationSettings &settings, QString *error = nullptr);

// The first `length` bytes of the snapshot file, or fewer when the file is shorter: the
// missing bytes are never allocated, and read as zero (the renderer shows them as paper).
bool LoadSnapshotBytes(const QString &path, int32_t length, QByteArray &bytes, QString *error = nullptr);

// Length in bytes of an existing file, or -1.
qint64 CurrentFileLength(const QString &path);
