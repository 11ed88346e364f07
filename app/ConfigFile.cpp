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
QString besideProgram()
{
    return QDir(ProgramDir()).filePath(QStringLiteral("VYR.CFG"));
}

QString userConfigPath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("VYR.CFG"));
}

bool folderWritable(const QString &dir)
{
    const QFileInfo info(dir);
    return info.isDir() && info.isWritable();
}
} // namespace

QString ExistingConfigPath()
{
    if (RunsInstalled()) {
        const QString user = userConfigPath();
        return !user.isEmpty() && QFileInfo(user).isFile() ? user : QString();
    }
    const QString beside = FindPathAnyCase(besideProgram());
    if (!beside.isEmpty() && QFileInfo(beside).isFile())
        return beside;
    const QString user = userConfigPath();
    if (!user.isEmpty() && QFileInfo(user).isFile())
        return user;
    return {};
}

QString ConfigWritePath()
{
    if (RunsInstalled() && !userConfigPath().isEmpty())
        return userConfigPath();
    const QString beside = FindPathAnyCase(besideProgram());
    if (!beside.isEmpty() && QFileInfo(beside).isFile())
        return beside;
    if (folderWritable(ProgramDir()))
        return besideProgram();
    const QString user = userConfigPath();
    return user.isEmpty() ? besideProgram() : user;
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
