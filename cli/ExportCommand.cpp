// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ExportCommand.h"
#include "cli/FindCommand.h"

#include "animation/AnimationFile.h"
#include "animation/AnimationSettings.h"
#include "animation/GifWriter.h"
#include "animation/SetupValidation.h"
#include "app/ConfigRecord.h"
#include "app/PathLookup.h"
#include "app/SafeFile.h"
#include "app/TextEscape.h"
#include "app/Program.h"
#include "cli/CommandStop.h"
#include "cli/InterruptCleanup.h"
#include "cli/MemoryOption.h"
#include "renderer/vyrLayout.h"
#include "snapshot/NavigationRules.h"
#include "snapshot/PngWriter.h"
#include "snapshot/RawExportOrder.h"
#include "snapshot/SourceListing.h"
#include "snapshot/SnapshotDocument.h"
#include "snapshot/ViewAddressing.h"
#include "snapshot/ViewExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

using cli::FileError;
using cli::Stop;
using cli::Usage;
using cli::WholeNumber;

namespace {

// A name as a message shows it: on one line, whatever the file it came from holds.
QString Shown(const QString &path)
{
    return EscapedForDisplay(QDir::toNativeSeparators(path));
}

// ---- The command line -------------------------------------------------------------------

// "-" as FILE is standard input, as -o standard output.
bool IsStdStream(const QString &name)
{
    return name == QLatin1String("-");
}

struct Options {
    QString command;
    QString file;        // the first (or only) FILE
    QStringList files;   // every FILE, in the order given
    QString output;
    QString outputDir;   // set when the outputs go into a folder, one per FILE
    int jobs = 0;        // 0: one per core
    std::optional<std::array<uint32_t, 16>> palette; // read once for every file of a run
    int mode = 0;
    std::optional<qint64> offset;
    int width = 256;
    int lines = 192;
    int columns = 1;
    std::optional<int> zoomIndex;
    int attribute = 15;
    bool upsideDown = false;
    bool screenColours = false; // --screen-colours: each cell of a screen in its own attribute
    QString config;
    QString snapshot;
    QString format = QStringLiteral("bmp");
    bool help = false;
    bool version = false;
    bool memory = false; // --memory: FILE is decoded as a snapshot or tape
    SafeFileBatch *batch = nullptr; // many files: the outputs are put in place together
};

int ModeOf(const QString &value)
{
    const QString v = value.trimmed().toLower();
    QStringList names;
    for (const vyr::ModeDescription &d : vyr::AllModes::Descriptions) {
        if (v == QLatin1String(d.cliName) || v == QString::number(d.mode))
            return d.mode;
        names << QString::fromLatin1(d.cliName);
    }
    const QString last = names.takeLast();
    Usage(QStringLiteral("--mode must be %1 or %2 (or 0 to %3)").arg(names.join(QStringLiteral(", ")), last)
              .arg(vyr::ModeCount - 1));
}

int ZoomIndexOf(const QString &value)
{
    bool ok = false;
    const int factor = value.trimmed().toInt(&ok);
    const int i = ok && QString::number(factor) == value.trimmed() ? vyr::ZoomIndexOfFactor(factor) : 0;
    if (i == 0)
        Usage(QStringLiteral("--zoom must be 1, 2, 4, 8 or 16"));
    return i;
}

// A FILE's output in a folder: its name without the last extension, then the format's.
QString OutputNameOf(const QString &file, const QString &format)
{
    return QFileInfo(file).completeBaseName() + QLatin1Char('.') + format;
}

// Whether -o names one file or a folder of outputs (DIR/<FILE's name without its extension>.<format>).
void ChooseOutputs(Options &o, bool formatGiven)
{
    const QString suffix = QFileInfo(o.output).suffix().toLower();
    const bool fileName = o.command == QLatin1String("raw") ? suffix == QLatin1String("raw")
                                                            : suffix == QLatin1String("bmp") || suffix == QLatin1String("png");
    const QFileInfo outInfo(o.output);
    const bool folder = !IsStdStream(o.output)
                        && (o.files.size() > 1 || o.output.endsWith(QLatin1Char('/'))
                            || (outInfo.isDir() && !fileName));
    for (const QString &f : o.files)
        if (IsStdStream(f) && o.files.size() > 1)
            Usage(QStringLiteral("- (standard input) can only be converted alone"));
    if (IsStdStream(o.output) && o.files.size() > 1)
        Usage(QStringLiteral("-o - (standard output) takes one FILE; name a folder to convert several"));
    if (IsStdStream(o.output)) {
        // A picture's or raw bytes would only garble the screen; a source listing is text.
        const bool text = o.format == QLatin1String("defb") || o.format == QLatin1String("c");
        if (!text && ::isatty(STDOUT_FILENO) == 1)
            Usage(QStringLiteral("-o -: standard output is a terminal; send it to a file or a pipe"));
        return; // the format is --format's, or the command's default
    }
    if (!folder) {
        if (o.command == QLatin1String("view")) {
            if (!fileName)
                Usage(QStringLiteral("-o must name a .bmp or .png file"));
            if (formatGiven && o.format != suffix)
                Usage(QStringLiteral("-o names a .%1 file but --format is %2").arg(suffix, o.format));
            o.format = suffix;
        }
        return;
    }
    if (o.files.size() > 1 && fileName && !outInfo.isDir())
        Usage(QStringLiteral("unexpected argument %1 (-o %2 names one file; name a folder to convert several)")
                  .arg(Shown(o.files[1]), Shown(o.output)));
    if (IsStdStream(o.file))
        Usage(QStringLiteral("- (standard input) has no name to write into %1; give -o FILE").arg(Shown(o.output)));
    o.outputDir = o.output;
    // Two inputs of one name would write one output twice.
    QHash<QString, QString> byOutput;
    for (const QString &f : o.files) {
        const QString name = OutputNameOf(f, o.format);
        const auto seen = byOutput.constFind(name);
        if (seen != byOutput.constEnd())
            Usage(QStringLiteral("%1 and %2 would both be written to %3")
                      .arg(Shown(*seen), Shown(f), Shown(QDir(o.outputDir).filePath(name))));
        byOutput.insert(name, f);
    }
}

Options Parse(const QStringList &args)
{
    Options o;
    if (args.isEmpty())
        Usage(QStringLiteral("no command given (try --help)"));
    o.command = args[0];
    const auto isHelp = [](const QString &a) { return a == QLatin1String("--help") || a == QLatin1String("-h"); };
    if (isHelp(o.command)) {
        o.help = true;
        return o;
    }
    if (o.command == QLatin1String("--version")) {
        o.version = true;
        return o;
    }
    static const QStringList commands = {QStringLiteral("view"), QStringLiteral("raw"), QStringLiteral("frames"),
                                         QStringLiteral("info")};
    if (!commands.contains(o.command))
        Usage(QStringLiteral("unknown command %1 (try --help)").arg(o.command));

    const bool viewCommand = o.command == QLatin1String("view") || o.command == QLatin1String("raw");
    const bool frames = o.command == QLatin1String("frames");
    QStringList allowed;
    if (viewCommand)
        allowed = {"-o", "--mode", "--offset", "--width", "--lines", "--columns", "--zoom", "--attribute",
                   "--upside-down", "--config", "--format", "-j"};
    else if (frames)
        allowed = {"-o", "--snapshot", "--zoom", "--format", "--config"};
    if (o.command == QLatin1String("view"))
        allowed << QStringLiteral("--screen-colours");
    allowed << QStringLiteral("--memory");

    QSet<QString> given;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (!a.startsWith(QLatin1Char('-')) || a == QLatin1String("-")) {
            if (!o.file.isEmpty() && !viewCommand)
                Usage(QStringLiteral("unexpected argument %1").arg(Shown(a)));
            if (o.file.isEmpty())
                o.file = a;
            o.files << a;
            continue;
        }
        if (isHelp(a)) {
            o.help = true;
            return o;
        }
        if (!allowed.contains(a))
            Usage(QStringLiteral("unknown option %1 for %2 (try --help)").arg(Shown(a), o.command));
        // A second value would silently win over the first.
        if (given.contains(a))
            Usage(QStringLiteral("%1 is given more than once").arg(a));
        given.insert(a);
        if (a == QLatin1String("--upside-down")) {
            o.upsideDown = true;
            continue;
        }
        if (a == QLatin1String("--screen-colours")) {
            o.screenColours = true;
            continue;
        }
        if (a == QLatin1String("--memory")) {
            o.memory = true;
            continue;
        }
        // "-o --help" is a forgotten value, not a file named --help.
        if (i + 1 >= args.size() || allowed.contains(args[i + 1]) || isHelp(args[i + 1]))
            Usage(QStringLiteral("%1 needs a value").arg(a));
        const QString value = args[++i];
        if (a == QLatin1String("-o"))
            o.output = value;
        else if (a == QLatin1String("--mode"))
            o.mode = ModeOf(value);
        else if (a == QLatin1String("--offset"))
            o.offset = WholeNumber(a, value, 0, SnapshotDocument::MaxFileLength - 1);
        else if (a == QLatin1String("--width"))
            o.width = int(WholeNumber(a, value, 1, 999));
        else if (a == QLatin1String("--lines"))
            o.lines = int(WholeNumber(a, value, vyr::ViewLines.min, vyr::ViewLines.max));
        else if (a == QLatin1String("--columns"))
            o.columns = int(WholeNumber(a, value, vyr::ViewColumns.min, vyr::ViewColumns.max));
        else if (a == QLatin1String("--zoom"))
            o.zoomIndex = ZoomIndexOf(value);
        else if (a == QLatin1String("--attribute"))
            o.attribute = int(WholeNumber(a, value, 0, 255));
        else if (a == QLatin1String("--config"))
            o.config = value;
        else if (a == QLatin1String("--snapshot"))
            o.snapshot = value;
        else if (a == QLatin1String("-j"))
            o.jobs = int(WholeNumber(a, value, 1, 256));
        else if (a == QLatin1String("--format")) {
            o.format = value.trimmed().toLower();
            if (o.command == QLatin1String("raw")) {
                if (o.format != QLatin1String("raw") && o.format != QLatin1String("defb") && o.format != QLatin1String("c"))
                    Usage(QStringLiteral("--format must be raw, defb or c for raw"));
            } else if (frames && o.format == QLatin1String("gif")) {
                // one animated file instead of a folder of frames
            } else if (o.format != QLatin1String("bmp") && o.format != QLatin1String("png")) {
                Usage(frames ? QStringLiteral("--format must be bmp, png or gif") : QStringLiteral("--format must be bmp or png"));
            }
        }
    }
    if (o.command == QLatin1String("raw") && !given.contains(QStringLiteral("--format")))
        o.format = QStringLiteral("raw");

