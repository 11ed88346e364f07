// SPDX-License-Identifier: GPL-3.0-or-later
// vyrograph-export's transparent PNG files and sprite sheets, run as a program: the pictures read
// back by libpng, the frame data by QJsonDocument, and a PNG without transparency byte for byte
// the file of the rendered picture, as it was before there was any choice.
#include "ExportProgram.h"
#include "FileFaults.h"
#include "MemoryFixtures.h"
#include "PngReading.h"
#include "TestEnv.h"

#include "animation/AnimationSettings.h"
#include "app/ConfigRecord.h"
#include "app/Program.h"
#include "renderer/vyrColour.h"
#include "snapshot/PngWriter.h"
#include "snapshot/ViewAddressing.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using ExportProgram::Export;
using Run = ExportProgram::Run;
using MemoryFixtures::RandomBytes;

namespace {
// Names in one folder, subfolders and hidden files included, so that a leftover temporary file
// shows up too. Sorting by name lets two listings be compared directly. It does not look into
// subfolders or at contents, which callers check separately.
QStringList Listing(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Gathers what an encoder hands to its sink in one byte array. The sink accepts every piece, so a
// false result comes from the encoder itself. It is returned as an empty array, and what was
// collected until then is dropped.
QByteArray Collected(const std::function<bool(const ByteSink &)> &encode)
{
    QByteArray bytes;
    if (!encode([&bytes](const char *data, qint64 size) {
            bytes.append(data, qsizetype(size));
            return true;
        }))
        return {};
    return bytes;
}

// The PNG file of the rendered picture: what view and frames wrote before transparency.
QByteArray RenderedPng(const ViewState &v, const QByteArray &bytes, int attribute)
{
    // The renderer receives a bare pointer without a size, so v.fileLength has to be the length of
    // bytes before this is called.
    const ViewPicture picture =
        RenderViewPicture(v, reinterpret_cast<const uint8_t *>(bytes.constData()), attribute, DefaultPalette(), false);
    return Collected([&](const ByteSink &sink) { return EncodeViewPng(RowsOf(picture), v.ZoomFactor(), sink); });
}

// The w x h pixels of sheet at (x, y) against frame: the same colours, and transparent where
// it is (a transparent pixel's colour is nobody's business).
QString RegionDiffers(const DecodedPng &sheet, int x, int y, const DecodedPng &frame)
{
    // Returns an empty string when the region matches, or else a message about the first pixel
    // that differs, going row by row. A frame without pixels differs nowhere, so callers make sure
    // that the frame was decoded before they trust an empty result.
    for (int fy = 0; fy < frame.height; ++fy)
        for (int fx = 0; fx < frame.width; ++fx) {
            const uint32_t a = sheet.At(x + fx, y + fy), b = frame.At(fx, fy);
            // The top byte is alpha. It must be equal in both pixels, and the colour counts only
            // where alpha is not 0: 00FFFFFF matches 00000000, but FF0000FF does not match
            // FF000000.
            if ((a >> 24) != (b >> 24) || ((a >> 24) != 0 && a != b))
                return QStringLiteral("pixel (%1, %2) of the frame at (%3, %4) is %5, not %6")
                    .arg(fx).arg(fy).arg(x).arg(y).arg(a, 8, 16, QChar('0')).arg(b, 8, 16, QChar('0'));
        }
    return {};
}

// Text that is not JSON, or whose root is not an object, gives an empty object. Lookups in it then
// find nothing, and the comparisons in the tests fail in the ordinary way.
QJsonObject JsonOf(const QByteArray &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    return error.error == QJsonParseError::NoError ? doc.object() : QJsonObject();
}

// A rectangle as the frame data holds it. QJsonObject compares by key and value, so the order of
// the keys in the file does not matter, but a missing or an additional key does.
QJsonObject Rect(int x, int y, int w, int h)
{
    return QJsonObject{{"x", x}, {"y", y}, {"w", w}, {"h", h}};
}

// Each entry as the common sprite editors write it: place k at (x, y) of the sheet.
void CheckFrameEntry(const QJsonObject &f, const QString &name, int x, int y, int w, int h, int duration)
{
    // All sizes and positions here are pixels of the finished sheet, with zoom already applied. A
    // failed QCOMPARE returns from this helper only: the failure is recorded, but the caller's
    // loop goes on to the next entry.
    QCOMPARE(f.value("filename").toString(), name);
    QCOMPARE(f.value("frame").toObject(), Rect(x, y, w, h));
    // Comparing the QJsonValue itself makes a missing key fail, because an undefined value is not
    // false. With toBool() a missing key would read as false and pass. The same holds for trimmed
    // and duration.
    QCOMPARE(f.value("rotated"), QJsonValue(false));
    QCOMPARE(f.value("trimmed"), QJsonValue(false));
    QCOMPARE(f.value("spriteSourceSize").toObject(), Rect(0, 0, w, h));
    QCOMPARE(f.value("sourceSize").toObject(), (QJsonObject{{"w", w}, {"h", h}}));
    QCOMPARE(f.value("duration"), QJsonValue(duration));
}

// Here w and h are the size of the whole sheet in zoomed pixels. The image is expected as a bare
// file name, which is how the frame data refers to the picture lying beside it.
void CheckMeta(const QJsonObject &meta, const QString &image, int w, int h)
{
    QCOMPARE(meta.value("app").toString(), QStringLiteral("Vyrograph"));
    QCOMPARE(meta.value("version").toString(), AppVersion.trimmed());
    QCOMPARE(meta.value("image").toString(), image);
    QCOMPARE(meta.value("format").toString(), QStringLiteral("RGBA8888"));
    QCOMPARE(meta.value("size").toObject(), (QJsonObject{{"w", w}, {"h", h}}));
    QCOMPARE(meta.value("scale").toString(), QStringLiteral("1"));
}

// hero.anm: frames of 16 x 8 pixels in Byte masks, 32 bytes apart, in a 4000-byte game.sna.
AnimationSettings Hero(int frames, int repeat)
{
    // Each line of 16 pixels takes two graphic and two mask bytes, so 8 lines take 32 bytes, which
    // is also Step: the frames follow each other without a gap. Frame k starts at 100 + 32 * k, so
    // four frames end at byte 228, well inside the 4000.
    AnimationSettings a;
    a.SnapshotFile = QStringLiteral("game.sna");
    a.Title = QStringLiteral("Hero");
    a.Width = 16;
    a.Lines = 8;
    // This is a zoom index, not a factor. Index 2 happens to stand for factor 2, which is why the
    // sheet tests expect zoom 2 where no --zoom is given.
    a.Zoom = 2;
    a.Offset = 100;
    a.Frames = int16_t(frames);
    a.Step = 32;
    a.Pause = 80;
    a.RepeatType = int16_t(repeat);
    a.SnapshotLength = 4000;
    a.Attribute = 0x39;
    a.Mode = 4;
    return a;
}
} // namespace

// Apart from the help text, the program runs with a fresh TestEnv folder as its working directory,
// so the short file names in the arguments are relative to it. What it writes is checked in three
// ways: against a picture rendered in this process, against small pictures typed in by hand, and
// against another export of the same input. The refusal tests compare the folder before and after
// the run, so each file they need must exist before the first listing is taken.
class tst_sheetcli : public QObject {
    Q_OBJECT
private slots:
    // When initTestCase fails, Qt Test runs none of the other tests, so a missing program is
    // reported once instead of in every row.
    void initTestCase()
    {
        QVERIFY2(QFileInfo(qEnvironmentVariable("VYR_EXPORT_EXE")).isExecutable(), "VYR_EXPORT_EXE not set");
    }

