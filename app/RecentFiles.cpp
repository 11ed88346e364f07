// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RecentFiles.h"

#include "app/ConfigFile.h"
#include "app/Program.h"

#include <QFileInfo>
#include <QSettings>

#include <array>

namespace {
// Keeps the recent list in g_recent and mirrors its names into g_Config.RecentFiles. Loading and
// adding change both and then call the observer; saving writes just the memory-image flags,
// matched by slot and name.
struct Entry {
    QString name;
    QString path;
    bool memoryImage = false;
};
std::array<Entry, RecentFileCount + 1> g_recent; // index 1..4 used
std::function<void()> g_observer;
const QString IniName = QStringLiteral("Vyrograph.ini");

QString memoryImageKey(int i)
{
    return QStringLiteral("MemoryImages/%1").arg(i);
}

void notify()
{
    if (g_observer)
        g_observer();
}
} // namespace

// Real paths are not in the record, so after a load each path is just the stored name.
void LoadRecentFiles()
{
    for (int i = 1; i <= RecentFileCount; ++i) {
        const QString name = g_Config.RecentFiles[i].trimmed();
        g_Config.RecentFiles[i] = name;
        g_recent[i] = {name, name};
    }
    const QString ini = ExistingSettingsPath(IniName);
    if (!ini.isEmpty()) {
        const QSettings settings(ini, QSettings::IniFormat);
        for (int i = 1; i <= RecentFileCount; ++i) {
            const QString stored = settings.value(memoryImageKey(i)).toString();
            const QString &name = g_recent[i].name;
            // A flag counts only if its slot still holds the same name: "a" stored for slot 2 is
            // ignored once slot 2 reads "b".
            g_recent[i].memoryImage =
                !name.isEmpty() && (stored == name || stored == FixedText(name, 100).trimmed());
        }
    }
    notify();
}

void AddRecentFile(const QString &name, const QString &realPath, bool memoryImage)
{
    // Runs from the bottom up; from the top down, entry 1 would be copied into every slot.
    for (int i = RecentFileCount; i >= 2; --i)
        g_recent[i] = g_recent[i - 1];
    g_recent[1] = {name, realPath.isEmpty() ? name : realPath, memoryImage};
    for (int i = 1; i <= RecentFileCount; ++i)
        g_Config.RecentFiles[i] = FixedText(g_recent[i].name, 100);
    notify();
}

QString RecentFileName(int i)
{
    return i >= 1 && i <= RecentFileCount ? g_recent[i].name : QString();
}

QString RecentFilePath(int i)
{
    return i >= 1 && i <= RecentFileCount ? g_recent[i].path : QString();
}

QString RecentFileCaption(int i)
{
    // The name goes in last, so a "%1" inside it stays as it is.
    return QStringLiteral("&%1. %2").arg(i).arg(RecentFileName(i));
}

bool RecentFileIsMemoryImage(int i)
{
    return i >= 1 && i <= RecentFileCount && g_recent[i].memoryImage;
}

void SaveRecentMemoryImages()
{
    bool any = false;
    for (int i = 1; i <= RecentFileCount; ++i)
        any = any || g_recent[i].memoryImage;
    const QString path = SettingsWritePath(IniName);
    // An existing file is still rewritten with no flags set, which clears the old ones.
    if (!any && !QFileInfo::exists(path))
        return; // no file for nothing to keep
    QSettings ini(path, QSettings::IniFormat);
    ini.remove(QStringLiteral("MemoryImages"));
    for (int i = 1; i <= RecentFileCount; ++i)
        if (g_recent[i].memoryImage)
            ini.setValue(memoryImageKey(i), g_Config.RecentFiles[i].trimmed());
    ini.sync();
}

void SetRecentFilesObserver(std::function<void()> observer)
{
    // The new observer is not called here; it first runs at the next load or add.
    g_observer = std::move(observer);
}
