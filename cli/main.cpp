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
// The whole text, or false when standard output did not take it.
bool WriteOut(const QByteArray &bytes)
{
    if (!bytes.isEmpty() && std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()))
        return false;
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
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
    QString out;
    ExportFailure failure{ExitOk, {}};
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    ExitCode code = RunExport(args, out, failure);
    if (!WriteOut(out.toLocal8Bit())) {
        std::fprintf(stderr, "vyrograph-export: standard output could not be written: %s\n", std::strerror(errno));
        return ExitFileError;
    }
    if (code != ExitOk)
        // One line, whatever a name from a file or the command line holds.
        std::fprintf(stderr, "vyrograph-export: %s\n", EscapedForDisplay(failure.message).toLocal8Bit().constData());
    return code;
}
