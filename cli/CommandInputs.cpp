// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandInputs.h"

#include "animation/AnimationFile.h"
#include "animation/AnimationSettings.h"
#include "app/ConfigRecord.h"
#include "app/Program.h"
#include "app/TextEscape.h"
#include "cli/CommandStop.h"
#include "cli/MemoryOption.h"
#include "snapshot/SnapshotDocument.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace cli {

void AddFileOptions(std::vector<Option> &options, FileOptions &file)
{
    options.push_back(Switch(QStringLiteral("--memory"), file.memory));
}

void CheckFileOptions(const QString &path, const FileOptions &file)
{
    if (file.memory && IsStdStream(path))
        Usage(MemoryNeedsAName());
}

QByteArray MemoryOf(const QString &path)
{
    QByteArray bytes;
    QString error;
    if (!MemoryImageBytes(path, bytes, &error))
        FileError(error);
    return bytes;
}

QByteArray InputBytes(const QString &path, const FileOptions &file, std::shared_ptr<const DocumentSource> &keep)
{
    CheckFileOptions(path, file);
    if (file.memory)
        return MemoryOf(path);
    QByteArray bytes;
    QString error;
    if (IsStdStream(path)) {
        if (!ReadStandardInput(bytes, &error))
            FileError(error);
        return bytes;
    }
    SnapshotDocument doc;
    const SnapshotDocument::LoadResult r = doc.Load(path, QFileInfo(path).fileName(), ConfigRecord());
    if (!r.ok)
        FileError(r.notFound ? QStringLiteral("%1: no such file").arg(Shown(path)) : r.message);
    keep = doc.Source();
    return doc.Buffer();
}

std::array<uint32_t, 16> PaletteFrom(const QString &configPath)
{
    if (configPath.isEmpty())
        return DefaultPalette();
    const QFileInfo info(configPath);
    if (!info.exists())
        FileError(QStringLiteral("%1: no such file").arg(Shown(configPath)));
    if (info.isDir())
        FileError(QStringLiteral("%1: is a folder, not a configuration file").arg(Shown(configPath)));
    // A pipe would block the open.
    if (!info.isFile())
        FileError(QStringLiteral("%1: is not an ordinary file").arg(Shown(configPath)));
    QFile f(configPath);
    if (!f.open(QIODevice::ReadOnly))
        FileError(QStringLiteral("%1: cannot be read: %2").arg(Shown(configPath), f.errorString()));
    const QByteArray bytes = f.read(ConfigRecord::Size);
    ConfigRecord record;
    if (!record.Decode(bytes))
        FileError(QStringLiteral("%1: is not a configuration file: it is shorter than %2 bytes")
                      .arg(Shown(configPath))
                      .arg(ConfigRecord::Size));
    // As at the program's start-up: a record of another version is not taken.
    if (record.Version.trimmed() != AppVersion.trimmed())
        FileError(QStringLiteral("%1: is not a configuration file of this program: its version is \"%2\", not \"%3\"")
                      .arg(Shown(configPath), EscapedForDisplay(record.Version.trimmed()), AppVersion.trimmed()));
    record.Sanitise();
    return record.Palette;
}

AnimationSettings AnimationFrom(const QString &path)
{
    if (!QFileInfo::exists(path))
        FileError(QStringLiteral("%1: no such file").arg(Shown(path)));
    AnimationSettings settings;
    QString error;
    if (!ReadAnimationFile(path, settings, &error))
        FileError(error);
    return settings;
}

} // namespace cli

bool ReadStandardInput(QByteArray &bytes, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    bytes.clear();
    char chunk[65536];
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, stdin);
        if (n > 0) {
            if (bytes.size() + qint64(n) > SnapshotDocument::MaxFileLength)
                return fail(QStringLiteral("standard input is larger than 2 GiB and cannot be opened"));
            bytes.append(chunk, qsizetype(n));
        }
        if (n < sizeof chunk) {
            if (std::ferror(stdin))
                return fail(QStringLiteral("standard input cannot be read: %1").arg(qt_error_string(errno)));
            break;
        }
    }
    if (bytes.isEmpty())
        return fail(QStringLiteral("standard input is empty: it has no bytes to show"));
    return true;
}
