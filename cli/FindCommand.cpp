// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FindCommand.h"

#include "app/ConfigRecord.h"
#include "cli/CommandStop.h"
#include "cli/MemoryOption.h"
#include "search/MemorySearch.h"
#include "search/SearchPattern.h"
#include "search/WidthGuess.h"
#include "snapshot/SnapshotDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <optional>

using cli::FileError;
using cli::Stop;
using cli::Usage;
using cli::WholeNumber;

namespace {

struct Options {
    QString command;
    QString file;
    std::optional<QString> hex;
    std::optional<QString> text;
    bool memory = false;
    bool help = false;
    qint64 from = 0;
    qint64 offset = 0;
    qint64 length = DefaultGuessLength;
};

Options Parse(const QStringList &args)
{
    Options o;
    o.command = args[0];
    const bool find = o.command == QLatin1String("find");
    const QStringList allowed = find ? QStringList{"--hex", "--text", "--memory", "--from"}
                                     : QStringList{"--offset", "--length", "--memory"};
    QSet<QString> given;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (!a.startsWith(QLatin1Char('-')) || a == QLatin1String("-")) {
            if (!o.file.isEmpty())
                Usage(QStringLiteral("unexpected argument %1").arg(QDir::toNativeSeparators(a)));
            o.file = a;
            continue;
        }
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
            return o;
        }
        if (!allowed.contains(a))
            Usage(QStringLiteral("unknown option %1 for %2 (try --help)").arg(a, o.command));
        if (given.contains(a))
            Usage(QStringLiteral("%1 is given more than once").arg(a));
        given.insert(a);
        if (a == QLatin1String("--memory")) {
            o.memory = true;
            continue;
        }
        // A pattern may start with "-", but not be one of the options.
        if (i + 1 >= args.size() || allowed.contains(args[i + 1]))
            Usage(QStringLiteral("%1 needs a value").arg(a));
        const QString value = args[++i];
        if (a == QLatin1String("--hex"))
            o.hex = value;
        else if (a == QLatin1String("--text"))
            o.text = value;
        else if (a == QLatin1String("--from"))
            o.from = WholeNumber(a, value, 0, SnapshotDocument::MaxFileLength - 1);
        else if (a == QLatin1String("--offset"))
            o.offset = WholeNumber(a, value, 0, SnapshotDocument::MaxFileLength - 1);
        else if (a == QLatin1String("--length"))
            o.length = WholeNumber(a, value, 2, SnapshotDocument::MaxFileLength);
    }
    if (o.file.isEmpty())
        Usage(QStringLiteral("%1 needs a FILE").arg(o.command));
    if (find && o.hex.has_value() == o.text.has_value())
        Usage(QStringLiteral("find needs either --hex or --text"));
    if (o.memory && o.file == QLatin1String("-"))
        Usage(MemoryNeedsAName());
    return o;
}

// The whole file, refused as the snapshot window refuses it; with --memory the memory it
// decodes to, as view and raw read it.
QByteArray FileBytes(const Options &o, std::shared_ptr<const DocumentSource> &source)
{
    const QString &path = o.file;
    QByteArray bytes;
    QString error;
    if (o.memory) {
        if (!MemoryImageBytes(path, bytes, &error))
            FileError(error);
        return bytes;
    }
    if (path == QLatin1String("-")) {
        if (!ReadStandardInput(bytes, &error))
            FileError(error);
        return bytes;
    }
    SnapshotDocument doc;
    const SnapshotDocument::LoadResult r = doc.Load(path, QFileInfo(path).fileName(), ConfigRecord());
    if (!r.ok)
        FileError(r.notFound ? QStringLiteral("%1: no such file").arg(QDir::toNativeSeparators(path)) : r.message);
    source = doc.Source(); // a big file is mapped: this keeps the mapping while the bytes are read
    return doc.Buffer();
}

SearchPattern PatternOf(const Options &o)
{
    PatternResult r;
    if (o.hex) {
        r = ParseHexPattern(o.hex->toStdString());
    } else {
        r = TextPattern(std::u16string_view(reinterpret_cast<const char16_t *>(o.text->utf16()), size_t(o.text->size())),
                        true);
    }
    if (!r.ok())
        Usage(QStringLiteral("%1: %2").arg(o.hex ? QStringLiteral("--hex") : QStringLiteral("--text"),
                                           QString::fromUtf8(r.error.c_str())));
    return r.pattern;
}

QString RunFind(const Options &o)
{
    const SearchPattern pattern = PatternOf(o);
    std::shared_ptr<const DocumentSource> source;
    const QByteArray bytes = FileBytes(o, source);
    if (pattern.Span() > bytes.size())
        Usage(QString::fromStdString(PatternTooLongMessage(pattern.Span(), bytes.size())));
    QString out;
    FindAll(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size(), pattern, o.from, [&out](int64_t p) {
        out += QString::number(p) + QLatin1Char('\n');
        return true;
    });
    return out;
}

QString RunGuessWidth(const Options &o)
{
    std::shared_ptr<const DocumentSource> source;
    const QByteArray bytes = FileBytes(o, source);
    if (o.offset >= bytes.size())
        Usage(QStringLiteral("--offset must be less than the file's length, %1").arg(bytes.size()));
    const auto guess =
        GuessWidths(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size(), o.offset, o.length);
    if (guess.empty())
        FileError(QStringLiteral("%1: fewer than 2 bytes from offset %2 to guess a width from")
                      .arg(QDir::toNativeSeparators(o.file))
                      .arg(o.offset));
    QString out;
    for (size_t i = 0; i < guess.size() && i < 3; ++i)
        out += QStringLiteral("%1 %2\n").arg(guess[i].width).arg(guess[i].score, 0, 'f', 3);
    return out;
}

} // namespace

bool IsFindCommand(const QStringList &args)
{
    return !args.isEmpty() && (args[0] == QLatin1String("find") || args[0] == QLatin1String("guess-width"));
}

QString FindCommandsUsage()
{
    return QStringLiteral(
        "vyrograph-export find FILE (--hex \"3C 42 ?? 81\" | --text WORD) [--from OFFSET] [--memory]\n"
        "                                                     the offset of each match, one a line, ascending;\n"
        "                                                     ?? is any byte; WORD is Latin-1 and its last letter\n"
        "                                                     may also carry bit 7\n"
        "vyrograph-export guess-width FILE [--offset N] [--length BYTES] [--memory]\n"
        "                                                     up to three likely sprite widths in pixels, best first,\n"
        "                                                     each with its score; --length default 1024\n");
}

ExitCode RunFindCommand(const QStringList &args, QString &out, ExportFailure &failure)
{
    try {
        const Options o = Parse(args);
        if (o.help)
            out = ExportUsage();
        else
            out = o.command == QLatin1String("find") ? RunFind(o) : RunGuessWidth(o);
        return ExitOk;
    } catch (const Stop &stop) {
        failure = stop.failure;
        return stop.failure.code;
    }
}
