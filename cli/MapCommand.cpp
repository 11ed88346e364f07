// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MapCommand.h"

#include "cli/CommandInputs.h"
#include "cli/CommandLine.h"
#include "cli/CommandStop.h"
#include "cli/LineOutput.h"
#include "search/MemoryMap.h"

namespace cli {
namespace {

// Below this no block holds enough rows for the likeness of graphics.
constexpr qint64 MinBlock = 16;
constexpr qint64 MaxBlock = qint64(1) << 20;

struct MapOptions {
    QString file;
    qint64 block = DefaultMapBlock;
    FileOptions source;
};

MapOptions Read(const QStringList &args)
{
    MapOptions o;
    // The setter writes into o by reference, so the value arrives while ReadArguments runs, and
    // o.block keeps its default when --block is absent.
    std::vector<Option> options = {
        Valued(QStringLiteral("--block"),
               [&o](const QString &v) { o.block = WholeNumber(QStringLiteral("--block"), v, MinBlock, MaxBlock); }),
    };
    AddFileOptions(options, o.source);
    const Arguments given = ReadArguments(args, options, 1);
    // first() needs a list that is not empty, so this check comes before it and counts on Usage
    // not returning.
    if (given.files.isEmpty())
        Usage(QStringLiteral("map needs a FILE"));
    o.file = given.files.first();
    CheckFileOptions(o.file, o.source);
    return o;
}

// Loads the input, has MapMemory class it block by block and prints the joined runs. With blocks
// of 256, two text blocks side by side from offset 512 come out as "512 512 text".
void Run(const CommandRun &run)
{
    const MapOptions o = Read(run.args);
    std::shared_ptr<const DocumentSource> source;
    const QByteArray bytes = InputBytes(o.file, o.source, source);
    const std::vector<MapRun> runs =
        MapMemory(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size(), o.block);
    LineOutput lines(run.out);
    // A failed write only ends the loop. The report is left to finish(), which also writes the
    // lines still held in the block, so it has to be called on both ways out.
    for (const MapRun &r : runs)
        if (!lines.add({r.offset, r.length}, BlockClassName(r.kind)))
            break;
    lines.finish();
}

QString Synopsis()
{
    return QStringLiteral(
        "vyrograph-export map FILE [--block N] [--memory]\n"
        "                                                     what the bytes look like: blocks of N bytes (default 256,\n"
        "                                                     16 to 1048576) classed empty, text, graphics or other,\n"
        "                                                     neighbours of one class joined, one \"OFFSET LENGTH CLASS\"\n"
        "                                                     line each\n");
}

} // namespace

Command MapCommand()
{
    return {QStringLiteral("map"), true, Synopsis, nullptr, Run};
}

} // namespace cli
