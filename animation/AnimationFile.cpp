// SPDX-License-Identifier: GPL-3.0-or-later
#include "animation/AnimationFile.h"

#include "app/MemoryCheck.h"
#include "app/SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Opens an existing file for reading; what stands in the way is told in *error.
bool openForReading(QFile &f, const QString &kind, QString *error)
{
    const QFileInfo info(f.fileName());
    if (info.isDir()) {
        setError(error, QStringLiteral("%1 is a folder, not %2.").arg(f.fileName(), kind));
        return false;
    }
    // A pipe or a device would block the open or never end.
    if (info.exists() && !info.isFile()) {
        setError(error, QStringLiteral("%1 is not an ordinary file.").arg(f.fileName()));
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Cannot read %1: %2.").arg(f.fileName(), f.errorString()));
        return false;
    }
    return true;
}
} // namespace

bool ReadAnimationFile(const QString &path, AnimationSettings &settings, QString *error)
{
    QFile f(path);
    if (!openForReading(f, QStringLiteral("an animation file"), error))
        return false;
    // One byte more than a record tells a longer file from a record.
    const QByteArray bytes = f.read(AnimationSettings::Size + 1);
    if (bytes.size() != AnimationSettings::Size) {
        setError(error, QStringLiteral("%1 is not an animation file: an animation file is exactly %2 bytes long.")
                            .arg(path)
                            .arg(AnimationSettings::Size));
        return false;
    }
    AnimationSettings read;
    read.Decode(bytes);
    const QString fault = read.StorableFault();
    if (!fault.isEmpty()) {
        setError(error, QStringLiteral("%1 cannot be played: %2.").arg(path, fault));
        return false;
    }
    read.AnimFile = path;
    settings = read;
    return true;
}

bool WriteAnimationFile(const QString &path, const AnimationSettings &settings, QString *error)
{
    return WriteFileSafely(path, settings.Encode(), error);
}

bool LoadSnapshotBytes(const QString &path, int32_t length, QByteArray &bytes, QString *error)
{
    QFile f(path);
    if (!openForReading(f, QStringLiteral("a snapshot file"), error))
        return false;
    const qint64 wanted = std::max<qint64>(0, std::min<qint64>(length, f.size()));
    QByteArray read;
    if (!TryResize(read, wanted)) {
        setError(error, DoesNotFitInMemory(QStringLiteral("The snapshot %1").arg(path)));
        return false;
    }
    qint64 got = 0;
    while (got < wanted) {
        const qint64 n = f.read(read.data() + got, wanted - got);
        if (n <= 0)
            break;
        got += n;
    }
    if (got != wanted) {
        setError(error, QStringLiteral("Cannot read %1: %2.")
                            .arg(path, f.error() != QFileDevice::NoError ? f.errorString() : QStringLiteral("it ended early")));
        return false;
    }
    bytes = std::move(read);
    return true;
}

qint64 CurrentFileLength(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir() ? info.size() : -1;
}