    const QString what = frames || o.command == QLatin1String("info") ? QStringLiteral("ANIM.anm")
                                                                       : QStringLiteral("FILE");
    if (o.file.isEmpty())
        Usage(QStringLiteral("%1 needs %2").arg(o.command, what));
    if (o.command != QLatin1String("info") && o.output.isEmpty())
        Usage(QStringLiteral("%1 needs -o %2").arg(o.command, frames ? QStringLiteral("DIR") : QStringLiteral("OUT")));
    // A screen's colours are only where Screen mode reads a screen.
    if (o.screenColours && o.mode != vyr::Screen)
        Usage(QStringLiteral("--screen-colours needs --mode screen"));
    if (viewCommand)
        ChooseOutputs(o, given.contains(QStringLiteral("--format")));
    return o;
}

// ---- Inputs -------------------------------------------------------------------------------

std::array<uint32_t, 16> PaletteFrom(const QString &configPath)
{
    if (configPath.isEmpty())
        return DefaultPalette();
    const QFileInfo info(configPath);
    if (!info.exists())
        FileError(QStringLiteral("%1: no such file").arg(Shown(configPath)));
    if (info.isDir())
        FileError(QStringLiteral("%1: is a folder, not a configuration file").arg(Shown(configPath)));
    // A pipe would block the open.
    if (!info.isFile())
        FileError(QStringLiteral("%1: is not an ordinary file").arg(Shown(configPath)));
    QFile f(configPath);
    if (!f.open(QIODevice::ReadOnly))
        FileError(QStringLiteral("%1: cannot be read: %2").arg(Shown(configPath), f.errorString()));
    const QByteArray bytes = f.read(ConfigRecord::Size);
    ConfigRecord record;
    if (!record.Decode(bytes))
        FileError(QStringLiteral("%1: is not a configuration file: it is shorter than %2 bytes")
                      .arg(Shown(configPath))
                      .arg(ConfigRecord::Size));
    // As at the program's start-up: a record of another version is not taken.
    if (record.Version.trimmed() != AppVersion.trimmed())
        FileError(QStringLiteral("%1: is not a configuration file of this program: its version is \"%2\", not \"%3\"")
                      .arg(Shown(configPath), EscapedForDisplay(record.Version.trimmed()), AppVersion.trimmed()));
    record.Sanitise();
    return record.Palette;
}

