// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ExportCommand.h"

#include "app/Program.h"
#include "cli/CommandInputs.h"
#include "cli/CommandLine.h"
#include "cli/CommandTable.h"
#include "cli/MemoryOption.h"

using namespace cli;

// Looks up the command a command line names in the table from Commands(), runs it, and turns the
// outcome into an exit code. RunExport wraps the inner Run, which answers --help, -h and --version
// itself and hands other names to the command's own run. Commands end early by throwing:
// HelpWanted is answered with ExportUsage's text, while Stop carries its failure up to RunExport.
// The help is built from that same table.
QString ExportUsage()
{
    QString usage;
    QStringList readers; // the commands whose FILE --memory decodes
    for (const Command &c : Commands()) {
        if (c.synopsis)
            usage += c.synopsis();
        if (c.readsFile)
            readers << c.name;
    }
    // A second pass, so that all the synopses stand together before the first command's details.
    for (const Command &c : Commands())
        if (c.details)
            usage += c.details();
    usage += QStringLiteral(
        "\n"
        "FILE - reads standard input and -o - writes standard output (one file; the format is --format's).\n"
        "vyrograph-export --version                           the program's version\n");
    return usage + MemoryOptionUsage(readers) + ArchiveOptionUsage(readers);
}

namespace {
void Run(const QStringList &args, const OutputSink &out, const WarningSink &warn)
{
    try {
        if (args.isEmpty())
            Usage(QStringLiteral("no command given (try --help)"));
        const QString &name = args[0];
        if (name == QLatin1String("--help") || name == QLatin1String("-h"))
            throw HelpWanted{};
        if (name == QLatin1String("--version")) {
            Print(out, QStringLiteral("vyrograph-export %1\n").arg(AppVersion.trimmed()));
            return;
        }
        const Command *command = CommandNamed(name);
        if (!command)
            Usage(QStringLiteral("unknown command %1 (try --help)").arg(name));
        command->run({args, out, warn});
    } catch (const HelpWanted &) {
        // The try block also covers command->run, so a HelpWanted thrown there prints the same
        // text and still ends in ExitOk.
        Print(out, ExportUsage());
    }
}
} // namespace

ExitCode RunExport(const QStringList &args, const OutputSink &out, const WarningSink &warn, ExportFailure &failure)
{
    try {
        Run(args, out, warn);
        return ExitOk;
    } catch (const Stop &stop) {
        failure = stop.failure;
        return stop.failure.code;
    }
}
