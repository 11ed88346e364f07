// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TextEscape.h"
#include "cli/ExportCommand.h"
#include "cli/InterruptCleanup.h"

#include <QStringList>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {
// One line on standard error, whatever a name from a file or the command line holds.
void Say(const QString &message)
{
    std::fprintf(stderr, "vyrograph-export: %s\n", EscapedForDisplay(message).toLocal8Bit().constData());
}
} // namespace

int main(int argc, char *argv[])
{
    // A write past the file size limit then fails with EFBIG and is reported, instead of
    // ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    WatchInterrupts();
    // No QCoreApplication: nothing here needs an event loop, and the program starts sooner
    // without one. The arguments are decoded as QCoreApplication decodes them.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Standard output is buffered by the C library and flushed at the end: a long listing of
    // matches goes out as it is found.
    const cli::OutputSink out = [](const char *data, qint64 size) {
        return std::fwrite(data, 1, size_t(size), stdout) == size_t(size);
    };
    ExportFailure failure{ExitOk, {}};
    const ExitCode code = RunExport(args, out, Say, failure);
    if (code != ExitOk) {
        Say(failure.message);
        return code;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "vyrograph-export: standard output could not be written: %s\n", std::strerror(errno));
        return ExitFileError;
    }
    return code;
}
