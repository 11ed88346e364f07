// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FramesCommand.h"

#include "animation/AnimationFile.h"
#include "animation/AnimationSettings.h"
#include "animation/GifWriter.h"
#include "animation/SetupValidation.h"
#include "animation/SpriteSheet.h"
#include "app/ExtraSettings.h"
#include "app/PathLookup.h"
#include "app/TextEscape.h"
#include "cli/CommandInputs.h"
#include "cli/CommandLine.h"
#include "cli/CommandStop.h"
#include "cli/FrameFolder.h"
#include "snapshot/ViewAddressing.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace cli {
namespace {

struct FramesOptions {
    QString file; // ANIM.anm
    QString output;
    QString snapshot;
    std::optional<int> zoomIndex;
    QString format = QStringLiteral("bmp");
    QString config;
    TransparencyChoice transparency;
    int columns = 0; // a sheet's frames a row; 0: all in one row
    FileOptions source; // the snapshot's
};

bool IsSheet(const FramesOptions &o)
{
    return o.format == QLatin1String("sheet");
}

FramesOptions Read(const QStringList &args)
{
    FramesOptions o;
    std::vector<Option> options = {
        Valued(QStringLiteral("-o"), [&o](const QString &v) { o.output = v; }),
        Valued(QStringLiteral("--snapshot"), [&o](const QString &v) { o.snapshot = v; }),
        Valued(QStringLiteral("--zoom"), [&o](const QString &v) { o.zoomIndex = ZoomIndexOf(v); }),
        Valued(QStringLiteral("--format"),
               [&o](const QString &v) {
                   o.format = v.trimmed().toLower();
                   // gif: one animated file instead of a folder of frames; sheet: one PNG of
                   // them all and its frame data
                   if (o.format != QLatin1String("gif") && o.format != QLatin1String("bmp")
                       && o.format != QLatin1String("png") && o.format != QLatin1String("sheet"))
                       Usage(QStringLiteral("--format must be bmp, png, gif or sheet"));
               }),
        Valued(QStringLiteral("--config"), [&o](const QString &v) { o.config = v; }),
        Valued(QStringLiteral("--columns"),
               [&o](const QString &v) { o.columns = int(WholeNumber(QStringLiteral("--columns"), v, 1, MaxSheetFrames)); }),
    };
    AddTransparencyOptions(options, o.transparency);
    AddFileOptions(options, o.source);
    const Arguments given = ReadArguments(args, options, 1);
    if (given.files.isEmpty())
        Usage(QStringLiteral("frames needs ANIM.anm"));
    o.file = given.files.first();
    if (o.output.isEmpty())
        Usage(IsSheet(o) ? QStringLiteral("frames needs -o SHEET.png") : QStringLiteral("frames needs -o DIR"));
    if (given.has(QStringLiteral("--columns")) && !IsSheet(o))
        Usage(QStringLiteral("--columns needs --format sheet"));
    if (IsSheet(o))
        CheckSheetOutput(o.output);
    CheckTransparency(o.transparency, o.format == QLatin1String("png") || IsSheet(o));
    return o;
}

// The snapshot the frames are taken from: --snapshot's, else the one the file names, found
// as the player finds it: as stored, else whatever the case of its name.
QString SnapshotOf(const FramesOptions &o, const AnimationSettings &a)
{
    const QString named = o.snapshot.isEmpty() ? a.SnapshotFile.trimmed() : o.snapshot;
    if (named.isEmpty())
        FileError(QStringLiteral("%1: names no snapshot file (give --snapshot FILE)").arg(Shown(o.file)));
    // No file has such a name; a NUL would even cut it to another one.
    if (HasControlCharacter(named))
        FileError(QStringLiteral("%1: the snapshot name %2 holds a control character and names no file")
                      .arg(Shown(o.file), Shown(named)));
    const QString snapshot = FindSnapshotFile(named);
    if (snapshot.isEmpty()) {
        // A device or a pipe exists but holds no snapshot: say what it is, not that it is missing.
        const QFileInfo found(FindPathAnyCase(named));
        if (found.isDir())
            FileError(QStringLiteral("%1: is a folder, not a snapshot file").arg(Shown(named)));
        if (found.exists())
            FileError(QStringLiteral("%1: is not an ordinary file (a device or a pipe), not a snapshot file")
                          .arg(Shown(named)));
        FileError(QStringLiteral("%1: no such file").arg(Shown(named)));
    }
    return snapshot;
}

// ---- Animations of memory images ----
// An animation made from a memory image shows the memory its snapshot decodes to: the
// Vyrograph.ini the program keeps (or the one beside --config's VYR.CFG) lists its .ANM, or
// its record's length tells it (see ReadAnimationFile); --memory says so outright.
bool ShowsMemory(const FramesOptions &o, const AnimationSettings &a)
{
    if (o.source.memory || a.MemoryImage)
        return true;
    if (o.config.isEmpty())
        return false;
    const QString ini = FindPathAnyCase(QFileInfo(o.config).absoluteDir().filePath(QStringLiteral("Vyrograph.ini")));
    return !ini.isEmpty() && IsMemoryAnimation(o.file, ini);
}
// ---- end of animations of memory images ----

QByteArray SnapshotBytes(const QString &snapshot, const AnimationSettings &a, const FramesOptions &o)
{
    FileOptions source = o.source;
    source.memory = ShowsMemory(o, a);
    // A snapshot inside an archive: its member, cut to the length the player reads.
    if (const std::optional<QByteArray> member = ArchiveMemberBytes(snapshot, source))
        return source.memory ? *member : member->left(std::max<int32_t>(a.SnapshotLength, 0));
    if (source.memory)
        return MemoryOf(snapshot);
    QByteArray bytes;
    QString error;
    if (!LoadSnapshotBytes(snapshot, a.SnapshotLength, bytes, &error))
        FileError(error);
    if (CurrentFileLength(snapshot) <= 0)
        FileError(QStringLiteral("%1: is empty: it has no bytes to show").arg(Shown(snapshot)));
    return bytes;
}

// The whole animation as one GIF file, in the order the player shows the frames.
void WriteGif(const FramesOptions &o, const AnimationSettings &a, const QByteArray &bytes,
              const std::array<uint32_t, 16> &palette, int zoom, const QString &snapshot)
{
    if (!IsStdStream(o.output)) {
        RefuseSameFile(o.output, {o.file, o.config, snapshot});
        if (QFileInfo(o.output).isDir())
            FileError(QStringLiteral("%1: is a folder; --format gif writes one file").arg(Shown(o.output)));
    }
    QString error, reason;
    if (!WriteOutput(
            o.output, [&](const ByteSink &sink) { return EncodeAnimatedGif(a, bytes, palette, zoom, sink, &reason); },
            &error))
        FileError(reason.isEmpty() ? error : QStringLiteral("%1: %2").arg(Shown(o.output), reason));
}

// The animation as one sprite sheet and its frame data, both or neither.
void WriteSheet(const FramesOptions &o, const AnimationSettings &a, const QByteArray &bytes,
                const std::array<uint32_t, 16> &palette, int zoom, const QString &snapshot)
{
    RefuseSheetOverInputs(o.output, {o.file, o.config, snapshot});
    QString error;
    if (!WriteAnimationSheet(o.output, a, bytes, palette, o.columns, zoom, o.transparency, &error))
        FileError(error);
}

void Run(const CommandRun &run)
{
    const FramesOptions o = Read(run.args);
    const AnimationSettings a = AnimationFrom(o.file);

    ViewState v;
    v.mode = a.Mode;
    v.width = a.Width;
    v.lines = a.Lines;
    v.columns = 1;
    v.zoomIndex = o.zoomIndex.value_or(a.Zoom);
    v.upsideDown = a.UpsideDown != 0;
    // Mask or not is the animation's mode: refused before the snapshot is read.
    CheckTransparencyMode(o.transparency, v);

    const std::array<uint32_t, 16> palette = PaletteFrom(o.config);
    const QString snapshot = SnapshotOf(o, a);
    const QByteArray bytes = SnapshotBytes(snapshot, a, o);
    v.fileLength = bytes.size(); // past the file's end the frame shows paper, as zeros would
    CheckPictureFits(v);
    if (IsSheet(o)) {
        const SheetLayout layout = AnimationSheetLayout(a, o.columns, v.ZoomFactor(), std::string());
        if (!layout.ok())
            Usage(QString::fromStdString(layout.error));
    }
    if (o.format == QLatin1String("gif")) {
        WriteGif(o, a, bytes, palette, v.ZoomFactor(), snapshot);
        return;
    }
    if (IsSheet(o)) {
        WriteSheet(o, a, bytes, palette, v.ZoomFactor(), snapshot);
        return;
    }
    PutFramesInPlace(o.output, FrameNames(a.Frames, o.format), {o.file, o.config, snapshot},
                     [&](int k, const QString &path, QString *error) {
                         v.offset = a.FrameOffset(k);
                         return WritePicture(path, o.format, v, bytes, a.Attribute, palette, o.transparency, error);
                     });
}

QString Synopsis()
{
    return QStringLiteral(
        "vyrograph-export frames ANIM.anm -o DIR [--snapshot FILE] [--zoom Z] [--format bmp|png] [--transparent T] [--config CFG]\n"
        "                                                     every frame of an animation: DIR/frame-000.bmp, frame-001.bmp, ...\n"
        "vyrograph-export frames ANIM.anm -o OUT.gif --format gif [--snapshot FILE] [--zoom Z] [--config CFG]\n"
        "                                                     the animation as one animated GIF, frames in the player's order\n"
        "vyrograph-export frames ANIM.anm -o SHEET.png --format sheet [--columns N] [--transparent T] [--snapshot FILE]\n"
        "                                 [--zoom Z] [--config CFG]\n"
        "                                                     a sprite sheet: the frames in the player's order, N a row\n"
        "                                                     (default all in one), and SHEET.json beside it\n");
}

// The options of the PNG outputs and the sheets, after the view options.
QString Details()
{
    return QStringLiteral("\n"
                          "PNG and sprite sheets (view and frames writing PNG, --format sheet):\n") +
           TransparencyUsage() +
           QStringLiteral(
               "  --columns N     (frames, --format sheet) frames a row of the sheet, 1 to %1; default all in one row\n"
               "  SHEET.json lists each frame's place in SHEET.png and its time in milliseconds (the pause, or 100\n"
               "  for a cut view), in the JSON array form sprite editors write and game engines read.\n")
               .arg(MaxSheetFrames);
}

} // namespace

Command FramesCommand()
{
    return {QStringLiteral("frames"), true, Synopsis, Details, Run};
}

} // namespace cli
