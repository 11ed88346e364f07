// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Choosing snapshot files and handing them to new windows (the frame opens animations
// itself). The windows
// themselves are made by launchers that the main frame installs, so this logic links
// and is tested without a display.

#include <QString>
#include <QStringList>
#include <functional>

extern const QString SnapshotOpenFilter;  // the open dialog's snapshot filter
extern const QString MemoryImageOpenFilter; // the open dialog's snapshot and tape filter

// Makes a new snapshot window and calls its Launch(full, title); true when the file opened.
using SnapshotLauncher = std::function<bool(const QString &full, const QString &title)>;
void SetSnapshotLauncher(SnapshotLauncher launcher);
// Makes a new snapshot window and opens the file in it as a memory image.
void SetMemoryImageLauncher(SnapshotLauncher launcher);

// Opens a snapshot file in a new window; an empty name asks for the file first, and only
// a name chosen in the dialog enters the recent files, once it has opened. A name that does not exist as
// given is looked up whatever its case; when that fails too the user is told and no
// window is made.
void OpenSnapshot(const QString &name);

// As OpenSnapshot, but the window holds the memory the snapshot or tape decodes to.
void OpenMemoryImage(const QString &name);
// Opens files named from outside the program (the command line, a drop on the main
// window) as if each had been chosen in the Open dialog: each that opens enters the recent
// files. The names that do not exist are told in one message that lists them.
void OpenSnapshotsFromOutside(const QStringList &paths);

// The "Autoload last used files" preference: reopens the recent files that still
// exist, oldest first and each once, without changing the list.
void AutoloadRecentFiles();
