// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/InfoCommand.h"

#include "animation/AnimationSettings.h"
#include "app/TextEscape.h"
#include "cli/CommandInputs.h"
#include "cli/CommandLine.h"
#include "cli/CommandStop.h"
#include "cli/MemoryOption.h"

#include <QFile>

namespace cli {
namespace {

QString AnimationInfo(const QString &path)
{
    AnimationFrom(path); // refused as the windows refuse it
    QFile f(path);
    AnimationSettings a;
    if (!f.open(QIODevice::ReadOnly) || !a.Decode(f.read(AnimationSettings::Size)))
        FileError(QStringLiteral("%1: cannot be read: %2").arg(Shown(path), f.errorString()));
    QString out;
    // A stored NUL or line end would cut a field short or fake another "Name: value" line.
    auto line = [&out](const char *name, const QString &value) {
        out += QStringLiteral("%1: %2\n").arg(QLatin1String(name), EscapedForDisplay(value));
    };
    line("AnimFile", a.AnimFile.trimmed());
    line("SnapshotFile", a.SnapshotFile.trimmed());
    line("Title", a.Title.trimmed());
    line("Width", QString::number(a.Width));
    line("Lines", QString::number(a.Lines));
    line("Zoom", QString::number(a.Zoom));
    line("Offset", QString::number(a.Offset));
    line("Frames", QString::number(a.Frames));
    line("Step", QString::number(a.Step));
    line("Pause", QString::number(a.Pause));
    line("RepeatType", QString::number(a.RepeatType));
    line("SnapshotLength", QString::number(a.SnapshotLength));
    line("Attribute", QString::number(a.Attribute));
    line("Notes", a.Notes.trimmed());
    line("Mode", QString::number(a.Mode));
    line("UpsideDown", QString::number(a.UpsideDown));
    return out;
}

void Run(const CommandRun &run)
{
    FileOptions file;
    std::vector<Option> options;
    AddFileOptions(options, file);
    const Arguments given = ReadArguments(run.args, options, 1);
    if (given.files.isEmpty())
        Usage(QStringLiteral("info needs ANIM.anm"));
    const QString &path = given.files.first();
    if (!file.memory) {
        Print(run.out, AnimationInfo(path));
        return;
    }
    QString out, error;
    if (!MemoryImageInfo(path, out, &error))
        FileError(error);
    Print(run.out, out);
}

QString Synopsis()
{
    return QStringLiteral(
        "vyrograph-export info ANIM.anm                       the 16 fields of an .ANM file, one \"Name: value\" line each,\n"
        "                                                     in record order, with the record's field names (AnimFile ... UpsideDown)\n");
}

} // namespace

Command InfoCommand()
{
    return {QStringLiteral("info"), true, Synopsis, nullptr, Run};
}

} // namespace cli
