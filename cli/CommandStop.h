// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the commands share while reading their arguments and running: a run stops by throwing
// Stop, which the command's entry point turns into the exit code and the message.

#include "cli/ExportCommand.h"

#include <QString>

namespace cli {

struct Stop {
    ExportFailure failure;
};

[[noreturn]] inline void Usage(const QString &message)
{
    throw Stop{{ExitUsage, message}};
}

[[noreturn]] inline void FileError(const QString &message)
{
    throw Stop{{ExitFileError, message}};
}

// The value of option as a whole number from min to max; else a usage error.
inline qint64 WholeNumber(const QString &option, const QString &value, qint64 min, qint64 max)
{
    bool ok = false;
    const qint64 n = value.trimmed().toLongLong(&ok, 10);
    if (!ok || n < min || n > max)
        Usage(QStringLiteral("%1 must be a whole number from %2 to %3").arg(option).arg(min).arg(max));
    return n;
}

} // namespace cli
