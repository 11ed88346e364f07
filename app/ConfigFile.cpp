#include "app/ConfigFile.h"

#include "app/PathLookup.h"
#include "app/ProgramFolders.h"
#include "app/SafeFile.h"
#include "app/vyr_main.h"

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
    if (folderWritable(ProgramDir()))
        return besideProgram(name);
    return user.isEmpty() ? besideProgram(name) : user;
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
