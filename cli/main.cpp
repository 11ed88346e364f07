#include "cli/ExportCommand.h"
#include "cli/InterruptCleanup.h"

#include <QCoreApplication>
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
    QCoreApplication app(argc, argv);
    QString out;
    ExportFailure failure{ExitOk, {}};
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    ExitCode code = RunExport(args, out, failure);
    if (!WriteOut(out.toLocal8Bit())) {
        std::fprintf(stderr, "vyrograph-export: standard output could not be written: %s\n", std::strerror(errno));
        return ExitFileError;
    }
    if (code != ExitOk)
        std::fprintf(stderr, "vyrograph-export: %s\n", failure.message.toLocal8Bit().constData());
    return code;
}