QByteArray StandardInputBytes()
{
    QByteArray bytes;
    QString error;
    if (!ReadStandardInput(bytes, &error))
        FileError(error);
    return bytes;
}

// The whole file, refused as the snapshot window refuses it. A big file is mapped: `source`
// keeps the mapping while the bytes are read.
QByteArray SnapshotBytes(const QString &path, std::shared_ptr<const DocumentSource> &source)
{
    if (IsStdStream(path))
        return StandardInputBytes();
    SnapshotDocument doc;
    const SnapshotDocument::LoadResult r = doc.Load(path, QFileInfo(path).fileName(), ConfigRecord());
    if (!r.ok)
        FileError(r.notFound ? QStringLiteral("%1: no such file").arg(Shown(path)) : r.message);
    source = doc.Source();
    return doc.Buffer();
}

AnimationSettings AnimationFrom(const QString &path)
{
    if (!QFileInfo::exists(path))
        FileError(QStringLiteral("%1: no such file").arg(Shown(path)));
    AnimationSettings settings;
    QString error;
    if (!ReadAnimationFile(path, settings, &error))
        FileError(error);
    return settings;
}

// Gives an encoder's bytes to the safe writer, or to standard output for "-".
bool WriteOutput(const QString &path, const std::function<bool(const ByteSink &)> &encode, QString *error,
                 SafeFileBatch *batch = nullptr)
{
    if (IsStdStream(path)) {
        const bool ok = encode([](const char *data, qint64 size) {
            return std::fwrite(data, 1, size_t(size), stdout) == size_t(size);
        }) && std::fflush(stdout) == 0 && !std::ferror(stdout);
        if (!ok)
            *error = QStringLiteral("standard output could not be written: %1").arg(qt_error_string(errno));
        return ok;
    }
    SafeFileWriter writer(path, batch);
    // The writer is unbuffered (each failure is seen with its reason), and encoders hand over
    // lines and chunks of a few kilobytes: gathered, a small file is one write.
    constexpr qint64 Gather = qint64(1) << 18;
    QByteArray pending;
    const auto gathered = [&](const char *data, qint64 size) {
        if (pending.size() + size <= Gather) {
            pending.append(data, qsizetype(size));
            return true;
        }
        const bool flushed = pending.isEmpty() || writer.write(pending);
        pending.clear();
        return flushed && writer.write(data, size);
    };
    const bool ok = writer.open() && encode(gathered) && (pending.isEmpty() || writer.write(pending))
                    && writer.commit();
    if (!ok)
        *error = writer.errorString().isEmpty()
                     ? QStringLiteral("%1: there is not enough memory to write it").arg(Shown(path))
                     : writer.errorString();
    return ok;
}

