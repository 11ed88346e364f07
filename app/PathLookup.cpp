// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PathLookup.h"

#include <QDir>
#include <QFileInfo>

// Resolves a path whose letters may be in the wrong case. A path that exists as given is returned
// at once; otherwise each part is looked up in the folder found so far, and a part without a match
// ends the search with an empty text. So "/Data/a.sna" can find "/data/A.SNA".
QString FindPathAnyCase(const QString &path)
{
    // No file has a NUL in its name; the system would read a shorter, other name.
    if (path.isEmpty() || path.contains(QChar(0)))
        return {};
    QString clean = QDir::fromNativeSeparators(path);
    if (QFileInfo::exists(clean))
        return clean;

    const bool absolute = clean.startsWith(QLatin1Char('/'));
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    for (const QString &part : parts) {
        const QString direct = QDir(current).filePath(part);
        // The exact name goes first, so the given spelling wins where both exist. This also
        // handles "..", which the listing below leaves out.
        if (QFileInfo::exists(direct)) {
            current = direct;
            continue;
        }
        const QStringList entries = QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QString match;
        for (const QString &e : entries) {
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                match = e;
                break;
            }
        }
        if (match.isEmpty())
            return {};
        current = QDir(current).filePath(match);
    }
    // Takes off the "./" that comes from starting a relative search at ".".
    if (!absolute && current.startsWith(QLatin1String("./")))
        current = current.mid(2);
    return current;
}