    void help()
    {
        // A newline at the start of an expected text ties the option to the beginning of its line,
        // and one at the end shows that nothing follows. Texts without a final newline leave the
        // rest of the line open.
        const Run r = Export({"--help"});
        QCOMPARE(r.code, 0);
        for (const char *line : {
                 "vyrograph-export view FILE -o SHEET.png --format sheet --frame WxH [--transparent T] [view options]\n",
                 "vyrograph-export frames ANIM.anm -o SHEET.png --format sheet [--columns N] [--transparent T]",
                 "\n  --transparent none|paper|mask\n",
                 "\n  --inverted-mask (with --transparent mask) a mask bit of 0 means transparent\n",
                 "\n  --frame WxH     (view, --format sheet)",
                 "\n  --columns N     (frames, --format sheet) frames a row of the sheet, 1 to 65536; default all in one row\n",
             })
            QVERIFY2(r.out.contains(QLatin1String(line)), line);
    }

    // Without transparency (none, or no choice at all) a PNG file is byte for byte the file of
    // the rendered picture, whichever way the output is named.
    void noneIsTheRenderedFile_data()
    {
        // The zoom column holds the factor given to --zoom. It has to be a power of two, because
        // the test derives the zoom index from its trailing zero bits.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("upsideDown");
        QTest::addColumn<int>("attribute");
        QTest::addColumn<bool>("screenColours");
        QTest::newRow("graphics defaults") << 0 << 0 << 256 << 192 << 1 << 1 << false << 15 << false;
        QTest::newRow("graphics, odd width, columns, upside down, zoom 4") << 0 << 77 << 13 << 9 << 3 << 4 << true << 0x47 << false;
        QTest::newRow("screen colours, zoom 2") << 1 << 27 << 256 << 192 << 1 << 2 << false << 0x38 << true;
        QTest::newRow("text") << 2 << 7 << 32 << 21 << 1 << 1 << true << 0x29 << false;
        QTest::newRow("line masks") << 3 << 3 << 16 << 30 << 2 << 2 << false << 0x51 << false;
        QTest::newRow("byte masks, zoom 16") << 4 << 1 << 8 << 12 << 2 << 16 << true << 0x16 << false;
        QTest::newRow("zigzag") << 6 << 9 << 21 << 5 << 2 << 8 << false << 0x21 << false;
    }
    void noneIsTheRenderedFile()
    {
        QFETCH(int, mode);
        QFETCH(int, offset);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(int, columns);
        QFETCH(int, zoom);
        QFETCH(bool, upsideDown);
        QFETCH(int, attribute);
        QFETCH(bool, screenColours);
        TestEnv env;
        const QByteArray bytes = RandomBytes(9000, 31);
        env.writeFile("game.sna", bytes);
        ViewState v;
        v.mode = mode;
        v.width = width;
        v.lines = lines;
        v.columns = columns;
        // The call works on the state filled in so far and its result replaces that state, so
        // mode, width, lines and columns must be set before it. The command line below still gets
        // the sizes as the row has them, and the program has to arrive at the same geometry on its
        // own.
        v = WithModeGeometry(v);
        // Turns the factor into its index: 1 gives 1, 4 has two trailing zero bits and gives 3,
        // and 16 gives 5.
        v.zoomIndex = 1 + qCountTrailingZeroBits(uint(zoom));
        v.upsideDown = upsideDown;
        v.screenColours = screenColours;
        v.offset = offset;
        v.fileLength = bytes.size();
        const QByteArray expected = RenderedPng(v, bytes, attribute);
        // RenderedPng gives an empty array when encoding fails. Without this check, empty output
        // from the program would count as equal to it.
        QVERIFY(!expected.isEmpty());

        QStringList args{"--mode",    QString::number(mode),    "--offset", QString::number(offset),
                         "--width",   QString::number(width),   "--lines",  QString::number(lines),
                         "--columns", QString::number(columns), "--zoom",   QString::number(zoom),
                         "--attribute", QString::number(attribute)};
        if (upsideDown)
            args << "--upside-down";
        if (screenColours)
            args << "--screen-colours";
        // The first two ways leave the format to the ending .png. Standard output and a folder
        // have no ending, so those two must name it with --format.
        const QList<QStringList> ways = {
            {"-o", "named.png"},
            {"-o", "none.png", "--transparent", "none"},
            {"-o", "-", "--format", "png", "--transparent", "none"},
            {"-o", "folder/", "--format", "png", "--transparent", "none"},
        };
        for (const QStringList &way : ways) {
            const Run r = Export(QStringList{"view", "game.sna"} + way + args, env.dir());
            QCOMPARE(r.code, 0);
            QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
            const QString &out = way[1];
            // The -o value decides where to look: "-" means the captured standard output, and a
            // folder receives a file named after the input, so game.sna becomes folder/game.png.
            // Any other value is the file itself.
            const QByteArray written = out == "-" ? r.bytes : env.readFile(out == "folder/" ? "folder/game.png" : out);
            QVERIFY2(written == expected, qPrintable(way.join(' ')));
        }
    }