// The picture a view's window shows and exports, in the chosen format: at 1:1 (upside down
// applied), magnified while written.
bool WritePicture(const QString &path, const QString &format, const ViewState &view, const QByteArray &bytes,
                  int attribute, const std::array<uint32_t, 16> &palette, QString *error,
                  SafeFileBatch *batch = nullptr)
{
    const auto *buffer = reinterpret_cast<const uint8_t *>(bytes.constData());
    const ViewPicture picture = RenderViewPicture(view, buffer, attribute, palette, false);
    const PixelRows rows = RowsOf(picture);
    const int zoom = view.ZoomFactor();
    if (format == QLatin1String("png")) {
        if (rows.pixels == nullptr) {
            *error = QStringLiteral("%1: there is no picture to save").arg(Shown(path));
            return false;
        }
        QString reason;
        const bool ok = WriteOutput(
            path, [&](const ByteSink &sink) { return EncodeViewPng(rows, zoom, sink, &reason); }, error, batch);
        if (!ok && !reason.isEmpty())
            *error = QStringLiteral("%1: %2").arg(Shown(path), reason);
        return ok;
    }
    const QString refusal = BmpRefusal(rows, zoom);
    if (!refusal.isEmpty()) {
        *error = QStringLiteral("%1: %2").arg(Shown(path), refusal);
        return false;
    }
    return WriteOutput(path, [&](const ByteSink &sink) { return EncodeViewBmp(rows, zoom, sink); }, error, batch);
}

void CheckPictureFits(const ViewState &view)
{
    const QSize plain = PictureSize(view);
    if (!Navigation::PictureFits(view))
        Usage(QStringLiteral("--zoom %1 makes the picture %2 x %3 pixels; a side may be at most %4")
                  .arg(view.ZoomFactor())
                  .arg(qint64(plain.width()) * view.ZoomFactor())
                  .arg(qint64(plain.height()) * view.ZoomFactor())
                  .arg(Navigation::MaxPictureSide));
}

