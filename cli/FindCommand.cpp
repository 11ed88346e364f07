// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FindCommand.h"

#include "cli/CommandInputs.h"
#include "cli/CommandLine.h"
#include "cli/CommandStop.h"
#include "cli/LineOutput.h"
#include "search/MemorySearch.h"
#include "search/SearchPattern.h"
#include "snapshot/SnapshotDocument.h"

#include <optional>

namespace cli {
namespace {

// Searches an input for a byte pattern and prints the offsets where it matches. Read turns the
// arguments into a FindOptions, PatternOf builds the pattern from whichever of hex or text was
// given, and Run loads the bytes and passes each offset from FindAll to a LineOutput. The pattern
// is built before InputBytes is called, so a malformed one is refused without loading the input.
struct FindOptions {
    QString file;
    std::optional<QString> hex;
    std::optional<QString> text;
    qint64 from = 0;
    FileOptions source;
};

FindOptions Read(const QStringList &args)
{
    FindOptions o;
    // A pattern may start with "-", but not be one of the options.
    std::vector<Option> options = {
        AnyText(QStringLiteral("--hex"), [&o](const QString &v) { o.hex = v; }),
        AnyText(QStringLiteral("--text"), [&o](const QString &v) { o.text = v; }),
        AnyText(QStringLiteral("--from"),
                [&o](const QString &v) {
                    // The bound is the last offset the largest allowed file could have, since
                    // offsets count from 0.
                    o.from = WholeNumber(QStringLiteral("--from"), v, 0, SnapshotDocument::MaxFileLength - 1);
                }),
    };
    AddFileOptions(options, o.source);
    const Arguments given = ReadArguments(args, options, 1);
    if (given.files.isEmpty())
        Usage(QStringLiteral("find needs a FILE"));
    o.file = given.files.first();
    // Equal means both were given or neither was. Refusing both cases lets PatternOf take a
    // missing hex as proof that text is set.
    if (o.hex.has_value() == o.text.has_value())
        Usage(QStringLiteral("find needs either --hex or --text"));
    CheckFileOptions(o.file, o.source);
    return o;
}

SearchPattern PatternOf(const FindOptions &o)
{
    PatternResult r;
    if (o.hex) {
        r = ParseHexPattern(o.hex->toStdString());
    } else {
        // The view borrows the text's UTF-16 units without copying them, so o must outlive this
        // call. The length counts units, not characters.
        r = TextPattern(std::u16string_view(reinterpret_cast<const char16_t *>(o.text->utf16()), size_t(o.text->size())),
                        true);
    }
    if (!r.ok())
        Usage(QStringLiteral("%1: %2").arg(o.hex ? QStringLiteral("--hex") : QStringLiteral("--text"),
                                           QString::fromUtf8(r.error.c_str())));
    return r.pattern;
}

void Run(const CommandRun &run)
{
    const FindOptions o = Read(run.args);
    const SearchPattern pattern = PatternOf(o);
    std::shared_ptr<const DocumentSource> source;
    // source is declared before bytes and is therefore destroyed after it.
    const QByteArray bytes = InputBytes(o.file, o.source, source);
    // A pattern exactly as long as the input still passes and can match only at offset 0. One
    // spanning 4 bytes over a 3-byte input is refused, not reported as having no matches.
    if (pattern.Span() > bytes.size())
        Usage(QString::fromStdString(PatternTooLongMessage(pattern.Span(), bytes.size())));
    // The matches' offsets, one a line, handed to standard output as they come.
    LineOutput lines(run.out);
    FindAll(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size(), pattern, o.from,
            [&lines](int64_t p) { return lines.add({p}); });
    lines.finish();
}

QString Synopsis()
{
    return QStringLiteral(
        "vyrograph-export find FILE (--hex \"3C 42 ?? 81\" | --text WORD) [--from OFFSET] [--memory]\n"
        "                                                     the offset of each match, one a line, ascending;\n"
        "                                                     ?? is any byte; WORD is Latin-1 and its last letter\n"
        "                                                     may also carry bit 7\n");
}

} // namespace

Command FindCommand()
{
    return {QStringLiteral("find"), true, Synopsis, nullptr, Run};
}

} // namespace cli