    void framesWithoutTransparencyAreTheRenderedFiles()
    {
        TestEnv env;
        const QByteArray bytes = RandomBytes(4000, 8);
        env.writeFile("game.sna", bytes);
        const AnimationSettings a = Hero(3, RepeatContinuous);
        env.writeFile("hero.anm", a.Encode());
        const Run r = Export({"frames", "hero.anm", "-o", "frames", "--format", "png", "--transparent", "none"}, env.dir());
        QCOMPARE(r.code, 0);
        for (int k = 0; k < a.Frames; ++k) {
            // FrameView gives the view of frame k, and its zoom index is then set from the
            // animation, since the program is called without --zoom. File numbers start at 0 and
            // have three digits, so the fixed 00 in the name is right for up to ten frames.
            ViewState v = FrameView(a, k, bytes.size());
            v.zoomIndex = a.Zoom;
            QCOMPARE(env.readFile(QStringLiteral("frames/frame-00%1.png").arg(k)), RenderedPng(v, bytes, a.Attribute));
        }
    }

    // Each pixel as the rules say, read back by libpng: '#' ink, '.' paper, '-' transparent.
    void transparentPixels_data()
    {
        // Each expected string is one picture line, with one character for each pixel before zoom,
        // so rows with --zoom are written no larger than the others.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("expected");
        // The byte counts are spelled out because byteMasks contains a zero byte. Built from the
        // plain literal, that array would end after its second byte.
        const QByteArray twoLines("\xF0\x0F", 2);
        // Line masks: graphic F0, its mask CC; graphic 0F, its mask FF.
        const QByteArray lineMasks("\xF0\xCC\x0F\xFF", 4);
        // Byte masks: graphic AA with mask FF, graphic 00 with mask 0F.
        const QByteArray byteMasks("\xAA\xFF\x00\x0F", 4);
        const QStringList paper{"--transparent", "paper"};
        const QStringList mask{"--transparent", "mask"};
        QTest::newRow("graphics, paper")
            << 0 << 8 << 2 << twoLines << paper << QStringList{"####----", "----####"};
        // Turning the picture upside down swaps the two lines but leaves left and right as they
        // are: 0F now comes first and gives ----####.
        QTest::newRow("graphics, paper, upside down, zoom 2")
            << 0 << 8 << 2 << twoLines << paper + QStringList{"--upside-down", "--zoom", "2"}
            << QStringList{"----####", "####----"};
        // F0 is 11110000 and CC is 11001100. The first four pixels are ink, whatever the mask
        // says. Of the other four, the two with mask bit 1 are transparent and the two with mask
        // bit 0 are paper, which gives ####--.. for the line.
        QTest::newRow("line masks, mask: mask 1 over paper")
            << 3 << 8 << 2 << lineMasks << mask << QStringList{"####--..", "----####"};
        QTest::newRow("line masks, inverted mask, upside down")
            << 3 << 8 << 2 << lineMasks << mask + QStringList{"--inverted-mask", "--upside-down"}
            << QStringList{"....####", "####..--"};
        QTest::newRow("line masks, paper: the mask does not count")
            << 3 << 8 << 2 << lineMasks << paper << QStringList{"####----", "----####"};
        // Graphic and mask bytes alternate along the line. AA with mask FF gives #-#-#-#-, and 00
        // with mask 0F gives paper for the four 0 bits and transparent for the four 1 bits.
        QTest::newRow("byte masks, mask, zoom 4")
            << 4 << 16 << 1 << byteMasks << mask + QStringList{"--zoom", "4"} << QStringList{"#-#-#-#-....----"};
        QTest::newRow("byte masks, inverted mask")
            << 4 << 16 << 1 << byteMasks << mask + QStringList{"--inverted-mask"} << QStringList{"#.#.#.#.----...."};
        // Without transparency the mask leaves no trace: every pixel is ink or paper by its
        // graphic bit alone, so the byte 00 is eight paper pixels.
        QTest::newRow("byte masks, none") << 4 << 16 << 1 << byteMasks << QStringList{"--transparent", "none"}
                                          << QStringList{"#.#.#.#........."};
    }
    void transparentPixels()
    {
        QFETCH(int, mode);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, options);
        QFETCH(QStringList, expected);
        TestEnv env;
        env.writeFile("sprite.bin", bytes);
        const QStringList args = QStringList{"--mode", QString::number(mode), "--width", QString::number(width),
                                             "--lines", QString::number(lines), "--attribute", "57"}
                                 + options;
        const Run r = Export(QStringList{"view", "sprite.bin", "-o", "sprite.png"} + args, env.dir());
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        const QByteArray file = env.readFile("sprite.png");
        // Standard output carries the same file.
        QCOMPARE(Export(QStringList{"view", "sprite.bin", "-o", "-", "--format", "png"} + args, env.dir()).bytes, file);

