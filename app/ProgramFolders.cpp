// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramFolders.h"

#include "app/PathLookup.h"
#include "app/Program.h"

#include <QDir>
#include <QFileInfo>

// The build passes the path from the installed bin folder to the data folder, so an
// install under any prefix (or moved whole) finds its data.
#ifndef VYR_DATA_FROM_BIN
#define VYR_DATA_FROM_BIN "../share/vyrograph"
#endif

namespace {
bool HelpFileIn(const QString &dir)
{
    const QString path = FindPathAnyCase(QDir(dir).filePath(QStringLiteral("VYRHELP.DAT")));
    return !path.isEmpty() && QFileInfo(path).isFile();
}
} // namespace

QString InstalledDataDir()
{
    return QDir::cleanPath(QDir(ProgramDir()).filePath(QStringLiteral(VYR_DATA_FROM_BIN)));
}

bool RunsInstalled()
{
    return !HelpFileIn(ProgramDir()) && HelpFileIn(InstalledDataDir());
}

QString HelpFileDir()
{
    return RunsInstalled() ? InstalledDataDir() : ProgramDir();
}
