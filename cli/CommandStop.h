// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a command run ends: an exit code and, on failure, one line for standard error. A run
// stops early by throwing Stop, which the entry point turns into both.

#include <QString>

// Exit codes.
enum ExitCode { ExitOk = 0, ExitFileError = 1, ExitUsage = 2 };

// Why a run stopped: the exit code and the one line for standard error.
struct ExportFailure {
    ExitCode code;
    QString message;
};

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

} // namespace cli