        const DecodedPng png = DecodePng(file);
        QVERIFY(png.ok);
        // The zoom is read back from the row's options and is 1 when they do not set it, so the
        // expected size follows from the options alone.
        const int zoom = options.contains("--zoom") ? options[options.indexOf("--zoom") + 1].toInt() : 1;
        QCOMPARE(png.width, width * zoom);
        QCOMPARE(png.height, lines * zoom);
        // The attribute must be the 57 passed on the command line, or the ink and paper compared
        // below belong to other colours.
        const vyr::InkPaper colours = vyr::InkPaperOf(57, DefaultPalette().data());
        for (int y = 0; y < png.height; ++y)
            for (int x = 0; x < png.width; ++x) {
                // Integer division maps each zoomed pixel back to its character. At zoom 4, the
                // pixels 0 to 3 belong to character 0 and pixel 4 to character 1.
                const QChar want = expected[y / zoom][x / zoom];
                const uint32_t got = png.At(x, y);
                // A transparent pixel is judged by its alpha alone. Ink and paper must match in
                // all 32 bits, so a half transparent pixel of the right colour fails too.
                const bool ok = want == '-' ? (got >> 24) == 0 : got == (want == '#' ? colours.ink : colours.paper);
                if (!ok)
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, not %4").arg(x).arg(y).arg(got, 8, 16, QChar('0')).arg(want)));
            }
        // The smallest file for it: a palette, and one tRNS entry when anything is transparent.
        const bool anyClear = expected.join(QString()).contains('-');
        // Colour type 3 is a PNG with a palette. Ink, paper and transparent are at most three
        // entries, which fit into two bits a pixel.
        QCOMPARE(png.colourType, 3);
        QVERIFY(png.bitDepth <= 2);
        QCOMPARE(png.chunks.contains("tRNS"), anyClear);
        // A tRNS chunk lists alpha values from palette entry 0 upwards, and entries beyond its end
        // are opaque. A single 0 byte is therefore enough only if the transparent colour is entry
        // 0, and that is what is checked here.
        if (anyClear)
            QCOMPARE(png.transparency, QByteArray(1, '\0'));
        const QString complaint = PngcheckComplaint(file);
        QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
    }

