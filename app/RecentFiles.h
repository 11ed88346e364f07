// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four most recent snapshot files, newest first, as the foot of the File menu shows
// them. Each entry keeps the name as shown and stored (lower-cased by the callers) and the
// real path it was opened or saved under, so a file whose path has capitals opens again.

#include <QString>
#include <functional>

constexpr int RecentFileCount = 4;

// Fills the list from ConfigRecord.RecentFiles at start-up, blanks removed.
void LoadRecentFiles();

// Puts a name at the top of the list; the fourth entry drops off. No search for
// duplicates: a file opened twice fills two entries. The list is copied into
// ConfigRecord.RecentFiles, cut to 100 characters.
void AddRecentFile(const QString &name, const QString &realPath = QString(), bool memoryImage = false);

// Entry i (1..4): the name as shown ("tag"), the path to open, the menu caption "&i. name".
QString RecentFileName(int i);
QString RecentFilePath(int i);
QString RecentFileCaption(int i);
// True when entry i was opened or saved as a memory image, so it opens as one again.
bool RecentFileIsMemoryImage(int i);
// VYR.CFG's fields hold names only: which entries are memory images is kept in Vyrograph.ini,
// each with its field as stored, so a record written since by another program is not overruled.
// LoadRecentFiles reads it back.
void SaveRecentMemoryImages();

// Called after every change of the list; the main frame mirrors it into its menu items.
void SetRecentFilesObserver(std::function<void()> observer);
