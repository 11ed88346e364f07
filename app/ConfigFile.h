// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where VYR.CFG lives, and reading and writing the record there.

#include "app/ConfigRecord.h"

#include <QString>

enum class ConfigLoadResult { Loaded, Absent };

// Reads the record from the file beside the program, or else from the user's
// configuration folder (only from there when the program runs installed). A missing or
// short file (under 526 bytes) leaves the record as it is and gives Absent; fields out of
// range are put back to their defaults.
ConfigLoadResult ReadConfigFile(ConfigRecord &record);

// Writes the record over bytes 0..525 of the file, keeping any later bytes of a
// longer file. Beside the program when that folder is writable, else in the
// user's configuration folder; always there when the program runs installed
// (RunsInstalled). On failure *error names the path and the reason.
bool WriteConfigFile(const ConfigRecord &record, QString *error);

// The file that ReadConfigFile would read (empty when none exists), and where WriteConfigFile writes.
QString ExistingConfigPath();
QString ConfigWritePath();

// The same rules for any settings file kept beside VYR.CFG (Vyrograph.ini): the existing
// file to read (empty when none), and where to write it.
QString ExistingSettingsPath(const QString &name);
QString SettingsWritePath(const QString &name);

// The path beside the program when something other than an ordinary file stands in the
// settings file's place there (a folder, a pipe, a device, or a link to one of them); the
// settings then go to the user's configuration folder. Empty otherwise.
QString BlockedBesideProgram(const QString &name);