    void refusals_data()
    {
        // The code is 2 where the command asks for something that cannot be done with these
        // options or inputs. It is 1 in the two rows where the command is well formed but a folder
        // is in the way or a file is missing. The message only has to be part of what the program
        // prints.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // In the sandbox: game.sna (4000 bytes), hero.anm (Byte masks), plain.anm (Graphics),
        // old.png, folder.png/, and snap.json, an input named as a sheet's frame data would be.
        const QStringList view{"view", "game.sna", "-o", "out.png", "--width", "32", "--lines", "32"};
        // The picture is 32 x 32 pixels in the default mode. Rows built on sheet lack --frame on
        // purpose and add it themselves, except for the one that tests its absence.
        const QStringList sheet = view + QStringList{"--format", "sheet"};
        const QStringList frames{"frames", "hero.anm", "-o", "hero.png", "--format", "sheet"};
        const QString noMask = "--transparent mask: transparency by mask needs the Line masks or Byte masks mode";
        QTest::newRow("mask in graphics") << view + QStringList{"--transparent", "mask"} << 2 << noMask;
        QTest::newRow("mask in screen") << view + QStringList{"--mode", "screen", "--transparent", "mask"} << 2 << noMask;
        QTest::newRow("mask in a cut view") << sheet + QStringList{"--frame", "16x16", "--transparent", "mask"} << 2 << noMask;
        QTest::newRow("mask for a graphics animation")
            << QStringList{"frames", "plain.anm", "-o", "d", "--format", "png", "--transparent", "mask"} << 2 << noMask;
        QTest::newRow("mask for a graphics animation's sheet")
            << QStringList{"frames", "plain.anm", "-o", "p.png", "--format", "sheet", "--transparent", "mask"} << 2 << noMask;
        QTest::newRow("unknown transparency") << view + QStringList{"--transparent", "ink"} << 2
                                              << "--transparent must be none, paper or mask";
        QTest::newRow("transparency in a bitmap")
            << QStringList{"view", "game.sna", "-o", "out.bmp", "--transparent", "paper"} << 2
            << "--transparent paper is only for PNG files (--format png or sheet)";
        // No --format is given, and a folder name has no ending to tell one, so the pictures would
        // be bitmaps. The folder must not be created either, which the listing in refusals shows.
        QTest::newRow("transparency in a folder of bitmaps")
            << QStringList{"view", "game.sna", "-o", "pictures/", "--transparent", "paper"} << 2
            << "--transparent paper is only for PNG files";
        QTest::newRow("transparency in bitmap frames")
            << QStringList{"frames", "hero.anm", "-o", "d", "--transparent", "mask"} << 2
            << "--transparent mask is only for PNG files";
        QTest::newRow("transparency in a GIF")
            << QStringList{"frames", "hero.anm", "-o", "hero.gif", "--format", "gif", "--transparent", "paper"} << 2
            << "--transparent paper is only for PNG files";
        QTest::newRow("inverted mask alone") << view + QStringList{"--inverted-mask"} << 2
                                             << "--inverted-mask needs --transparent mask";
        QTest::newRow("inverted mask with paper")
            << frames + QStringList{"--transparent", "paper", "--inverted-mask"} << 2
            << "--inverted-mask needs --transparent mask";
        // Even none is refused here, since raw does not know the option at all.
        QTest::newRow("raw has no transparency") << QStringList{"raw", "game.sna", "-o", "out.raw", "--transparent", "none"}
                                                 << 2 << "unknown option --transparent for raw";
        QTest::newRow("raw has no sheet") << QStringList{"raw", "game.sna", "-o", "out.raw", "--format", "sheet"} << 2
                                          << "--format must be raw, defb or c for raw";
        QTest::newRow("sheet without a frame size") << sheet << 2 << "--format sheet needs --frame WxH";
        QTest::newRow("frame size without a sheet") << view + QStringList{"--frame", "16x16"} << 2
                                                    << "--frame needs --format sheet";
        // These are a single number, a width of 0, a missing height, a third number, a letter, and
        // 32768, which is one above the largest size allowed.
        for (const char *bad : {"16", "0x8", "8x", "8x8x8", "ax8", "32768x1"})
            QTest::newRow(qPrintable(QStringLiteral("frame size %1").arg(bad)))
                << sheet + QStringList{"--frame", bad} << 2
                << "--frame must be WxH, two whole numbers from 1 to 32767 such as 16x16";
        // The height of 16 divides 32, but the width does not: two frames of 12 leave 8 pixels
        // over.
        QTest::newRow("frames across, not a divisor")
            << sheet + QStringList{"--frame", "12x16"} << 2
            << "--frame 12x16: the picture of 32 x 32 pixels does not divide into frames of 12 x 16";
        // Two columns of 32 pixels make the picture 64 wide, as the message must say. The width of
        // 16 fits four times, so it is the 5 lines that fail, leaving 2 of the 32 over.
        QTest::newRow("frames down, not a divisor, columns count")
            << sheet + QStringList{"--columns", "2", "--frame", "16x5"} << 2
            << "--frame 16x5: the picture of 64 x 32 pixels does not divide into frames of 16 x 5";
        QTest::newRow("sheet to standard output") << QStringList{"view", "game.sna", "-o", "-", "--format", "sheet", "--frame", "8x8"}
                                                  << 2 << "--format sheet writes two files, not standard output";
        QTest::newRow("sheet in a bitmap") << QStringList{"view", "game.sna", "-o", "out.bmp", "--format", "sheet", "--frame", "8x8"}
                                           << 2 << "--format sheet: -o must name a .png file";
        QTest::newRow("sheet into a folder") << QStringList{"view", "game.sna", "-o", "sheets/", "--format", "sheet", "--frame", "8x8"}
                                             << 2 << "--format sheet: -o must name a .png file";
        QTest::newRow("sheet of two files")
            << QStringList{"view", "game.sna", "hero.anm", "-o", "out.png", "--format", "sheet", "--frame", "8x8"} << 2
            << "unexpected argument hero.anm (--format sheet takes one FILE)";
        QTest::newRow("view's formats") << view + QStringList{"--format", "gif"} << 2 << "--format must be bmp, png or sheet";
        QTest::newRow("frames' formats") << QStringList{"frames", "hero.anm", "-o", "d", "--format", "jpg"} << 2
                                         << "--format must be bmp, png, gif or sheet";
        QTest::newRow("columns without a sheet") << QStringList{"frames", "hero.anm", "-o", "d", "--columns", "2"} << 2
                                                 << "--columns needs --format sheet";
        QTest::newRow("no columns") << frames + QStringList{"--columns", "0"} << 2
                                    << "--columns must be a whole number from 1 to 65536";
        QTest::newRow("frames' sheet to standard output")
            << QStringList{"frames", "hero.anm", "-o", "-", "--format", "sheet"} << 2 << "not standard output";
        QTest::newRow("frames' sheet as a GIF")
            << QStringList{"frames", "hero.anm", "-o", "hero.gif", "--format", "sheet"} << 2 << "-o must name a .png file";
        QTest::newRow("no output for a sheet") << QStringList{"frames", "hero.anm", "--format", "sheet"} << 2
                                               << "frames needs -o SHEET.png";
        // The frame data takes the sheet's name with the ending .json, so -o snap.png would write
        // over snap.json although the command line never names that file as an output.
        QTest::newRow("frame data over the snapshot")
            << QStringList{"frames", "hero.anm", "-o", "snap.png", "--format", "sheet", "--snapshot", "snap.json"} << 2
            << "snap.json: is the input snap.json";
        QTest::newRow("frame data over the view's file")
            << QStringList{"view", "snap.json", "-o", "snap.png", "--format", "sheet", "--frame", "8x8"} << 2
            << "snap.json: is the input snap.json";
        QTest::newRow("sheet over the view's file")
            << QStringList{"view", "old.png", "-o", "old.png", "--format", "sheet", "--frame", "8x8"} << 2
            << "old.png: is the input old.png";
        QTest::newRow("a folder where the sheet goes")
            << QStringList{"view", "game.sna", "-o", "folder.png", "--format", "sheet", "--frame", "8x8"} << 1
            << "folder.png: a folder of that name is in the way";
        // Here the animation file exists, but the snapshot that --snapshot puts in place of the
        // recorded one does not.
        QTest::newRow("frames' snapshot missing") << frames + QStringList{"--snapshot", "gone.sna"} << 1
                                                  << "gone.sna: no such file";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        TestEnv env;
        env.writeFile("game.sna", RandomBytes(4000, 2));
        env.writeFile("snap.json", RandomBytes(4000, 3));
        env.writeFile("hero.anm", Hero(3, RepeatPingPong).Encode());
        AnimationSettings plain = Hero(3, RepeatOnce);
        // Mode 0 has no masks. Apart from its repeat type, this is the same animation as hero.anm,
        // so the mode is what makes --transparent mask fail.
        plain.Mode = 0;
        env.writeFile("plain.anm", plain.Encode());
        env.writeFile("old.png", "the old picture");
        QVERIFY(QDir(env.dir()).mkdir("folder.png"));
        // Taken after the last file and folder is in place, so that any later difference comes
        // from the program.
        const QStringList before = Listing(env.dir());

        const Run r = Export(args, env.dir());
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // A refusal is one line that starts with the program's name. A second newline would mean
        // that a second message or a usage text was printed as well.
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(r.err.startsWith("vyrograph-export: "));
        QCOMPARE(Listing(env.dir()), before);
        // Equal listings only show that no name came or went, so the files that a wrong run would
        // overwrite are also compared by content.
        QCOMPARE(env.readFile("old.png"), QByteArray("the old picture"));
        // This relies on RandomBytes giving the same bytes again for the same two arguments.
        QCOMPARE(env.readFile("snap.json"), RandomBytes(4000, 3));
        QVERIFY(Listing(env.path("folder.png")).isEmpty());
    }

