// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// vyrograph-export: the command line over the code the windows use. Each subcommand
// renders, walks and writes through the same functions as the windows, so its files are
// the files the windows write.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Exit codes.
enum ExitCode { ExitOk = 0, ExitFileError = 1, ExitUsage = 2 };

// Why a run stopped: the exit code and the one line for standard error.
struct ExportFailure {
    ExitCode code;
    QString message;
};

// The interface, as --help prints it.
QString ExportUsage();

// Runs the command line (without the program name). Standard output receives --help and
// info; *failure is filled on any error.
ExitCode RunExport(const QStringList &args, QString &out, ExportFailure &failure);

// FILE "-": all of standard input, with the limits a file has; false with *error the one-line
// reason (also for no bytes at all).
bool ReadStandardInput(QByteArray &bytes, QString *error);
