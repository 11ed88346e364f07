// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ExtraSettings.h"

#include "app/ConfigFile.h"
#include "renderer/vyrLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

// Moves settings between an ExtraSettings object and Vyrograph.ini, and keeps a list of animation
// paths in the same file. Reading resets the object, then takes over only values that parse and
// lie in range; writing replaces the keys it owns and reports success after a sync. Views are
// listed newest first, so RememberView inserts at the front while KeepOnly and the writer cut at
// the back. The animation functions bypass the object and open the file afresh on each call.
ExtraSettings g_Settings;

namespace {
const QString IniName = QStringLiteral("Vyrograph.ini");
constexpr int MaxViews = 4; // one per recent file

// A whole number within [low, high] from the file, or nothing.
std::optional<int64_t> number(const QSettings &ini, const QString &key, int64_t low, int64_t high)
{
    bool ok = false;
    const qlonglong v = ini.value(key).toString().trimmed().toLongLong(&ok);
    // A missing key reads as an empty text, which does not parse, so absent, malformed and
    // out-of-range values all give nothing. With limits 0 and 1, a stored 2 is refused rather than
    // taken as true.
    if (!ok || v < low || v > high)
        return std::nullopt;
    return v;
}

// Makes names comparable: " Game.SNA" and "game.sna" get the same key and so share one view.
QString key(const QString &name) { return name.trimmed().toLower(); }

const QString MemoryAnimations = QStringLiteral("MemoryAnimations");

// One spelling per file: the real path when it exists, else the absolute one.
QString animationKey(const QString &path)
{
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist; used as a key, that would make
    // all missing files look like one.
    return real.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : real;
}

QStringList memoryAnimations(QSettings &ini)
{
    QStringList paths;
    // The array position is state inside ini: setArrayIndex must come before each value, and
    // endArray before other keys are used.
    const int count = ini.beginReadArray(MemoryAnimations);
    for (int i = 0; i < count; ++i) {
        ini.setArrayIndex(i);
        const QString path = ini.value(QStringLiteral("Path")).toString();
        if (!path.isEmpty())
            paths << path;
    }
    ini.endArray();
    return paths;
}
} // namespace

bool IsMemoryAnimation(const QString &anmPath, const QString &iniPath)
{
    const QString path = iniPath.isEmpty() ? ExistingSettingsPath(IniName) : iniPath;
    if (path.isEmpty() || anmPath.trimmed().isEmpty())
        return false;
    QSettings ini(path, QSettings::IniFormat);
    // The name goes through the same animationKey as the stored entries, so a relative path or a
    // link finds the entry of its file.
    return ini.status() == QSettings::NoError && memoryAnimations(ini).contains(animationKey(anmPath));
}

bool RememberMemoryAnimation(const QString &anmPath, bool memory)
{
    const QString path = SettingsWritePath(IniName);
    const QString own = animationKey(anmPath);
    // With no file there is no entry to drop, and opening one just to remove nothing is avoided.
    if (!memory && !QFileInfo::exists(path))
        return true;
    QSettings ini(path, QSettings::IniFormat);
    QStringList kept;
    // The file's own path is left out here and put back in front only when memory is set, so one
    // pass serves adding and dropping, and adding twice leaves one entry. With A and B stored and
    // both present, adding B gives B, A.
    for (const QString &p : memoryAnimations(ini))
        if (p != own && QFileInfo::exists(p) && !kept.contains(p))
            kept << p;
    if (memory)
        kept.prepend(own);
    // The old array goes first; otherwise a shorter list would leave elements behind at the higher
    // indexes, and an empty one would change nothing.
    ini.remove(MemoryAnimations);
    if (!kept.isEmpty()) {
        ini.beginWriteArray(MemoryAnimations, int(kept.size()));
        for (int i = 0; i < kept.size(); ++i) {
            ini.setArrayIndex(i);
            ini.setValue(QStringLiteral("Path"), kept[i]);
        }
        ini.endArray();
    }
    ini.sync();
    // The status is asked after sync, because that is when the changes are written and an error
    // can show.
    return ini.status() == QSettings::NoError;
}

std::optional<RememberedView> ExtraSettings::ViewOf(const QString &name) const
{
    // The first match wins, which is the newest entry, since RememberView inserts at the front.
    for (const Entry &e : views)
        if (key(e.name) == key(name))
            return e.view;
    return std::nullopt;
}

void ExtraSettings::RememberView(const QString &name, const RememberedView &view)
{
    // A blank name has an empty key, which unrelated nameless views would share.
    if (key(name).isEmpty())
        return;
    // The older view of the same name goes before the new one is inserted, so a name holds one
    // place and moves to the front when used again.
    views.erase(std::remove_if(views.begin(), views.end(), [&](const Entry &e) { return key(e.name) == key(name); }),
                views.end());
    // The length is not limited here; KeepOnly and WriteExtraSettings apply MaxViews.
    views.insert(views.begin(), Entry{name.trimmed(), view});
}

void ExtraSettings::KeepOnly(const QStringList &names)
{
    QStringList keys;
    for (const QString &n : names)
        keys << key(n);
    // Filtering comes before the cut, so unlisted names do not use up places: of five views with
    // one unlisted, the other four all stay.
    views.erase(std::remove_if(views.begin(), views.end(), [&](const Entry &e) { return !keys.contains(key(e.name)); }),
                views.end());
    // Without this test, resize would pad a shorter list with default entries.
    if (views.size() > size_t(MaxViews))
        views.resize(MaxViews);
}

