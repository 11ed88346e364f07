// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FramesCommand.h"

#include "animation/AnimationFile.h"
#include "animation/AnimationSettings.h"
#include "animation/GifWriter.h"
#include "animation/SetupValidation.h"
#include "app/PathLookup.h"
#include "app/TextEscape.h"
#include "cli/CommandInputs.h"
#include "cli/CommandLine.h"
#include "cli/CommandStop.h"
#include "cli/FrameFolder.h"
#include "snapshot/ViewAddressing.h"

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
    FileOptions source; // the snapshot's
};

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
                   // gif: one animated file instead of a folder of frames
                   if (o.format != QLatin1String("gif") && o.format != QLatin1String("bmp")
                       && o.format != QLatin1String("png"))
                       Usage(QStringLiteral("--format must be bmp, png or gif"));
               }),
        Valued(QStringLiteral("--config"), [&o](const QString &v) { o.config = v; }),
    };
    AddFileOptions(options, o.source);
    const Arguments given = ReadArguments(args, options, 1);
    if (given.files.isEmpty())
        Usage(QStringLiteral("frames needs ANIM.anm"));
    o.file = given.files.first();
    if (o.output.isEmpty())
        Usage(QStringLiteral("frames needs -o DIR"));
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
    if (snapshot.isEmpty())
        FileError(QFileInfo(FindPathAnyCase(named)).isDir()
                      ? QStringLiteral("%1: is a folder, not a snapshot file").arg(Shown(named))
                      : QStringLiteral("%1: no such file").arg(Shown(named)));
    return snapshot;
}

QByteArray SnapshotBytes(const QString &snapshot, const AnimationSettings &a, const FileOptions &source)
{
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

void Run(const CommandRun &run)
{
    const FramesOptions o = Read(run.args);
    const AnimationSettings a = AnimationFrom(o.file);
    const std::array<uint32_t, 16> palette = PaletteFrom(o.config);
    const QString snapshot = SnapshotOf(o, a);
    const QByteArray bytes = SnapshotBytes(snapshot, a, o.source);

    ViewState v;
    v.mode = a.Mode;
    v.width = a.Width;
    v.lines = a.Lines;
    v.columns = 1;
    v.zoomIndex = o.zoomIndex.value_or(a.Zoom);
    v.upsideDown = a.UpsideDown != 0;
    v.fileLength = bytes.size(); // past the file's end the frame shows paper, as zeros would
    CheckPictureFits(v);
    if (o.format == QLatin1String("gif")) {
        WriteGif(o, a, bytes, palette, v.ZoomFactor(), snapshot);
        return;
    }
    PutFramesInPlace(o.output, FrameNames(a.Frames, o.format), {o.file, o.config, snapshot},
                     [&](int k, const QString &path, QString *error) {
                         v.offset = a.FrameOffset(k);
                         return WritePicture(path, o.format, v, bytes, a.Attribute, palette, error);
                     });
}

QString Synopsis()
{
    return QStringLiteral(
        "vyrograph-export frames ANIM.anm -o DIR [--snapshot FILE] [--zoom Z] [--format bmp|png] [--config CFG]\n"
        "                                                     every frame of an animation: DIR/frame-000.bmp, frame-001.bmp, ...\n"
        "vyrograph-export frames ANIM.anm -o OUT.gif --format gif [--snapshot FILE] [--zoom Z] [--config CFG]\n"
        "                                                     the animation as one animated GIF, frames in the player's order\n");
}

} // namespace

Command FramesCommand()
{
    return {QStringLiteral("frames"), true, Synopsis, nullptr, Run};
}

} // namespace cli
