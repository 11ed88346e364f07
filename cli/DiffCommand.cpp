// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/DiffCommand.h"

#include "cli/CommandInputs.h"
#include "cli/CommandLine.h"
#include "cli/CommandStop.h"
#include "cli/LineOutput.h"
#include "search/ByteDiff.h"
#include "snapshot/SnapshotDocument.h"

namespace cli {
namespace {

// Lists where two inputs differ, as offset and length pairs. Read turns the arguments into this
// struct and refuses bad combinations before any file is opened; Run then loads both inputs,
// passes them to ForEachDiffRun and sends each run to a LineOutput. One FileOptions serves both
// inputs, so --memory and --member apply to A and B alike.
struct DiffOptions {
    QString a;
    QString b;
    qint64 from = 0;
    FileOptions source;
};

DiffOptions Read(const QStringList &args)
{
    DiffOptions o;
    std::vector<Option> options = {
        AnyText(QStringLiteral("--from"),
                [&o](const QString &v) {
                    // Offsets count from 0, so the last one a file of the greatest length can have
                    // is one less than that length.
                    o.from = WholeNumber(QStringLiteral("--from"), v, 0, SnapshotDocument::MaxFileLength - 1);
                }),
    };
    AddFileOptions(options, o.source);
    // One member name for the archives among the two: diff game.zip game.z80 --member game.z80.
    o.source.memberOfArchivesOnly = true;
    // A third file is refused inside this call; too few can only be seen after it.
    const Arguments given = ReadArguments(args, options, 2);
    if (given.files.size() < 2)
        Usage(QStringLiteral("diff needs two files, A and B"));
    o.a = given.files[0];
    o.b = given.files[1];
    // The first read takes standard input to its end, which would leave nothing for the second.
    if (IsStdStream(o.a) && IsStdStream(o.b))
        Usage(QStringLiteral("- (standard input) can be only one of A and B"));
    CheckFileOptions(o.a, o.source);
    CheckFileOptions(o.b, o.source);
    return o;
}

QString NameOf(const QString &file)
{
    return IsStdStream(file) ? QStringLiteral("standard input") : Shown(file);
}

void Run(const CommandRun &run)
{
    const DiffOptions o = Read(run.args);
    // These hold the mappings that a and b may point into, so they have to live until the
    // comparison is done.
    std::shared_ptr<const DocumentSource> keepA, keepB;
    bool archiveA = false, archiveB = false;
    const QByteArray a = InputBytes(o.a, o.source, keepA, &archiveA);
    const QByteArray b = InputBytes(o.b, o.source, keepB, &archiveB);
    // Whether an input is an archive is known only once it has been opened, so this waits for
    // both. One archive is enough.
    if (o.source.member && !archiveA && !archiveB)
        FileError(QStringLiteral("neither %1 nor %2 is an archive; --member names a file inside one")
                      .arg(NameOf(o.a), NameOf(o.b)));
    LineOutput lines(run.out);
    // For "ABCD" against "AXYD" the single run is "1 2"; for 4 bytes against the same 4 and 2 more
    // it is "4 2". The result of add goes back to the walk.
    ForEachDiffRun(reinterpret_cast<const uint8_t *>(a.constData()), a.size(),
                   reinterpret_cast<const uint8_t *>(b.constData()), b.size(), o.from,
                   [&lines](const DiffRun &r) { return lines.add({r.offset, r.length}); });
    lines.finish();
    // Standard output stays empty for scripts; a person is told why.
    if (!lines.any())
        run.warn(o.from > 0 ? QStringLiteral("%1 and %2 are the same from offset %3").arg(NameOf(o.a), NameOf(o.b)).arg(o.from)
                            : QStringLiteral("%1 and %2 are the same").arg(NameOf(o.a), NameOf(o.b)));
}

QString Synopsis()
{
    return QStringLiteral(
        "vyrograph-export diff A B [--from OFFSET] [--memory]\n"
        "                                                     each run of bytes that differ at the same offset, one\n"
        "                                                     \"OFFSET LENGTH\" line each, ascending; bytes past the end\n"
        "                                                     of the shorter file are the last run; nothing (and a\n"
        "                                                     note on standard error) when they are the same\n");
}

} // namespace

Command DiffCommand()
{
    return {QStringLiteral("diff"), true, Synopsis, nullptr, Run};
}

} // namespace cli
