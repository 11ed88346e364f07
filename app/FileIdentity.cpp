// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FileIdentity.h"

#include "app/TextEscape.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

// Identifies a file by the device and inode that stat reports, so different paths to one file
// compare equal. LinkedElsewhere compares the identity taken at opening with what the path leads
// to now. An empty or unreachable path gives an identity with known false.
FileIdentity FileIdentity::Of(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino, true};
}

QString LinkedElsewhere(const QString &path, const FileIdentity &opened)
{
    struct stat st {};
    // lstat examines the link itself, which stat would follow; a path that is no link raises no
    // objection.
    if (!opened.known || ::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return {};
    // A link to nothing gives an unknown identity, which differs from the known one, so it is
    // refused too.
    if (FileIdentity::Of(path) == opened)
        return {}; // opened through this link: its file is the window's
    const QString target = QFileInfo(path).symLinkTarget();
    return QStringLiteral("%1: it is now a link to another file (%2); use Save as to write it")
        .arg(QDir::toNativeSeparators(path), EscapedForDisplay(QDir::toNativeSeparators(target)));
}
