// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/GuessWidthCommand.h"

#include "cli/CommandInputs.h"
#include "cli/CommandLine.h"
#include "cli/CommandStop.h"
#include "search/WidthGuess.h"
#include "snapshot/SnapshotDocument.h"

namespace cli {
namespace {

// Ranks likely sprite widths for a stretch of an input and prints the best few with their scores.
// Read fills a GuessOptions from the arguments, then Run loads the bytes, checks the offset
// against their real length and gives GuessWidths the whole buffer along with the offset and
// length to look at.
struct GuessOptions {
    QString file;
    qint64 offset = 0;
    qint64 length = DefaultGuessLength;
    FileOptions source;
};

GuessOptions Read(const QStringList &args)
{
    GuessOptions o;
    std::vector<Option> options = {
        AnyText(QStringLiteral("--offset"),
                [&o](const QString &v) {
                    o.offset = WholeNumber(QStringLiteral("--offset"), v, 0, SnapshotDocument::MaxFileLength - 1);
                }),
        AnyText(QStringLiteral("--length"),
                [&o](const QString &v) {
                    // The minimum of 2 matches the least number of bytes a guess can be made from,
                    // as the error in Run says.
                    o.length = WholeNumber(QStringLiteral("--length"), v, 2, SnapshotDocument::MaxFileLength);
                }),
    };
    AddFileOptions(options, o.source);
    const Arguments given = ReadArguments(args, options, 1);
    if (given.files.isEmpty())
        Usage(QStringLiteral("guess-width needs a FILE"));
    o.file = given.files.first();
    CheckFileOptions(o.file, o.source);
    return o;
}

void Run(const CommandRun &run)
{
    const GuessOptions o = Read(run.args);
    std::shared_ptr<const DocumentSource> source;
    const QByteArray bytes = InputBytes(o.file, o.source, source);
    // This can be checked only once the input is loaded. An empty input is refused here even with
    // the default offset, since 0 >= 0.
    if (o.offset >= bytes.size())
        Usage(QStringLiteral("--offset must be less than the file's length, %1").arg(bytes.size()));
    const auto guess =
        GuessWidths(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size(), o.offset, o.length);
    // An offset inside the file can still leave too little: offset 9 of a 10-byte input passes the
    // check above but leaves one byte.
    if (guess.empty())
        FileError(QStringLiteral("%1: fewer than 2 bytes from offset %2 to guess a width from")
                      .arg(Shown(o.file))
                      .arg(o.offset));
    QString out;
    // Takes the first three in the order GuessWidths returns them, or fewer if there are fewer. A
    // width of 16 scoring 0.73125 prints as "16 0.731".
    for (size_t i = 0; i < guess.size() && i < 3; ++i)
        out += QStringLiteral("%1 %2\n").arg(guess[i].width).arg(guess[i].score, 0, 'f', 3);
    Print(run.out, out);
}

QString Synopsis()
{
    return QStringLiteral(
        "vyrograph-export guess-width FILE [--offset N] [--length BYTES] [--memory]\n"
        "                                                     up to three likely sprite widths in pixels, best first,\n"
        "                                                     each with its score; --length default 1024\n");
}

} // namespace

Command GuessWidthCommand()
{
    return {QStringLiteral("guess-width"), true, Synopsis, nullptr, Run};
}

} // namespace cli
