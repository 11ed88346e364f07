// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ConfigFile.h"

#include "app/PathLookup.h"
#include "app/ProgramFolders.h"
#include "app/SafeFile.h"
#include "app/Program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString besideProgram(const QString &name)
{
    return QDir(ProgramDir()).filePath(name);
}

QString userConfigPath(const QString &name)
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return dir.isEmpty() ? QString() : QDir(dir).filePath(name);
}

QString userConfigPath()
{
    return userConfigPath(QStringLiteral("VYR.CFG"));
}

bool folderWritable(const QString &dir)
{
    const QFileInfo info(dir);
    return info.isDir() && info.isWritable();
}

// The folder exists, or the nearest part of its path that exists is a folder that takes new ones.
bool folderCanBeMade(const QString &dir)
{
    QString p = QDir::cleanPath(dir);
    while (!QFileInfo::exists(p) && !QFileInfo(p).isSymLink()) {
        const QString up = QFileInfo(p).absolutePath();
        if (up == p)
            return false;
        p = up;
    }
    return folderWritable(p);
}
} // namespace

QString ExistingSettingsPath(const QString &name)
{
    const QString user = userConfigPath(name);
    const bool inUserFolder = !user.isEmpty() && QFileInfo(user).isFile();
    if (RunsInstalled())
        return inUserFolder ? user : QString();
    const QString beside = FindPathAnyCase(besideProgram(name));
    if (!beside.isEmpty() && QFileInfo(beside).isFile())
        return beside;
    return inUserFolder ? user : QString();
}

QString SettingsWritePath(const QString &name)
{
    const QString user = userConfigPath(name);
    if (RunsInstalled() && !user.isEmpty())
        return user;
    const QString beside = FindPathAnyCase(besideProgram(name));
    if (!beside.isEmpty() && QFileInfo(beside).isFile())
        return beside;
    // A folder, pipe or link in the file's place would fail every write there; the user's
    // folder is taken instead when it is there or can be made.
    const bool blocked = !BlockedBesideProgram(name).isEmpty() && !user.isEmpty()
                         && folderCanBeMade(QFileInfo(user).absolutePath());
    if (!blocked && folderWritable(ProgramDir()))
        return besideProgram(name);
    return user.isEmpty() ? besideProgram(name) : user;
}

QString BlockedBesideProgram(const QString &name)
{
    if (RunsInstalled())
        return {};
    // A link to nothing is not in the way: the save creates the file it names.
    const QString beside = FindPathAnyCase(besideProgram(name));
    const QFileInfo info(beside);
    if (beside.isEmpty() || !info.exists() || info.isFile())
        return {};
    return beside;
}

QString ExistingConfigPath()
{
    return ExistingSettingsPath(QStringLiteral("VYR.CFG"));
}

QString ConfigWritePath()
{
    return SettingsWritePath(QStringLiteral("VYR.CFG"));
}

ConfigLoadResult ReadConfigFile(ConfigRecord &record)
{
    const QString path = ExistingConfigPath();
    if (path.isEmpty())
        return ConfigLoadResult::Absent;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return ConfigLoadResult::Absent;
    const QByteArray bytes = f.read(ConfigRecord::Size);
    if (!record.Decode(bytes))
        return ConfigLoadResult::Absent;
    record.Sanitise();
    return ConfigLoadResult::Loaded;
}

bool WriteConfigFile(const ConfigRecord &record, QString *error)
{
    const QString path = ConfigWritePath();
    if (path == userConfigPath())
        QDir().mkpath(QFileInfo(path).absolutePath());

    SafeFileWriter out(path);
    if (!out.open() || !out.write(record.Encode())) {
        if (error)
            *error = out.errorString();
        return false;
    }
    // Bytes after the record belong to whoever put them there: copy them over in pieces,
    // so a large tail is neither held in memory nor cut short.
    QFile old(path);
    if (old.exists() && old.size() > ConfigRecord::Size && old.open(QIODevice::ReadOnly)
        && old.seek(ConfigRecord::Size)) {
        QByteArray chunk;
        while (!(chunk = old.read(1 << 20)).isEmpty()) {
            if (!out.write(chunk)) {
                if (error)
                    *error = out.errorString();
                return false;
            }
        }
        if (old.error() != QFileDevice::NoError || old.pos() != old.size()) {
            out.cancel();
            if (error)
                *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), old.errorString());
            return false;
        }
    }
    if (!out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}