// An output that is one of the inputs (the same device and inode, through any link or
// second name) would destroy that input before it is read, or while it is.
void RefuseSameFile(const QString &output, const QStringList &inputs)
{
    struct stat out {};
    if (output.isEmpty() || ::stat(QFile::encodeName(output).constData(), &out) != 0)
        return;
    for (const QString &input : inputs) {
        struct stat in {};
        if (!input.isEmpty() && ::stat(QFile::encodeName(input).constData(), &in) == 0 && in.st_dev == out.st_dev
            && in.st_ino == out.st_ino)
            Usage(QStringLiteral("%1: is the input %2; write the output to another file")
                      .arg(Shown(output), Shown(input)));
    }
}

// ---- Subcommands -------------------------------------------------------------------------

void RunView(const Options &o)
{
    if (!IsStdStream(o.output) && o.outputDir.isEmpty())
        RefuseSameFile(o.output, {IsStdStream(o.file) ? QString() : FindPathAnyCase(o.file), o.config});
    const std::array<uint32_t, 16> palette = o.palette ? *o.palette : PaletteFrom(o.config);
    QByteArray bytes;
    std::shared_ptr<const DocumentSource> source;
    QString memoryError;
    if (!o.memory)
        bytes = SnapshotBytes(o.file, source);
    else if (IsStdStream(o.file))
        Usage(MemoryNeedsAName());
    else if (!MemoryImageBytes(o.file, bytes, &memoryError))
        FileError(memoryError);

    // The mode's own geometry, as the window's mode command sets it.
    ViewState v;
    v.mode = o.mode;
    v.width = o.width;
    v.lines = o.lines;
    v.columns = o.columns;
    v = WithModeGeometry(v);
    v.zoomIndex = o.zoomIndex.value_or(1);
    v.upsideDown = o.upsideDown;
    v.screenColours = o.screenColours;
    v.fileLength = bytes.size();
    v.offset = o.offset.value_or(0);
    if (v.offset > v.fileLength - 1)
        Usage(QStringLiteral("--offset must be a whole number from 0 to %1").arg(v.fileLength - 1));

    QString error;
    bool ok;
    if (o.command == QLatin1String("raw") && o.format != QLatin1String("raw")) {
        // The same bytes as source text; a C array is named after the input file.
        const QByteArray raw = RawExportBytes(v, reinterpret_cast<const uint8_t *>(bytes.constData()));
        const QString name = IsStdStream(o.file) ? QString() : QFileInfo(o.file).completeBaseName();
        const QByteArray text =
            (o.format == QLatin1String("c") ? CArrayListing(raw, name) : DefbListing(raw)).toUtf8();
        ok = WriteOutput(
            o.output, [&](const ByteSink &sink) { return sink(text.constData(), text.size()); }, &error, o.batch);
    } else if (o.command == QLatin1String("raw")) {
        ok = WriteOutput(o.output, [&](const ByteSink &sink) { return EncodeViewRaw(v, bytes, sink); }, &error, o.batch);
    } else {
        CheckPictureFits(v);
        ok = WritePicture(o.output, o.format, v, bytes, o.attribute, palette, &error, o.batch);
    }
    if (!ok)
        FileError(error);
}

