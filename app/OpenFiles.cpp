// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DialogNames.h"
#include "app/OpenFiles.h"

#include "app/PathLookup.h"
#include "app/Prompter.h"
#include "app/RecentFiles.h"
#include "app/Program.h"

#include <QFileInfo>
#include <QStringList>

// Brings every way of opening a snapshot, whether by dialog, given name, outside paths or
// automatic reopening, to one launcher call. OpenSnapshot and OpenMemoryImage share openFile; it,
// OpenSnapshotsFromOutside and AutoloadRecentFiles all go through launchSnapshot, which looks the
// path up and picks the launcher. The launchers are shared state and must be installed first. The
// result comes back as a bool, which decides whether a file may enter the recent list.
const QString SnapshotOpenFilter = QStringLiteral(
    "Snapshot files (*.SNA,*.Z80,*.SLT,*.SP,*.TAP)|*.SNA;*.Z80;*.SLT;*.SP;*.TAP|Raw files (*.RAW)|*.RAW|All files (*.*)|*.*");
const QString MemoryImageOpenFilter = QStringLiteral(
    "Memory images (*.Z80,*.SZX,*.SNA,*.SP,*.SNP,*.TAP,*.TZX)|*.Z80;*.SZX;*.SNA;*.SP;*.SNP;*.TAP;*.TZX|All files (*.*)|*.*");

namespace {
// Both start empty; until one is set, launchSnapshot reports its files as not opened.
SnapshotLauncher g_snapshotLauncher;
SnapshotLauncher g_memoryImageLauncher;

// The path to open: the name itself, or its match in any case; empty when neither exists.
QString existingPath(const QString &name)
{
    const QString found = FindPathAnyCase(name);
    return found.isEmpty() || !QFileInfo::exists(found) ? QString() : found;
}

void tellNotFound(const QString &names)
{
    MsgBox(names.isEmpty() ? QStringLiteral("File not found!") : QStringLiteral("File not found!\n\n") + names,
           QStringLiteral("Open file"), Prompter::Buttons::Ok, Prompter::Icon::Information);
}

// True when a window opened on the file.
bool launchSnapshot(const QString &full, const QString &title, bool memoryImage = false)
{
    const QString path = existingPath(full);
    if (path.isEmpty()) {
        tellNotFound(QString());
        return false;
    }
    const SnapshotLauncher &launcher = memoryImage ? g_memoryImageLauncher : g_snapshotLauncher;
    // Only a missing file is told to the user here; an empty launcher or one that returns false
    // just gives false.
    return launcher && launcher(path, title);
}

void openFile(const QString &name, bool memoryImage)
{
    QString full;
    QString title;
    // Kept for the end, where it decides about the recent list: a name passed in by the caller is
    // opened without being added.
    const bool fromDialog = name.isEmpty();
    if (fromDialog) {
        full = memoryImage
                   ? AskOpenDialogName(QStringLiteral("Open memory image..."), MemoryImageOpenFilter, QString())
                   : AskOpenDialogName(QStringLiteral("Open snapshot file..."), SnapshotOpenFilter, QString());
        title = QFileInfo(full).fileName();
    } else {
        full = name;
        title = FileTitleOf(name);
    }
    // A blank name, from the dialog or from the caller, ends here without a message.
    if (full.trimmed().isEmpty())
        return;
    // Only a file that opened goes on the list: a folder or a damaged file would push a
    // good entry off it.
    if (launchSnapshot(full.trimmed(), title, memoryImage) && fromDialog)
        AddRecentFile(full.trimmed().toLower(), full.trimmed(), memoryImage);
}
} // namespace

void SetSnapshotLauncher(SnapshotLauncher launcher)
{
    g_snapshotLauncher = std::move(launcher);
}

void SetMemoryImageLauncher(SnapshotLauncher launcher)
{
    g_memoryImageLauncher = std::move(launcher);
}

void OpenSnapshot(const QString &name)
{
    openFile(name, false);
}

void OpenMemoryImage(const QString &name)
{
    openFile(name, true);
}

void OpenSnapshotsFromOutside(const QStringList &paths)
{
    QStringList missing;
    for (const QString &path : paths) {
        if (path.trimmed().isEmpty())
            continue;
        // The path is made absolute so that the recent entry does not depend on the working
        // directory.
        const QString full = QFileInfo(path).absoluteFilePath();
        // Missing names are sorted out before launchSnapshot, which would show a separate message
        // for each.
        if (existingPath(full).isEmpty()) {
            missing << full;
            continue;
        }
        if (launchSnapshot(full, QFileInfo(full).fileName()))
            AddRecentFile(full.toLower(), full);
    }
    if (!missing.isEmpty())
        tellNotFound(missing.join(QLatin1Char('\n')));
}

void AutoloadRecentFiles()
{
    if (g_Config.AutoloadFiles == 0)
        return;
    QStringList opened; // a file that fills two entries opens once
    for (int i = RecentFileCount; i >= 1; --i) {
        const QString path = existingPath(RecentFilePath(i));
        // The comparison uses the path found, so two entries that differ only in case but lead to
        // the same file count as one.
        if (path.isEmpty() || opened.contains(path))
            continue;
        // Noted before the launch, so a file that fails to open is not tried again through a
        // second entry.
        opened << path;
        launchSnapshot(path, FileTitleOf(RecentFileName(i)), RecentFileIsMemoryImage(i));
    }
}