void ReadExtraSettings(ExtraSettings &settings)
{
    // The reset comes before any return, so a missing or unreadable file gives the defaults and
    // not the values held before.
    settings = ExtraSettings();
    const QString path = ExistingSettingsPath(IniName);
    if (path.isEmpty())
        return;
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return;
    settings.grid = number(ini, QStringLiteral("View/Grid"), 0, 1).value_or(0) == 1;
    const auto x = number(ini, QStringLiteral("MainWindow/Left"), -100000, 100000);
    const auto y = number(ini, QStringLiteral("MainWindow/Top"), -100000, 100000);
    const auto w = number(ini, QStringLiteral("MainWindow/Width"), 100, 100000);
    const auto h = number(ini, QStringLiteral("MainWindow/Height"), 100, 100000);
    // The four numbers count only together: if one is missing or out of range, the rectangle stays
    // empty.
    if (x && y && w && h)
        settings.mainWindow = QRect(int(*x), int(*y), int(*w), int(*h));
    settings.mainMaximised = number(ini, QStringLiteral("MainWindow/Maximised"), 0, 1).value_or(0) == 1;
    // Elements skipped below still count towards this limit, so a damaged entry makes the list
    // shorter and is not replaced by a fifth one.
    const int count = std::min(ini.beginReadArray(QStringLiteral("LastViews")), MaxViews);
    for (int i = 0; i < count; ++i) {
        ini.setArrayIndex(i);
        const QString name = ini.value(QStringLiteral("Name")).toString().trimmed();
        // The upper limit keeps the later cast to int32_t from changing the value.
        const auto offset = number(ini, QStringLiteral("Offset"), 0, INT32_MAX);
        // What the window's spinners and boxes allow; a view out of it is left for the defaults.
        const auto width = number(ini, QStringLiteral("Width"), vyr::SpinnerWidths.min, vyr::SpinnerWidths.max);
        const auto lines = number(ini, QStringLiteral("Lines"), vyr::SpinnerLines.min, vyr::SpinnerLines.max);
        const auto columns = number(ini, QStringLiteral("Columns"), vyr::ViewColumns.min, vyr::ViewColumns.max);
        const auto mode = number(ini, QStringLiteral("Mode"), 0, vyr::ModeCount - 1);
        const auto zoom = number(ini, QStringLiteral("Zoom"), vyr::ZoomIndices.min, vyr::ZoomIndices.max);
        const auto attribute = number(ini, QStringLiteral("Attribute"), 0, 255);
        const auto memory = number(ini, QStringLiteral("MemoryImage"), 0, 1);
        // Absent from files written before screen colours: the window's one attribute.
        const bool colours = number(ini, QStringLiteral("ScreenColours"), 0, 1).value_or(0) == 1;
        // One bad field drops the whole view, so no view mixes stored values with defaults. A
        // width must pass IsSpinnerWidth as well as the range.
        if (name.isEmpty() || !offset || !width || !vyr::IsSpinnerWidth(*width) || !lines || !columns || !mode || !zoom
            || !attribute || !memory)
            continue;
        settings.views.push_back({name, RememberedView{int32_t(*offset), int16_t(*width), int16_t(*lines),
                                                       int16_t(*columns), int16_t(*mode), int16_t(*zoom),
                                                       int16_t(*attribute), *memory == 1, colours}});
    }
    ini.endArray();
}

bool WriteExtraSettings(const ExtraSettings &settings)
{
    const QString path = SettingsWritePath(IniName);
    // A file that exists is written even for default settings, or its old values would come back
    // at the next read.
    if (settings.IsDefault() && !QFileInfo::exists(path))
        return true;
    QSettings ini(path, QSettings::IniFormat);
    ini.setValue(QStringLiteral("View/Grid"), settings.grid ? 1 : 0);
    // Removing the group first means that an empty rectangle leaves no old place in the file. The
    // maximised flag is written only along with a rectangle.
    ini.remove(QStringLiteral("MainWindow"));
    if (!settings.mainWindow.isEmpty()) {
        ini.setValue(QStringLiteral("MainWindow/Left"), settings.mainWindow.x());
        ini.setValue(QStringLiteral("MainWindow/Top"), settings.mainWindow.y());
        ini.setValue(QStringLiteral("MainWindow/Width"), settings.mainWindow.width());
        ini.setValue(QStringLiteral("MainWindow/Height"), settings.mainWindow.height());
        ini.setValue(QStringLiteral("MainWindow/Maximised"), settings.mainMaximised ? 1 : 0);
    }
    // Clears the elements of a longer earlier list before the new one is written.
    ini.remove(QStringLiteral("LastViews"));
    ini.beginWriteArray(QStringLiteral("LastViews"), int(std::min(settings.views.size(), size_t(MaxViews))));
    for (size_t i = 0; i < settings.views.size() && i < size_t(MaxViews); ++i) {
        const ExtraSettings::Entry &e = settings.views[i];
        ini.setArrayIndex(int(i));
        ini.setValue(QStringLiteral("Name"), e.name);
        ini.setValue(QStringLiteral("Offset"), e.view.offset);
        ini.setValue(QStringLiteral("Width"), e.view.width);
        ini.setValue(QStringLiteral("Lines"), e.view.lines);
        ini.setValue(QStringLiteral("Columns"), e.view.columns);
        ini.setValue(QStringLiteral("Mode"), e.view.mode);
        ini.setValue(QStringLiteral("Zoom"), e.view.zoom);
        ini.setValue(QStringLiteral("Attribute"), e.view.attribute);
        ini.setValue(QStringLiteral("MemoryImage"), e.view.memoryImage ? 1 : 0);
        ini.setValue(QStringLiteral("ScreenColours"), e.view.screenColours ? 1 : 0);
    }
    ini.endArray();
    ini.sync();
    return ini.status() == QSettings::NoError;
}