// The whole animation as one GIF file, in the order the player shows the frames.
void WriteGif(const Options &o, const AnimationSettings &a, const QByteArray &bytes,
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

void RunFrames(const Options &o)
{
    const AnimationSettings a = AnimationFrom(o.file);
    const std::array<uint32_t, 16> palette = PaletteFrom(o.config);

    QString named = o.snapshot.isEmpty() ? a.SnapshotFile.trimmed() : o.snapshot;
    if (named.isEmpty())
        FileError(QStringLiteral("%1: names no snapshot file (give --snapshot FILE)").arg(Shown(o.file)));
    // No file has such a name; a NUL would even cut it to another one.
    if (HasControlCharacter(named))
        FileError(QStringLiteral("%1: the snapshot name %2 holds a control character and names no file")
                      .arg(Shown(o.file), Shown(named)));
    // Found as the player finds it: as stored, else whatever the case of its name.
    const QString snapshot = FindSnapshotFile(named);
    if (snapshot.isEmpty())
        FileError(QFileInfo(FindPathAnyCase(named)).isDir()
                      ? QStringLiteral("%1: is a folder, not a snapshot file").arg(Shown(named))
                      : QStringLiteral("%1: no such file").arg(Shown(named)));
    QByteArray bytes;
    QString error;
    if (o.memory) {
        if (!MemoryImageBytes(snapshot, bytes, &error))
            FileError(error);
    } else {
        if (!LoadSnapshotBytes(snapshot, a.SnapshotLength, bytes, &error))
            FileError(error);
        if (CurrentFileLength(snapshot) <= 0)
            FileError(QStringLiteral("%1: is empty: it has no bytes to show").arg(Shown(snapshot)));
    }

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

    // Frames are staged beside their final place and moved in only when all are written,
    // so a failure leaves nothing behind.
    const QFileInfo dirInfo(o.output);
    if (dirInfo.exists() && !dirInfo.isDir())
        FileError(QStringLiteral("%1: is a file, not a folder").arg(Shown(o.output)));
    const int digits = std::max(3, int(QString::number(a.Frames - 1).size()));
    QStringList names;
    for (int k = 0; k < a.Frames; ++k)
        names << QStringLiteral("frame-%1.%2").arg(k, digits, 10, QLatin1Char('0')).arg(o.format);
    // Every frame must be replaceable before the first is written, so a failure keeps the old set whole.
    for (const QString &name : names) {
        const QString target = QDir(o.output).filePath(name);
        RefuseSameFile(target, {o.file, o.config, snapshot});
        const QFileInfo info(target);
        if (info.isSymLink() || !info.exists())
            continue; // the rename replaces a link itself
        if (info.isDir())
            FileError(QStringLiteral("%1: cannot be replaced: a folder of that name is in the way").arg(Shown(target)));
        if (!info.isFile())
            FileError(QStringLiteral("%1: cannot be replaced: it is not an ordinary file").arg(Shown(target)));
    }
    // The folders this run makes, deepest first, so a failure can take them away again.
    QStringList made;
    for (QString p = QDir::cleanPath(dirInfo.absoluteFilePath()); !QFileInfo::exists(p);
         p = QFileInfo(p).absolutePath())
        made << p;
    std::optional<QTemporaryDir> staging;
    auto fail = [&](const QString &message) {
        staging.reset();
        for (const QString &folder : made)
            QDir().rmdir(folder);
        FileError(message);
    };
    if (!made.isEmpty() && !QDir().mkpath(o.output))
        fail(QStringLiteral("%1: the folder cannot be made").arg(Shown(o.output)));
    const QDir dir(o.output);
    staging.emplace(dir.filePath(QStringLiteral(".vyrograph-export-XXXXXX")));
    if (!staging->isValid())
        fail(QStringLiteral("%1: %2").arg(Shown(o.output), staging->errorString()));

    // An interrupted run takes its staged frames (which can be large) with it.
    const RemovedOnInterrupt removeStaging(staging->path());

    for (int k = 0; k < a.Frames; ++k) {
        const QString &name = names[k];
        v.offset = a.FrameOffset(k);
        const QString staged = staging->filePath(name);
        if (!WritePicture(staged, o.format, v, bytes, a.Attribute, palette, &error)) {
            // Name the frame's own path, not the staging copy's.
            const QString prefix = Shown(staged) + QStringLiteral(": ");
            const QString reason = error.startsWith(prefix) ? error.mid(prefix.size()) : error;
            fail(QStringLiteral("%1: %2").arg(Shown(dir.filePath(name)), reason));
        }
    }

    // The old frames step aside into the staging folder and come back if any move fails.
    const QString keptDir = staging->filePath(QStringLiteral("old"));
    if (!QDir().mkdir(keptDir))
        fail(QStringLiteral("%1: the old frames cannot be set aside").arg(Shown(o.output)));
    struct Moved {
        QByteArray target, kept;
        bool hadOld;
    };
    std::vector<Moved> moved;
    auto undo = [&moved]() {
        for (auto m = moved.rbegin(); m != moved.rend(); ++m) {
            if (m->hadOld)
                std::rename(m->kept.constData(), m->target.constData());
            else
                std::remove(m->target.constData());
        }
    };
    for (const QString &name : names) {
        Moved m{QFile::encodeName(dir.filePath(name)), QFile::encodeName(QDir(keptDir).filePath(name)), false};
        const QByteArray from = QFile::encodeName(staging->filePath(name));
        struct stat st {};
        m.hadOld = ::lstat(m.target.constData(), &st) == 0;
        int err = 0;
        if (m.hadOld && std::rename(m.target.constData(), m.kept.constData()) != 0) {
            err = errno;
        } else if (std::rename(from.constData(), m.target.constData()) != 0) {
            err = errno;
            if (m.hadOld)
                std::rename(m.kept.constData(), m.target.constData());
        }
        if (err != 0) {
            undo();
            fail(QStringLiteral("%1: cannot be replaced: %2").arg(Shown(dir.filePath(name)), qt_error_string(err)));
        }
        moved.push_back(m);
    }
}

// ---- Many files ---------------------------------------------------------------------------

// Files done of the total, redrawn in place on standard error; only when that is a terminal.
class Progress {
public:
    explicit Progress(int total) : m_total(total), m_shown(::isatty(STDERR_FILENO) == 1) { draw(); }

    void done(const QString &failure)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        ++m_done;
        if (!failure.isEmpty()) {
            if (m_shown)
                std::fputs("\r\033[K", stderr);
            std::fprintf(stderr, "vyrograph-export: %s\n", EscapedForDisplay(failure).toLocal8Bit().constData());
        }
        draw();
        if (m_shown && m_done == m_total)
            std::fputs("\n", stderr);
    }

private:
    void draw() const
    {
        if (m_shown)
            std::fprintf(stderr, "\r%d/%d files", m_done, m_total);
    }

    std::mutex m_lock;
    int m_done = 0;
    const int m_total;
    const bool m_shown;
};

