// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which file a path names (device and inode), so a save can tell whether the path a window
// opened has since been turned into a link to some other file.

#include <QString>

#include <sys/types.h>

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool known = false;

    // The file path names, through links; unknown when it names none.
    static FileIdentity Of(const QString &path);
    bool operator==(const FileIdentity &) const = default;
};

// Empty when a save may write through path; otherwise why not: path has become a symbolic
// link to a file other than the one opened (or to none), and the write would land there.
QString LinkedElsewhere(const QString &path, const FileIdentity &opened);
