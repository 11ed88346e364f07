// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FullRecentNames.h"

#include "app/ConfigFile.h"

#include <QFileInfo>
#include <QSettings>

namespace {
// Saves recent names that the configuration record cannot give back intact, and restores them on
// reading. The writer encodes and decodes the record to learn what each field will read as, and
// stores that beside the whole name; the reader replaces a field only if it still equals the
// stored form. Both work on entries 1 to 4 and leave index 0 alone.
const QString IniName = QStringLiteral("Vyrograph.ini");

QString key(int i, const char *what)
{
    return QStringLiteral("RecentFiles/%1/%2").arg(i).arg(QLatin1String(what));
}

bool beyondLatin1(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() > 0xFF)
            return true;
    return false;
}
} // namespace

void WriteFullRecentNames(const ConfigRecord &record, const std::array<QString, 5> &fullNames)
{
    ConfigRecord back;
    back.Decode(record.Encode());
    std::array<bool, 5> keep{};
    bool any = false;
    for (int i = 1; i <= 4; ++i) {
        const QString full = fullNames[size_t(i)].trimmed();
        // Both conditions count: a name that the round trip cut, but whose characters all lie
        // within U+00FF, is not kept.
        keep[size_t(i)] = !full.isEmpty() && beyondLatin1(full) && back.RecentFiles[size_t(i)].trimmed() != full;
        any = any || keep[size_t(i)];
    }
    const QString path = SettingsWritePath(IniName);
    if (!any && !QFileInfo::exists(path))
        return; // no file for nothing to keep
    QSettings ini(path, QSettings::IniFormat);
    // Old entries go even when no name is kept now, so an outdated one cannot match a field later.
    ini.remove(QStringLiteral("RecentFiles"));
    for (int i = 1; i <= 4; ++i) {
        if (!keep[size_t(i)])
            continue;
        ini.setValue(key(i, "Name"), fullNames[size_t(i)].trimmed());
        ini.setValue(key(i, "Stored"), back.RecentFiles[size_t(i)].trimmed());
    }
    ini.sync();
}

void ReadFullRecentNames(ConfigRecord &record)
{
    const QString path = ExistingSettingsPath(IniName);
    if (path.isEmpty())
        return;
    const QSettings ini(path, QSettings::IniFormat);
    for (int i = 1; i <= 4; ++i) {
        const QString name = ini.value(key(i, "Name")).toString();
        // Without the contains test, a missing Stored key would read as empty and match a blank
        // field.
        if (!name.isEmpty() && ini.contains(key(i, "Stored"))
            && record.RecentFiles[size_t(i)].trimmed() == ini.value(key(i, "Stored")).toString())
            record.RecentFiles[size_t(i)] = name;
    }
}
