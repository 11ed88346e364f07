// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/InfoCommand.h"

#include "animation/AnimationSettings.h"
#include "app/PathLookup.h"
#include "app/TextEscape.h"
#include "cli/CommandInputs.h"
#include "cli/CommandLine.h"
#include "cli/CommandStop.h"
#include "cli/MemoryOption.h"
#include "snapshot/ArchiveMembers.h"
#include "snapshot/SnapshotDocument.h"

#include <QDir>
#include <QFile>

namespace cli {
namespace {

// The 16 fields, one "Name: value" line each.
QString AnimationLines(const AnimationSettings &a)
{
    QString out;
    // A stored NUL or line end would cut a field short or fake another "Name: value" line.
    auto line = [&out](const char *name, const QString &value) {
        out += QStringLiteral("%1: %2\n").arg(QLatin1String(name), EscapedForDisplay(value));
    };
    // Text fields are trimmed before line escapes them, so blanks and line ends at either end
    // vanish, while a line end in the middle is kept and escaped.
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

// Goes through the file twice: AnimationFrom is called only for its refusals and its result is
// dropped, then the record is decoded afresh from the file's bytes, and those values are the ones
// printed.
QString AnimationInfo(const QString &path)
{
    AnimationFrom(path); // refused as the windows refuse it
    QFile f(path);
    AnimationSettings a;
    if (!f.open(QIODevice::ReadOnly) || !a.Decode(f.read(AnimationSettings::Size)))
        FileError(QStringLiteral("%1: cannot be read: %2").arg(Shown(path), f.errorString()));
    return AnimationLines(a);
}

// An .ANM file inside an archive, refused for what the windows refuse in a file.
QString MemberAnimationInfo(const QByteArray &bytes, const QString &shown)
{
    AnimationSettings a;
    // The size is tested first, so Decode sees only a member of exactly the record's length. A
    // longer member is refused, not cut.
    if (bytes.size() != AnimationSettings::Size || !a.Decode(bytes))
        FileError(QStringLiteral("%1 is not an animation file: an animation file is exactly %2 bytes long")
                      .arg(shown)
                      .arg(AnimationSettings::Size));
    // A record can decode well and still hold values that cannot be played; an empty fault means
    // there are none.
    const QString fault = a.StorableFault();
    if (!fault.isEmpty())
        FileError(QStringLiteral("%1 cannot be played: %2").arg(shown, fault));
    return AnimationLines(a);
}

// An archive's members, one "size name" line each, in the archive's order; false for a file
// that is no archive.
bool ListMembers(const QString &path, const OutputSink &out)
{
    const QString real = FindPathAnyCase(path);
    // Not an error here: on false, Run goes on to AnimationInfo, which deals with the path as an
    // .ANM file.
    if (real.isEmpty())
        return false;
    const ArchiveContents contents = ListArchiveFile(real, QDir::toNativeSeparators(path), false);
    // Must come before the ok() test. A file that is no archive has to return false so that Run
    // can try it as an animation, while a damaged archive stops with its own error.
    if (!contents.archive)
        return false;
    if (!contents.ok())
        FileError(contents.error);
    QString lines;
    for (const ArchiveEntry &e : contents.members)
        lines += QStringLiteral("%1 %2\n").arg(e.size).arg(EscapedForDisplay(e.name));
    Print(out, lines);
    // True even for an archive without members, which prints nothing; Run then does not try the
    // archive as an animation.
    return true;
}

// Picks one of four outputs, in this order: the memory image's info for --memory, the fields of an
// animation inside an archive, an archive's member list, and last the fields of a plain .ANM file.
// The first that applies prints and returns.
void Run(const CommandRun &run)
{
    FileOptions file;
    std::vector<Option> options;
    AddFileOptions(options, file);
    const Arguments given = ReadArguments(run.args, options, 1);
    if (given.files.isEmpty())
        Usage(QStringLiteral("info needs ANIM.anm"));
    const QString &path = given.files.first();
    // Tested before the member, so when both are given the member reaches OpenInput within file
    // and the memory info is what gets printed.
    if (file.memory) {
        SnapshotDocument doc;
        OpenInput(path, file, doc);
        Print(run.out, MemoryImageInfo(doc));
        return;
    }
    if (file.member) {
        // Without a value, control falls past the else branch to AnimationInfo, and path itself is
        // read as the animation.
        if (const std::optional<QByteArray> bytes = ArchiveMemberBytes(path, file)) {
            Print(run.out, MemberAnimationInfo(*bytes, QStringLiteral("%1 in %2").arg(*file.member, Shown(path))));
            return;
        }
    } else if (!IsStdStream(path) && ListMembers(path, run.out)) {
        return;
    }
    Print(run.out, AnimationInfo(path));
}

QString Synopsis()
{
    return QStringLiteral(
        "vyrograph-export info ANIM.anm                       the 16 fields of an .ANM file, one \"Name: value\" line each,\n"
        "                                                     in record order, with the record's field names (AnimFile ... UpsideDown)\n"
        "vyrograph-export info ARCHIVE                        the files inside an archive, one \"size name\" line each,\n"
        "                                                     in the archive's order\n");
}

} // namespace

Command InfoCommand()
{
    // No details function: ExportUsage skips the null and prints just the synopsis for this
    // command.
    return {QStringLiteral("info"), true, Synopsis, nullptr, Run};
}

} // namespace cli