    // The sheet of a Ping-Pong animation: its frames 1..N, N-1..2 in columns, each the frame
    // file the same options write on its own, with their frame data.
    void animationSheet_data()
    {
        // In these rows --columns comes last if it is there at all, because animationSheet cuts
        // the options off at that point for its second export. The columns field repeats the
        // expected count. For the row without the option it is 6, the number of places that four
        // frames take going forth and back.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("zoom");
        QTest::newRow("mask, four columns") << QStringList{"--transparent", "mask", "--columns", "4"} << 4 << 2;
        QTest::newRow("inverted mask, one row, zoom 1")
            << QStringList{"--transparent", "mask", "--inverted-mask", "--zoom", "1"} << 6 << 1;
        QTest::newRow("paper, one column") << QStringList{"--transparent", "paper", "--columns", "1"} << 1 << 2;
        QTest::newRow("no transparency, five columns") << QStringList{"--columns", "5"} << 5 << 2;
    }
    void animationSheet()
    {
        QFETCH(QStringList, options);
        QFETCH(int, columns);
        QFETCH(int, zoom);
        TestEnv env;
        env.writeFile("game.sna", RandomBytes(4000, 12));
        const AnimationSettings a = Hero(4, RepeatPingPong);
        env.writeFile("hero.anm", a.Encode());
        // Four frames go up to the last and back to the second. The first and the last are not
        // repeated, since the next round begins with frame 0 again.
        const QList<int> order{0, 1, 2, 3, 2, 1};

        Run r = Export(QStringList{"frames", "hero.anm", "-o", "hero.png", "--format", "sheet"} + options, env.dir());
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        // The single frames are exported with the same options except --columns, which the program
        // accepts only for sheets. When the option is not there, indexOf gives -1, and mid(0, -1)
        // keeps the whole list.
        r = Export(QStringList{"frames", "hero.anm", "-o", "alone", "--format", "png"} + options.mid(0, options.indexOf("--columns")),
                   env.dir());
        QCOMPARE(r.code, 0);

        // The row count is rounded up: 6 places in 4 columns give (6 + 3) / 4 = 2 rows, and in one
        // column 6. At zoom 2 a frame is 32 x 16 pixels.
        const int w = a.Width * zoom, h = a.Lines * zoom, rows = (int(order.size()) + columns - 1) / columns;
        const QByteArray file = env.readFile("hero.png");
        const DecodedPng sheet = DecodePng(file);
        QVERIFY(sheet.ok);
        // The size is settled before any pixel is read, so the regions and the empty places below
        // all lie inside the sheet.
        QCOMPARE(sheet.width, columns * w);
        QCOMPARE(sheet.height, rows * h);
        const QString complaint = PngcheckComplaint(file);
        QVERIFY2(complaint.isEmpty(), qPrintable(complaint));

        const QJsonObject json = JsonOf(env.readFile("hero.json"));
        const QJsonArray entries = json.value("frames").toArray();
        QCOMPARE(entries.size(), order.size());
        for (int i = 0; i < order.size(); ++i) {
            // The places fill each row from left to right. Place 5 in four columns of 32 x 16
            // frames is in column 1 of row 1, at (32, 16).
            const int x = i % columns * w, y = i / columns * h;
            CheckFrameEntry(entries[i].toObject(), QStringLiteral("hero %1").arg(i), x, y, w, h, a.Pause);
            // The picture is looked up by frame, not by place: places 2 and 4 both show frame 2
            // and are compared with the same file. The entry names, in contrast, count places from
            // 0 to 5.
            const DecodedPng frame = DecodePng(env.readFile(QStringLiteral("alone/frame-00%1.png").arg(order[i])));
            QVERIFY(frame.ok);
            const QString differs = RegionDiffers(sheet, x, y, frame);
            QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("place %1: %2").arg(i).arg(differs)));
        }
        // The frames differ, so the order above says something.
        QVERIFY(!RegionDiffers(sheet, 0, 0, DecodePng(env.readFile("alone/frame-001.png"))).isEmpty());
        CheckMeta(json.value("meta").toObject(), "hero.png", columns * w, rows * h);
        // Where no frame lies, nothing is drawn: transparent, or paper without transparency.
        const uint32_t paper = vyr::InkPaperOf(a.Attribute, DefaultPalette().data()).paper;
        // With transparency only the alpha byte of the empty places is compared with 0, and
        // without it the whole pixel is compared with paper. Four columns leave places 6 and 7
        // empty and five leave 6 to 9, while rows that fill the sheet skip the loop.
        const bool clear = options.contains("--transparent");
        for (int i = int(order.size()); i < columns * rows; ++i)
            for (int y = i / columns * h; y < (i / columns + 1) * h; ++y)
                for (int x = i % columns * w; x < (i % columns + 1) * w; ++x)
                    QCOMPARE(sheet.At(x, y) >> (clear ? 24 : 0), clear ? 0u : paper);
    }

    // A view cut into frames across then down: the sheet is the view's own PNG, and each frame
    // is an entry where it lies, shown for 100 ms.
    void viewSheet_data()
    {
        // The frame size is in pixels before zoom, and the grid is the number of frames across and
        // down that the test expects from it.
        QTest::addColumn<QStringList>("view");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("grid");
        QTest::addColumn<int>("zoom");
        QTest::newRow("32 x 32 in four, zoom 2, paper")
            << QStringList{"--width", "32", "--lines", "32", "--zoom", "2", "--transparent", "paper"} << QSize(16, 16)
            << QSize(2, 2) << 2;
        // Frames are cut from the picture with its columns side by side: two columns of 16 pixels
        // are 32 across, which makes two frames of 16, and 16 lines make two rows of 8.
        QTest::newRow("across the view's columns, upside down")
            << QStringList{"--width", "16", "--lines", "16", "--columns", "2", "--upside-down"} << QSize(16, 8)
            << QSize(2, 2) << 1;
        QTest::newRow("byte masks, mask, in one line of frames")
            << QStringList{"--mode", "byte-masks", "--width", "48", "--lines", "8", "--transparent", "mask"} << QSize(8, 8)
            << QSize(6, 1) << 1;
        // A screen is 256 x 192 pixels whatever the options say, so cells of 8 x 8 give 32 x 24,
        // which is 768 entries.
        QTest::newRow("a screen in character cells")
            << QStringList{"--mode", "screen", "--offset", "27", "--screen-colours", "--transparent", "paper"}
            << QSize(8, 8) << QSize(32, 24) << 1;
        QTest::newRow("the whole view, 16 lines a frame")
            << QStringList{"--width", "24", "--lines", "64", "--zoom", "4"} << QSize(24, 16) << QSize(1, 4) << 4;
    }
    void viewSheet()
    {
        QFETCH(QStringList, view);
        QFETCH(QSize, frame);
        QFETCH(QSize, grid);
        QFETCH(int, zoom);
        TestEnv env;
        // Long enough for the screen row, which reads 6912 bytes from offset 27 and so ends at
        // 6939.
        env.writeFile("game.sna", RandomBytes(7000, 21));
        const QString size = QStringLiteral("%1x%2").arg(frame.width()).arg(frame.height());
        Run r = Export(QStringList{"view", "game.sna", "-o", "cut.png", "--format", "sheet", "--frame", size} + view,
                       env.dir());
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        r = Export(QStringList{"view", "game.sna", "-o", "whole.png"} + view, env.dir());
        QCOMPARE(r.code, 0);
        const QByteArray file = env.readFile("cut.png");
        // Cutting a view changes nothing in the picture file. The frames exist only in the frame
        // data, so both exports must be equal byte for byte.
        QCOMPARE(file, env.readFile("whole.png"));
        const QString complaint = PngcheckComplaint(file);
        QVERIFY2(complaint.isEmpty(), qPrintable(complaint));

        const QJsonObject json = JsonOf(env.readFile("cut.json"));
        const QJsonArray entries = json.value("frames").toArray();
        QCOMPARE(entries.size(), grid.width() * grid.height());
        // The frame size on the command line is before zoom, but the entries count pixels of the
        // PNG. A 16 x 16 frame at zoom 2 takes 32 x 32, and entry 3 of a 2 x 2 grid lies at (32,
        // 32).
        const int w = frame.width() * zoom, h = frame.height() * zoom;
        for (int i = 0; i < entries.size(); ++i)
            CheckFrameEntry(entries[i].toObject(), QStringLiteral("cut %1").arg(i), i % grid.width() * w,
                            i / grid.width() * h, w, h, 100);
        const QJsonObject meta = json.value("meta").toObject();
        CheckMeta(meta, "cut.png", grid.width() * w, grid.height() * h);
        QCOMPARE(meta.value("frameTags").toArray(), QJsonArray());
    }

    // The picture and its frame data are written together or not at all: with a folder in the
    // place of either, neither file changes and no staged file stays behind.
    void allOrNothing_data()
    {
        // The blocked name is the output that becomes a folder, and kept is the other output,
        // which already exists as an older file. An empty kept means that there is no older file,
        // so the failed run must not create one.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("kept");
        const QStringList view{"view", "game.sna", "-o", "s.png", "--format", "sheet", "--frame", "8x8", "--width", "16",
                               "--lines", "16", "--transparent", "paper"};
        const QStringList frames{"frames", "hero.anm", "-o", "s.png", "--format", "sheet", "--transparent", "mask"};
        QTest::newRow("view: a folder in the place of the frame data") << view << "s.json" << "s.png";
        QTest::newRow("view: a folder in the place of the picture") << view << "s.png" << "s.json";
        QTest::newRow("frames: a folder in the place of the frame data") << frames << "s.json" << "s.png";
        QTest::newRow("frames: a folder in the place of the picture") << frames << "s.png" << "s.json";
        QTest::newRow("view: no earlier sheet") << view << "s.json" << "";
        QTest::newRow("frames: no earlier sheet") << frames << "s.json" << "";
    }
    void allOrNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, blocked);
        QFETCH(QString, kept);
        TestEnv env;
        env.writeFile("game.sna", RandomBytes(4000, 4));
        env.writeFile("hero.anm", Hero(3, RepeatPingPong).Encode());
        if (!kept.isEmpty())
            env.writeFile(kept, "the earlier one");
        // Putting a file inside turns the blocked name into a folder that has something to lose,
        // so a program that cleared the folder away to make room would be caught below.
        env.writeFile(blocked + "/inside", "kept too");
        const QStringList before = Listing(env.dir());

        const Run r = Export(args, env.dir());
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(blocked + ": a folder of that name is in the way"), qPrintable(r.err));
        QCOMPARE(r.err.count('\n'), 1);
        // The listing includes hidden names, so a temporary file left beside the outputs would be
        // noticed, as would an output that was written before the other one failed.
        QCOMPARE(Listing(env.dir()), before);
        if (!kept.isEmpty())
            QCOMPARE(env.readFile(kept), QByteArray("the earlier one"));
        QCOMPARE(Listing(env.path(blocked)), QStringList{"inside"});
        QCOMPARE(env.readFile(blocked + "/inside"), QByteArray("kept too"));

        // With the way clear, both are written, over what was there.
        QVERIFY(QDir(env.path(blocked)).removeRecursively());
        // The same arguments must now succeed, which shows that the folder was the only obstacle.
        // The text "the earlier one" is neither a PNG nor JSON, so the two checks below also prove
        // that an older file was replaced.
        QCOMPARE(Export(args, env.dir()).code, 0);
        QVERIFY(DecodePng(env.readFile("s.png")).ok);
        QVERIFY(!JsonOf(env.readFile("s.json")).value("frames").toArray().isEmpty());
    }
};

// No QGuiApplication is needed, since the PNG files are decoded by the helpers and not by Qt Gui,
// so the test also runs without a display.
QTEST_GUILESS_MAIN(tst_sheetcli)
#include "tst_sheetcli.moc"