// Device and inode: one file whatever the name it is reached by.
std::optional<std::pair<dev_t, ino_t>> FileIdentity(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return std::make_pair(st.st_dev, st.st_ino);
}

// Every FILE into its own output in the folder, on all cores. A file that fails is named on
// standard error and the others are still written; the run then ends with a file error.
void RunBatch(const Options &o)
{
    const std::array<uint32_t, 16> palette = PaletteFrom(o.config);
    const QDir dir(o.outputDir);
    QStringList outputs;
    std::set<std::pair<dev_t, ino_t>> inputs;
    for (const QString &f : o.files) {
        outputs << dir.filePath(OutputNameOf(f, o.format));
        if (const auto id = FileIdentity(FindPathAnyCase(f)))
            inputs.insert(*id);
    }
    if (const auto id = FileIdentity(o.config))
        inputs.insert(*id);
    for (const QString &out : outputs) {
        const auto id = FileIdentity(out);
        if (id && inputs.count(*id))
            Usage(QStringLiteral("%1: is one of the inputs; write the outputs to another folder").arg(Shown(out)));
    }
    const QFileInfo dirInfo(o.outputDir);
    if (dirInfo.exists() && !dirInfo.isDir())
        FileError(QStringLiteral("%1: is a file, not a folder").arg(Shown(o.outputDir)));
    if (!dirInfo.exists() && !QDir().mkpath(o.outputDir))
        FileError(QStringLiteral("%1: the folder cannot be made").arg(Shown(o.outputDir)));

    const int total = int(o.files.size());
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const int threads = std::clamp(o.jobs > 0 ? o.jobs : cores, 1, total);
    Progress progress(total);
    // One sync for all the outputs instead of one a file; an interrupted run leaves no staged file.
    SafeFileBatch batch;
    const CalledOnInterrupt dropStaged([&batch]() { batch.removeStaged(); });
    std::atomic<int> next{0};
    std::atomic<int> failed{0};
    auto work = [&]() {
        for (int i = next++; i < total; i = next++) {
            Options job = o;
            job.file = o.files[i];
            job.files = {job.file};
            job.output = outputs[i];
            job.palette = palette; // outputDir stays set: the outputs were checked against the inputs above
            job.batch = &batch;
            QString message;
            try {
                RunView(job);
            } catch (const Stop &stop) {
                message = stop.failure.message;
            } catch (const std::bad_alloc &) {
                message = QStringLiteral("does not fit in memory");
            }
            if (!message.isEmpty()) {
                ++failed;
                // Each failure names its file.
                if (!message.contains(Shown(job.file)) && !message.contains(Shown(job.output)))
                    message = QStringLiteral("%1: %2").arg(Shown(job.file), message);
            }
            progress.done(message);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread &t : pool)
        t.join();
    for (const SafeFileBatch::Failure &f : batch.finish()) {
        ++failed;
        std::fprintf(stderr, "vyrograph-export: %s\n", EscapedForDisplay(f.message).toLocal8Bit().constData());
    }
    if (failed > 0)
        FileError(QStringLiteral("%1 of %2 files failed").arg(int(failed)).arg(total));
}

QString RunInfo(const Options &o)
{
    AnimationFrom(o.file); // refused as the windows refuse it
    QFile f(o.file);
    AnimationSettings a;
    if (!f.open(QIODevice::ReadOnly) || !a.Decode(f.read(AnimationSettings::Size)))
        FileError(QStringLiteral("%1: cannot be read: %2").arg(Shown(o.file), f.errorString()));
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

} // namespace

// All of standard input, with the limits a file has.
bool ReadStandardInput(QByteArray &bytes, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    bytes.clear();
    char chunk[65536];
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, stdin);
        if (n > 0) {
            if (bytes.size() + qint64(n) > SnapshotDocument::MaxFileLength)
                return fail(QStringLiteral("standard input is larger than 2 GiB and cannot be opened"));
            bytes.append(chunk, qsizetype(n));
        }
        if (n < sizeof chunk) {
            if (std::ferror(stdin))
                return fail(QStringLiteral("standard input cannot be read: %1").arg(qt_error_string(errno)));
            break;
        }
    }
    if (bytes.isEmpty())
        return fail(QStringLiteral("standard input is empty: it has no bytes to show"));
    return true;
}

