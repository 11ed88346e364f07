// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// vyrograph-export run as a program, the way a script runs it: arguments, a working folder and
// standard input in; the exit code and both outputs back.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace ExportProgram {

struct Run {
    int code = -1; // -1: it did not start, did not finish in time, or crashed
    QString out;   // standard output as text
    QByteArray bytes; // standard output as it came
    QString err;
};

inline Run Export(const QStringList &args, const QString &workDir = QString(), const QByteArray &input = QByteArray())
{
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(qEnvironmentVariable("VYR_EXPORT_EXE"), args);
    if (!p.waitForStarted(60000))
        return {};
    p.write(input);
    p.closeWriteChannel();
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.bytes = p.readAllStandardOutput();
    r.out = QString::fromLocal8Bit(r.bytes);
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

} // namespace ExportProgram
