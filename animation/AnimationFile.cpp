// SPDX-License-Identifier: GPL-3.0-or-later
#include "animation/AnimationFile.h"

#include "app/ConfigRecord.h"
#include "app/ExtraSettings.h"
#include "app/MemoryCheck.h"
#include "app/PathLookup.h"
#include "app/SafeFile.h"
#include "snapshot/DocumentSource.h"
#include "snapshot/SnapshotDocument.h"

#include <QFileInfo>

#include <algorithm>

namespace {
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The first bytes of a file, through the one reader every document uses; what stands in the
// way is told in *error, the file being "an animation file" or "a snapshot file".
bool readStart(const QString &path, int64_t length, const QString &kind, QByteArray &bytes, QString *error)
{
    FileFault fault;
    if (ReadFileStart(path, length, bytes, fault))
        return true;
    switch (fault.kind) {
    case FileFault::Folder: setError(error, QStringLiteral("%1 is a folder, not %2.").arg(path, kind)); break;
    case FileFault::NotOrdinary: setError(error, QStringLiteral("%1 is not an ordinary file.").arg(path)); break;
    case FileFault::NoMemory: setError(error, DoesNotFitInMemory(QStringLiteral("The snapshot %1").arg(path))); break;
    case FileFault::EndedEarly: setError(error, QStringLiteral("Cannot read %1: it ended early.").arg(path)); break;
    default:
        setError(error, QStringLiteral("Cannot read %1: %2.").arg(path, SystemReason(fault)));
        break;
    }
    return false;
}
} // namespace

// Works on a local record and copies it to settings at the very end, so a refused file leaves the
// caller's settings as they were.
bool ReadAnimationFile(const QString &path, AnimationSettings &settings, QString *error)
{
    // One byte more than a record tells a longer file from a record.
    QByteArray bytes;
    if (!readStart(path, AnimationSettings::Size + 1, QStringLiteral("an animation file"), bytes, error))
        return false;
    if (bytes.size() != AnimationSettings::Size) {
        setError(error, QStringLiteral("%1 is not an animation file: an animation file is exactly %2 bytes long.")
                            .arg(path)
                            .arg(AnimationSettings::Size));
        return false;
    }
    AnimationSettings read;
    // The result needs no test, because the size has just been compared with the one Decode
    // demands.
    read.Decode(bytes);
    const QString fault = read.StorableFault();
    if (!fault.isEmpty()) {
        setError(error, QStringLiteral("%1 cannot be played: %2.").arg(path, fault));
        return false;
    }
    read.AnimFile = path;
    // The order matters for cost: a path already listed skips MadeFromMemory, which may have to
    // decode the whole snapshot. That call needs SnapshotFile and SnapshotLength, so it comes
    // after Decode.
    read.MemoryImage = IsMemoryAnimation(path) || MadeFromMemory(read);
    settings = read;
    return true;
}

bool WriteAnimationFile(const QString &path, const AnimationSettings &settings, QString *error)
{
    return WriteFileSafely(path, settings.Encode(), error);
}

bool LoadSnapshotBytes(const QString &path, int32_t length, QByteArray &bytes, QString *error)
{
    // A negative length asks for no bytes instead of reaching the reader.
    return readStart(path, std::max<int32_t>(length, 0), QStringLiteral("a snapshot file"), bytes, error);
}

qint64 CurrentFileLength(const QString &path)
{
    const QFileInfo info(path);
    // Folders count as missing. An empty file gives 0, which callers can tell from the -1 of no
    // file.
    return info.exists() && !info.isDir() ? info.size() : -1;
}

bool LoadMemoryBytes(const QString &path, QByteArray &bytes, QString *error)
{
    SnapshotDocument doc;
    // The document is a local that serves only to decode; bytes is assigned after success, so a
    // failure leaves it alone.
    const SnapshotDocument::LoadResult r = doc.LoadMemoryImage(path, QFileInfo(path).fileName(), ConfigRecord());
    if (!r.ok) {
        setError(error, r.message);
        return false;
    }
    bytes = doc.Buffer();
    return true;
}

bool LoadAnimationBytes(const AnimationSettings &a, const QString &path, QByteArray &bytes, QString *error)
{
    // SnapshotLength plays no part here, so the memory may come out longer or shorter than the
    // record says.
    if (a.MemoryImage)
        return LoadMemoryBytes(path, bytes, error);
    return LoadSnapshotBytes(path, a.SnapshotLength, bytes, error);
}

qint64 AnimationSnapshotLength(const QString &path, bool *memory)
{
    // A null memory means the same as false: the file's own length is taken. When decoding fails,
    // the flag is cleared before falling through, so the caller learns which length it got.
    if (memory && *memory) {
        QByteArray bytes;
        if (LoadMemoryBytes(path, bytes))
            return bytes.size();
        *memory = false;
    }
    return CurrentFileLength(path);
}

bool MadeFromMemory(const AnimationSettings &a)
{
    const QString snapshot = FindSnapshotFile(a.SnapshotFile);
    // The cheap comparison comes first and spares a decode for ordinary records. With a stored
    // length of 65536 and a file of 40000 bytes the decode goes ahead, and the answer is true only
    // if it yields exactly 65536 bytes.
    if (snapshot.isEmpty() || CurrentFileLength(snapshot) == a.SnapshotLength)
        return false;
    QByteArray memory;
    return LoadMemoryBytes(snapshot, memory) && memory.size() == a.SnapshotLength;
}

bool RememberAnimationSource(const QString &path, const AnimationSettings &a)
{
    // To be called for flat animations too: passing false keeps a path once saved as a memory
    // animation from staying listed.
    return RememberMemoryAnimation(path, a.MemoryImage);
}

QString FindSnapshotFile(const QString &name)
{
    const QString found = FindPathAnyCase(name.trimmed());
    // The search may also match a folder, which is turned into the empty result here.
    return !found.isEmpty() && QFileInfo(found).isFile() ? found : QString();
}