// The --mode line of --help, from the modes' own names.
static QString ModeOptionUsage()
{
    QStringList names;
    for (const vyr::ModeDescription &d : vyr::AllModes::Descriptions)
        names << QString::fromLatin1(d.cliName);
    return QStringLiteral("  --mode %1\n"
                          "                  default %2; the numbers 0 to %3 are accepted too\n")
        .arg(names.join(QLatin1Char('|')), names.first())
        .arg(vyr::ModeCount - 1);
}

QString ExportUsage()
{
    return QStringLiteral(
        "vyrograph-export view FILE -o OUT [view options]     the view as a picture, as the BMP export writes it\n"
        "vyrograph-export raw  FILE -o OUT [view options]     the view's bytes, as the RAW export writes them\n"
        "vyrograph-export view|raw FILE... -o DIR [--format F] [-j N] [view options]\n"
        "                                                     each FILE to DIR/<its name without extension>.<F>, on all cores\n"
        "                                                     (F: bmp or png for view, raw, defb or c for raw; default bmp and raw)\n"
        "vyrograph-export raw FILE -o OUT --format defb|c     the same bytes as assembler DEFB lines or as a C array\n"
        "vyrograph-export frames ANIM.anm -o DIR [--snapshot FILE] [--zoom Z] [--format bmp|png] [--config CFG]\n"
        "                                                     every frame of an animation: DIR/frame-000.bmp, frame-001.bmp, ...\n"
        "vyrograph-export frames ANIM.anm -o OUT.gif --format gif [--snapshot FILE] [--zoom Z] [--config CFG]\n"
        "                                                     the animation as one animated GIF, frames in the player's order\n"
        "vyrograph-export info ANIM.anm                       the 16 fields of an .ANM file, one \"Name: value\" line each,\n"
        "                                                     in record order, with the record's field names (AnimFile ... UpsideDown)\n"
        "%1"
        "\n"
        "view options:\n"
        "%2"
        "  --offset N      default 0; 0 to file length - 1\n"
        "  --width N       default 256; 1 to 999\n"
        "  --lines N       default 192; 1 to 512\n"
        "  --columns N     default 1; 1 to 16\n"
        "  --zoom Z        magnification 1, 2, 4, 8 or 16; default 1\n"
        "  --attribute N   default 15; 0 to 255\n"
        "  --upside-down\n"
        "  --screen-colours  (view, with --mode screen) each cell in its own attribute, as the screen holds it\n"
        "  --config CFG    take the palette from this VYR.CFG; otherwise the default palette\n"
        "  -j N            convert N files at a time; default one per core\n"
        "\n"
        "FILE - reads standard input and -o - writes standard output (one file; the format is --format's).\n"
        "vyrograph-export --version                           the program's version\n")
               .arg(FindCommandsUsage(), ModeOptionUsage()) +
           MemoryOptionUsage();
}

ExitCode RunExport(const QStringList &args, QString &out, ExportFailure &failure)
{
    if (IsFindCommand(args))
        return RunFindCommand(args, out, failure);
    try {
        const Options o = Parse(args);
        if (o.help)
            out = ExportUsage();
        else if (o.version)
            out = QStringLiteral("vyrograph-export %1\n").arg(AppVersion.trimmed());
        else if (!o.outputDir.isEmpty())
            RunBatch(o);
        else if (o.command == QLatin1String("info") && o.memory) {
            QString error;
            if (!MemoryImageInfo(o.file, out, &error))
                FileError(error);
        } else if (o.command == QLatin1String("info"))
            out = RunInfo(o);
        else if (o.command == QLatin1String("frames"))
            RunFrames(o);
        else
            RunView(o);
        return ExitOk;
    } catch (const Stop &stop) {
        failure = stop.failure;
        return stop.failure.code;
    }
}
