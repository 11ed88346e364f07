// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// vyrograph-export find and guess-width: the memory search and the width guess of the
// windows, for scripts.

#include "cli/ExportCommand.h"

#include <QString>
#include <QStringList>

// Whether args (without the program name) name one of these commands.
bool IsFindCommand(const QStringList &args);

// Their lines of --help.
QString FindCommandsUsage();

// Runs find or guess-width; their output goes to out, a failure to *failure.
ExitCode RunFindCommand(const QStringList &args, QString &out, ExportFailure &failure);
