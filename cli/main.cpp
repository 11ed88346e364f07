#include "cli/ExportCommand.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString out;
    ExportFailure failure{ExitOk, {}};
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const ExitCode code = RunExport(args, out, failure);
    if (!out.isEmpty())
        std::fputs(out.toLocal8Bit().constData(), stdout);
    if (code != ExitOk)
        std::fprintf(stderr, "vyrograph-export: %s\n", failure.message.toLocal8Bit().constData());
    return code;
}
