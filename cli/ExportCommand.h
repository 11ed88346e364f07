// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// vyrograph-export: the command line over the code the windows use. Each command renders,
// walks and writes through the same functions as the windows, so its files are the files the
// windows write. This is the entry: it finds the command in the table and runs it.

#include "cli/CommandOutputs.h"
#include "cli/CommandStop.h"

#include <QString>
#include <QStringList>

// The interface, as --help prints it.
QString ExportUsage();

// Runs the command line (without the program name). Standard output (--help, info, find, ...)
// goes to out as it is made, warnings to warn; failure is filled on any error.
ExitCode RunExport(const QStringList &args, const cli::OutputSink &out, const cli::WarningSink &warn,
                   ExportFailure &failure);
