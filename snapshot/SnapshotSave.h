// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a snapshot's bytes back over a file. The bytes go out in chunks so the window can
// move its progress bar and let events run between them.

#include <QByteArray>
#include <QString>
#include <functional>

// Called after each chunk with the bytes written so far and the total.
using SaveProgress = std::function<void(qint64 written, qint64 total)>;

constexpr qint64 SnapshotSaveChunk = qint64(1) << 20;

// Writes all of bytes to path, replacing the file atomically: it ends up exactly bytes.size()
// long, or, on failure, exactly as it was, with *error (when given) naming the path and the reason.
// The caller passes its own copy of the buffer, so edits made while events run do not reach
// the file half-way.
bool WriteSnapshotFile(const QString &path, const QByteArray &bytes, const SaveProgress &progress,
                       QString *error = nullptr, qint64 chunk = SnapshotSaveChunk);

// The save dialog of Save As and the exports: the dialog with title, filter and first name,
// then, when the chosen file exists, the question "<name> already exists, overwrite?" titled
// "Save". Empty when the user cancels, gives a blank name or answers No. The name comes back
// with its case as chosen, which is the file's real name; callers show it lower-cased.
QString AskSaveFileName(const QString &title, const QString &filter, const QString &initialName);
