// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/SnapshotSave.h"

#include "app/DialogNames.h"
#include "app/Prompter.h"
#include "app/SafeFile.h"

#include <QFileInfo>

// Sends a buffer to a SafeFileWriter in chunks and commits only after every write has succeeded;
// the dialog helper returns a name only once replacing that file has been agreed. The two share no
// state.
bool WriteSnapshotFile(const QString &path, const QByteArray &bytes, const SaveProgress &progress,
                       QString *error, qint64 chunk)
{
    if (chunk <= 0)
        chunk = SnapshotSaveChunk;
    SafeFileWriter writer(path);
    bool ok = writer.open();
    const qint64 total = bytes.size();
    for (qint64 at = 0; ok && at < total; at += chunk) {
        ok = writer.write(bytes.constData() + at, qMin(chunk, total - at));
        if (ok && progress)
            progress(qMin(at + chunk, total), total);
    }
    // With no bytes the loop never runs and progress is never called, yet the commit still
    // happens.
    ok = ok && writer.commit();
    if (!ok && error)
        *error = writer.errorString();
    return ok;
}

QString AskSaveFileName(const QString &title, const QString &filter, const QString &initialName)
{
    const QString chosen = AskSaveDialogName(title, filter, initialName);
    if (chosen.isEmpty())
        return {};
    return AgreeToReplace(chosen, {}) ? chosen : QString();
}
