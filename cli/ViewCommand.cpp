// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ViewCommand.h"

#include "animation/SpriteSheet.h"
#include "app/PathLookup.h"
#include "cli/BatchRun.h"
#include "cli/CommandInputs.h"
#include "cli/CommandLine.h"
#include "cli/CommandStop.h"
#include "renderer/vyrLayout.h"
#include "snapshot/RawExportOrder.h"
#include "snapshot/SnapshotDocument.h"
#include "snapshot/SourceListing.h"
#include "snapshot/ViewAddressing.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSize>

#include <optional>
#include <unistd.h>

namespace cli {
namespace {

// Turns a view of each input into a picture, a sprite sheet, raw bytes or a source listing. Read
// fills this struct from the arguments and makes the checks that need no file contents; within it
// ChooseOutputs settles the format and sets outputDir for a folder. Run then goes by outputDir:
// empty means one direct Convert, set means a batch whose threads share the options, palette and
// file lists without changing them. What depends on a file's length, such as the highest offset,
// waits for Convert.
struct ViewOptions {
    QString command;
    QStringList files;   // every FILE, in the order given
    QString output;
    QString outputDir;   // set when the outputs go into a folder, one per FILE
    int jobs = 0;        // 0: one per core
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
    QString format = QStringLiteral("bmp");
    TransparencyChoice transparency;
    std::optional<QSize> frame; // --frame: a sheet's frames at 1:1
    FileOptions file;
};

bool IsRaw(const ViewOptions &o)
{
    return o.command == QLatin1String("raw");
}

// A listing format, text rather than bytes.
bool IsListing(const QString &format)
{
    return format == QLatin1String("defb") || format == QLatin1String("c");
}

bool IsSheet(const ViewOptions &o)
{
    return o.format == QLatin1String("sheet");
}

// --frame WxH: a frame's width and lines in the view's pixels, before any zoom.
QSize FrameSizeOf(const QString &value)
{
    constexpr int MaxSide = 32767;
    // " 16X24 " gives the sides 16 and 24. "16x24x2" splits into three parts, so neither number is
    // read, both flags stay false and the check below refuses it.
    const QStringList sides = value.trimmed().toLower().split(QLatin1Char('x'));
    bool okW = false, okH = false;
    const int w = sides.size() == 2 ? sides[0].trimmed().toInt(&okW) : 0;
    const int h = sides.size() == 2 ? sides[1].trimmed().toInt(&okH) : 0;
    if (!okW || !okH || w < 1 || h < 1 || w > MaxSide || h > MaxSide)
        Usage(QStringLiteral("--frame must be WxH, two whole numbers from 1 to %1 such as 16x16")
                  .arg(MaxSide));
    return QSize(w, h);
}

// The view the options ask for, before its file is known: the mode's own geometry, as the
// window's mode command sets it.
ViewState ViewOf(const ViewOptions &o)
{
    ViewState v;
    v.mode = o.mode;
    v.width = o.width;
    v.lines = o.lines;
    v.columns = o.columns;
    // The mode's geometry is applied to the size just set. Zoom and the two flags follow it, so
    // they hold whatever state this call returns.
    v = WithModeGeometry(v);
    v.zoomIndex = o.zoomIndex.value_or(1);
    v.upsideDown = o.upsideDown;
    v.screenColours = o.screenColours;
    return v;
}

// A FILE's output in a folder: its name without the last extension (an archive's without its
// own), then the format's.
QString OutputNameOf(const QString &file, const QString &format)
{
    return OutputBaseNameOf(file) + QLatin1Char('.') + format;
}

// Whether -o names one file or a folder of outputs (DIR/<FILE's name without its extension>.<format>).
void ChooseOutputs(ViewOptions &o, bool formatGiven)
{
    if (IsSheet(o)) {
        // One picture and its frame data: no folder of them.
        if (o.files.size() > 1)
            Usage(QStringLiteral("unexpected argument %1 (--format sheet takes one FILE)").arg(Shown(o.files[1])));
        CheckSheetOutput(o.output);
        return;
    }
    const QString suffix = QFileInfo(o.output).suffix().toLower();
    // For raw only .raw counts as a file name. Another ending, such as "out.asm", still names a
    // single file as long as there is one FILE and no folder of that name.
    const bool fileName = IsRaw(o) ? suffix == QLatin1String("raw")
                                   : suffix == QLatin1String("bmp") || suffix == QLatin1String("png");
    const QFileInfo outInfo(o.output);
    // With one FILE, "out/" is a folder even when it does not exist yet, "out" is one only if it
    // exists, and "shots.png" stays a picture's name for view even where a directory is called
    // that.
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
        if (!IsListing(o.format) && ::isatty(STDOUT_FILENO) == 1)
            Usage(QStringLiteral("-o -: standard output is a terminal; send it to a file or a pipe"));
        return; // the format is --format's, or the command's default
    }
    if (!folder) {
        // For view the ending of the name sets the format, so "-o a.png" is enough by itself. Raw
        // keeps the format it has, whatever the name ends in.
        if (!IsRaw(o)) {
            if (!fileName)
                Usage(QStringLiteral("-o must name a .bmp or .png file"));
            // o.format starts as bmp, so without formatGiven a plain "-o a.png" would look like a
            // contradiction. Only a --format really given can clash with the name.
            if (formatGiven && o.format != suffix)
                Usage(QStringLiteral("-o names a .%1 file but --format is %2").arg(suffix, o.format));
            o.format = suffix;
        }
        return;
    }
    // Several FILEs alone make folder true, even for "-o out.png". Unless a directory of that name
    // exists, this stops the run instead of taking the picture's name for a folder.
    if (o.files.size() > 1 && fileName && !outInfo.isDir())
        Usage(QStringLiteral("unexpected argument %1 (-o %2 names one file; name a folder to convert several)")
                  .arg(Shown(o.files[1]), Shown(o.output)));
    if (IsStdStream(o.files.first()))
        Usage(QStringLiteral("- (standard input) has no name to write into %1; give -o FILE").arg(Shown(o.output)));
    o.outputDir = o.output;
    // Two inputs of one name would write one output twice.
    QHash<QString, QString> byOutput;
    for (const QString &f : o.files) {
        // "a/game.scr" and "b/game.bin" both become "game.bmp", so the second one finds the first
        // in byOutput and the run stops before anything is written.
        const QString name = OutputNameOf(f, o.format);
        const auto seen = byOutput.constFind(name);
        if (seen != byOutput.constEnd())
            Usage(QStringLiteral("%1 and %2 would both be written to %3")
                      .arg(Shown(*seen), Shown(f), Shown(QDir(o.outputDir).filePath(name))));
        byOutput.insert(name, f);
    }
}

ViewOptions Read(const QStringList &args)
{
    ViewOptions o;
    // args[0] is the command word, so args must not be empty. Everything that differs between view
    // and raw follows from it.
    o.command = args[0];
    const bool raw = IsRaw(o);
    // Builds an option that stores a whole number in a field of o. The field is captured by
    // reference, so o must outlive the options; the range is given as ints, so a value within it
    // fits the cast.
    const auto number = [](const char *option, int &field, int min, int max) {
        return Valued(QLatin1String(option), [option, &field, min, max](const QString &v) {
            field = int(WholeNumber(QLatin1String(option), v, min, max));
        });
    };
    std::vector<Option> options = {
        Valued(QStringLiteral("-o"), [&o](const QString &v) { o.output = v; }),
        Valued(QStringLiteral("--mode"), [&o](const QString &v) { o.mode = ModeOf(v); }),
        Valued(QStringLiteral("--offset"),
               [&o](const QString &v) {
                   // No file is open yet, so this bound is only the largest any file could allow.
                   // Convert compares the offset with the real length.
                   o.offset = WholeNumber(QStringLiteral("--offset"), v, 0, SnapshotDocument::MaxFileLength - 1);
               }),
        number("--width", o.width, 1, 999),
        number("--lines", o.lines, vyr::ViewLines.min, vyr::ViewLines.max),
        number("--columns", o.columns, vyr::ViewColumns.min, vyr::ViewColumns.max),
        Valued(QStringLiteral("--zoom"), [&o](const QString &v) { o.zoomIndex = ZoomIndexOf(v); }),
        number("--attribute", o.attribute, 0, 255),
        Switch(QStringLiteral("--upside-down"), o.upsideDown),
        Valued(QStringLiteral("--config"), [&o](const QString &v) { o.config = v; }),
        Valued(QStringLiteral("--format"),
               [&o, raw](const QString &v) {
                   // Lower-cased and checked as it is read, so the later comparisons can be exact
                   // and only see formats that belong to the command.
                   o.format = v.trimmed().toLower();
                   if (raw && o.format != QLatin1String("raw") && !IsListing(o.format))
                       Usage(QStringLiteral("--format must be raw, defb or c for raw"));
                   if (!raw && o.format != QLatin1String("bmp") && o.format != QLatin1String("png")
                       && o.format != QLatin1String("sheet"))
                       Usage(QStringLiteral("--format must be bmp, png or sheet"));
               }),
        number("-j", o.jobs, 1, 256),
    };
    // These options concern pictures, so raw does not get them in its list.
    if (!raw) {
        options.push_back(Switch(QStringLiteral("--screen-colours"), o.screenColours));
        AddTransparencyOptions(options, o.transparency);
        options.push_back(Valued(QStringLiteral("--frame"), [&o](const QString &v) { o.frame = FrameSizeOf(v); }));
    }
    AddFileOptions(options, o.file);
    const Arguments given = ReadArguments(args, options, AnyNumberOfFiles);
    o.files = given.files;
    // The struct's default is view's bmp. It has to be replaced before ChooseOutputs, which builds
    // output names from the format and asks whether it is a listing.
    if (raw && !given.has(QStringLiteral("--format")))
        o.format = QStringLiteral("raw");

    // ChooseOutputs calls first() on the list, so an empty one has to be refused before it.
    if (o.files.isEmpty())
        Usage(QStringLiteral("%1 needs FILE").arg(o.command));
    if (o.output.isEmpty())
        Usage(QStringLiteral("%1 needs -o OUT").arg(o.command));
    // A screen's colours are only where Screen mode reads a screen.
    if (o.screenColours && o.mode != vyr::Screen)
        Usage(QStringLiteral("--screen-colours needs --mode screen"));
    ChooseOutputs(o, given.has(QStringLiteral("--format")));
    if (raw)
        return o;
    const ViewState view = ViewOf(o);
    // This has to follow ChooseOutputs: until then "-o a.png" without --format still has the
    // format bmp, and a transparency option would be judged against the wrong one.
    CheckTransparency(o.transparency, o.format == QLatin1String("png") || IsSheet(o));
    CheckTransparencyMode(o.transparency, view);
    if (o.frame && !IsSheet(o))
        Usage(QStringLiteral("--frame needs --format sheet"));
    if (IsSheet(o)) {
        if (!o.frame)
            Usage(QStringLiteral("--format sheet needs --frame WxH"));
        // The picture must divide into whole frames.
        const SheetLayout layout = ViewSheetLayout(view, o.frame->width(), o.frame->height(), std::string());
        // In a picture 256 pixels wide, frames of 16 fit exactly, while frames of 24 fill 240 and
        // leave 16 over. Only the verdict is used here; WriteViewSheet is given the frame size
        // again.
        if (!layout.ok())
            Usage(QStringLiteral("--frame %1x%2: %3")
                      .arg(o.frame->width())
                      .arg(o.frame->height())
                      .arg(QString::fromStdString(layout.error)));
    }
    return o;
}

// Past this an assembler's 16-bit address has wrapped round to 0.
constexpr qint64 AddressSpace = 65536;

// One FILE to one output. In a batch the palette is read once and the outputs were checked
// against the inputs already.
void Convert(const ViewOptions &o, const QString &file, const QString &output,
             const std::array<uint32_t, 16> *batchPalette, SafeFileBatch *batch, const WarningSink &warn)
{
    if (!IsStdStream(output) && o.outputDir.isEmpty()) {
        // Made before any writing, since the output could otherwise replace the input or the
        // palette's file. FILE is compared by the path the lookup returns, not as it was typed;
        // standard input counts as an empty path.
        const QStringList inputs = {IsStdStream(file) ? QString() : FindPathAnyCase(file), o.config};
        if (IsSheet(o))
            RefuseSheetOverInputs(output, inputs);
        else
            RefuseSameFile(output, inputs);
    }
    // A single run passes no palette and reads it here; a batch hands the same one to each call.
    const std::array<uint32_t, 16> palette = batchPalette ? *batchPalette : PaletteFrom(o.config);
    std::shared_ptr<const DocumentSource> source;
    const QByteArray bytes = InputBytes(file, o.file, source);

    // Each call builds its own state, so threads in a batch can set length and offset without
    // touching the shared options.
    ViewState v = ViewOf(o);
    v.fileLength = bytes.size();
    v.offset = o.offset.value_or(0);
    // A file of 6912 bytes takes offsets up to 6911, and with no bytes even 0 is too high, as 0 >
    // -1. In a batch the same --offset is tested against each file's own length.
    if (v.offset > v.fileLength - 1)
        Usage(QStringLiteral("--offset must be a whole number from 0 to %1").arg(v.fileLength - 1));

    QString error;
    bool ok;
    qint64 listed = 0; // the bytes a DEFB listing holds
    if (IsRaw(o) && IsListing(o.format)) {
        // The same bytes as source text; a C array is named after the input file.
        const QByteArray raw = RawExportBytes(v, reinterpret_cast<const uint8_t *>(bytes.constData()));
        const QString name = IsStdStream(file) ? QString() : OutputBaseNameOf(file);
        const bool defb = o.format == QLatin1String("defb");
        const QByteArray text = (defb ? DefbListing(raw) : CArrayListing(raw, name)).toUtf8();
        // batch is null for a single run and otherwise the one RunBatch supplied. The lambda
        // borrows text, which lives until after the call.
        ok = WriteOutput(
            output, [&](const ByteSink &sink) { return sink(text.constData(), text.size()); }, &error, batch);
        // Counts the bytes the lines stand for, not the characters of the text. A C array leaves
        // this at 0 and so never brings the warning.
        if (defb)
            listed = raw.size();
    } else if (IsRaw(o)) {
        ok = WriteOutput(output, [&](const ByteSink &sink) { return EncodeViewRaw(v, bytes, sink); }, &error, batch);
    } else if (IsSheet(o)) {
        // Both picture branches make this check before they start to write; the raw and listing
        // branches do without it.
        CheckPictureFits(v);
        // o.frame can be used without a test because Read refuses a sheet that lacks --frame. No
        // batch is passed, as ChooseOutputs allows a sheet one FILE only.
        ok = WriteViewSheet(output, v, reinterpret_cast<const uint8_t *>(bytes.constData()), o.attribute, palette,
                            o.frame->width(), o.frame->height(), o.transparency, &error);
    } else {
        CheckPictureFits(v);
        ok = WritePicture(output, o.format, v, bytes, o.attribute, palette, o.transparency, &error, batch);
    }
    // A failed write ends here, so the warning below speaks of a listing that was written. Exactly
    // 65536 bytes bring no warning, 65537 do.
    if (!ok)
        FileError(error);
    // The listing is written as asked; an assembler would lay its bytes over the first ones.
    if (listed > AddressSpace)
        warn(QStringLiteral("%1: warning: its DEFB lines hold %2 bytes, more than the 65536 an assembler's "
                            "address reaches before it wraps to 0; assemble them in parts, each under its own ORG")
                 .arg(IsStdStream(output) ? QStringLiteral("standard output") : Shown(output))
                 .arg(listed));
}

Batch BatchOf(const ViewOptions &o)
{
    Batch batch;
    batch.files = o.files;
    // outputs[i] belongs to files[i], and Run relies on that by using one index for both. The
    // names come from the same OutputNameOf that ChooseOutputs tested for duplicates.
    for (const QString &f : o.files)
        batch.outputs << QDir(o.outputDir).filePath(OutputNameOf(f, o.format));
    batch.folder = o.outputDir;
    batch.config = o.config;
    batch.jobs = o.jobs;
    return batch;
}

void Run(const CommandRun &run)
{
    const ViewOptions o = Read(run.args);
    // The null palette and null batch tell Convert that it works alone: it then reads the palette
    // itself.
    if (o.outputDir.isEmpty()) {
        Convert(o, o.files.first(), o.output, nullptr, nullptr, run.warn);
        return;
    }
    // Read before the threads start, so a palette that cannot be loaded stops the run before any
    // file is converted.
    const std::array<uint32_t, 16> palette = PaletteFrom(o.config);
    const Batch batch = BatchOf(o);
    // The threads share the lists: read only, never detached.
    RunBatch(batch, [&](int i, SafeFileBatch &safe, const WarningSink &warn) {
        Convert(o, batch.files[i], batch.outputs[i], &palette, &safe, warn);
    });
}

// The --mode line of --help, from the modes' own names.
QString ModeOptionUsage()
{
    QStringList names;
    // The first name is printed as the default, while ViewOptions starts with mode 0. The two
    // agree only as long as mode 0 stands first in Descriptions.
    for (const vyr::ModeDescription &d : vyr::AllModes::Descriptions)
        names << QString::fromLatin1(d.cliName);
    return QStringLiteral("  --mode %1\n"
                          "                  default %2; the numbers 0 to %3 are accepted too\n")
        .arg(names.join(QLatin1Char('|')), names.first())
        .arg(vyr::ModeCount - 1);
}

QString Synopsis()
{
    return QStringLiteral(
        "vyrograph-export view FILE -o OUT [view options]     the view as a picture, as the BMP export writes it\n"
        "vyrograph-export raw  FILE -o OUT [view options]     the view's bytes, as the RAW export writes them\n"
        "vyrograph-export view|raw FILE... -o DIR [--format F] [-j N] [view options]\n"
        "                                                     each FILE to DIR/<its name without extension>.<F>, on all cores\n"
        "                                                     (F: bmp or png for view, raw, defb or c for raw; default bmp and raw)\n"
        "vyrograph-export raw FILE -o OUT --format defb|c     the same bytes as assembler DEFB lines or as a C array\n"
        "vyrograph-export view FILE -o SHEET.png --format sheet --frame WxH [--transparent T] [view options]\n"
        "                                                     a sprite sheet: the view cut into frames of W x H pixels\n"
        "                                                     (before --zoom), across then down, and SHEET.json beside it\n");
}

// The ranges are written out by hand here, while Read takes them from its own calls and the vyr
// constants. A limit changed there, such as the 999 for --width, must be changed here too.
QString ViewOptionsUsage()
{
    return QStringLiteral("\n"
                          "view options:\n") +
           ModeOptionUsage() +
           QStringLiteral(
               "  --offset N      default 0; 0 to file length - 1\n"
               "  --width N       default 256; 1 to 999\n"
               "  --lines N       default 192; 1 to 512\n"
               "  --columns N     default 1; 1 to 16\n"
               "  --zoom Z        magnification 1, 2, 4, 8 or 16; default 1\n"
               "  --attribute N   default 15; 0 to 255\n"
               "  --upside-down\n"
               "  --screen-colours  (view, with --mode screen) each cell in its own attribute, as the screen holds it\n"
               "  --frame WxH     (view, --format sheet) a frame's width and lines; the picture's must be multiples\n"
               "  --config CFG    take the palette from this VYR.CFG; otherwise the default palette\n"
               "  -j N            convert N files at a time; default one per core\n");
}

} // namespace

// view and raw share Run, and Read tells them apart by the command word. This command's Synopsis
// describes both.
Command ViewCommand()
{
    return {QStringLiteral("view"), true, Synopsis, ViewOptionsUsage, Run};
}

Command RawCommand()
{
    // Its lines of --help are view's.
    return {QStringLiteral("raw"), true, nullptr, nullptr, Run};
}

} // namespace cli
