// SPDX-License-Identifier: GPL-3.0-or-later
// vyrograph-export, run as a program: its files must be the files the windows write.
#include "mainframe/frmMain.h"
#include "TestEnv.h"
#include "ExportProgram.h"
#include "FileFaults.h"
#include "MemoryFixtures.h"

#include "animation/AnimationSettings.h"
#include "app/ConfigRecord.h"
#include "app/Program.h"
#include "renderer/vyr.h"
#include "renderer/vyrLayout.h"
#include "animation/ui/frmAnimation.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using ExportProgram::Export;
using Run = ExportProgram::Run;
using MemoryFixtures::RandomBytes;

namespace {
// An .ANM record packed by hand, field by field, as the file holds it.
struct AnmFields {
    QString animFile, snapshotFile, title, notes;
    // The defaults describe three frames of 16 x 8 pixels: 2 bytes a line times 8 lines is 16
    // bytes, so a step of 16 puts each frame right after the one before. The program accepts a
    // stored zoom from 1 to 5.
    int width = 16, lines = 8, zoom = 1, offset = 0, frames = 3, step = 16, pause = 100, repeat = 1;
    int snapshotLength = 0, attribute = 0x38, mode = 0, upsideDown = 0;
};

// The order and widths of the calls are the file format. The texts take 100 + 100 + 30 + 500 = 730
// bytes, the eight short numbers 16, the three long ones 12 and the attribute 1, which makes 759.
// The program takes records of exactly that size, so a field added, dropped or widened here would
// have every record refused.
QByteArray HandMadeAnm(const AnmFields &f)
{
    QByteArray b;
    // Pads with spaces and cuts what is too long, so a text takes exactly its width. Latin-1 gives
    // one byte a character and keeps a NUL. A sandbox path longer than 100 characters would lose
    // its end here.
    auto text = [&b](const QString &s, int width) { b += s.leftJustified(width, ' ', true).toLatin1(); };
    // The number is stored with its low byte first on any machine: 1000 becomes E8 03. The length
    // is passed to append because a zero byte would otherwise end the text.
    auto i16 = [&b](int v) { char x[2]; qToLittleEndian<qint16>(qint16(v), x); b.append(x, 2); };
    auto i32 = [&b](int v) { char x[4]; qToLittleEndian<qint32>(qint32(v), x); b.append(x, 4); };
    text(f.animFile, 100);
    text(f.snapshotFile, 100);
    text(f.title, 30);
    i16(f.width);
    i16(f.lines);
    i16(f.zoom);
    i32(f.offset);
    i16(f.frames);
    i32(f.step);
    i16(f.pause);
    i16(f.repeat);
    i32(f.snapshotLength);
    b += char(f.attribute);
    text(f.notes, 500);
    i16(f.mode);
    i16(f.upsideDown);
    return b;
}

std::array<uint32_t, 16> OddPalette()
{
    std::array<uint32_t, 16> p{};
    // Three separate bytes for each colour, all within 0 to 255, so none carries into the next:
    // colour 1 is 15, 246 and 43, or 0x2BF60F, and colour 15 is 0x5578E1. Within a colour the
    // three differ, so swapped channels would show as well as a wrong index.
    for (uint32_t i = 0; i < 16; ++i)
        p[i] = (i * 15) + 256 * (255 - i * 9) + 65536 * (i * 3 + 40);
    return p;
}

// Hidden entries are included so that staged files left behind are seen. A folder that does not
// exist gives an empty list, so an empty result does not prove that the folder is there.
QStringList Listing(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// jet.anm in the sandbox: four 16 x 8 frames of a 2000-byte snapshot.
QString FourFrames(const TestEnv &env, const QString &snapshot)
{
    AnmFields f;
    f.snapshotFile = snapshot;
    f.snapshotLength = 2000;
    f.frames = 4;
    return env.writeFile("jet.anm", HandMadeAnm(f));
}
} // namespace

class tst_cli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(qEnvironmentVariable("VYR_EXPORT_EXE")).isExecutable(), "VYR_EXPORT_EXE not set");
    }

    void help()
    {
        const Run r = Export({"--help"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.startsWith("vyrograph-export view FILE -o OUT [view options]"));
        QVERIFY(r.out.contains("  --config CFG    take the palette from this VYR.CFG; otherwise the default palette"));
        QVERIFY(r.err.isEmpty());
        // Every mode, named as --mode takes it, today's as they read by hand.
        QVERIFY(r.out.contains("\n  --mode graphics|screen|text|line-masks|byte-masks|columns|zigzag"));
        QStringList names;
        for (const vyr::ModeDescription &d : vyr::AllModes::Descriptions)
            names << d.cliName;
        // Modes count from 0, so the highest number is ModeCount - 1: with the seven names checked
        // above, the line must say 0 to 6.
        const QString line = QStringLiteral("\n  --mode %1\n                  default graphics; the numbers 0 to %2 are accepted too\n")
                                 .arg(names.join('|'))
                                 .arg(vyr::ModeCount - 1);
        QVERIFY2(r.out.contains(line), qPrintable(r.out));
    }

    // view and raw against the window at the same view: its picture through the BMP export,
    // its RAW export, and the PNG magnified from the window's picture.
    void viewAndRawMatchTheWindow_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("columns");
        // An index, not the magnification: index n stands for 2 to the power n - 1, so 1, 2, 3 and
        // 5 in the rows mean zoom 1, 2, 4 and 16.
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<bool>("upsideDown");
        QTest::addColumn<int>("attribute");
        QTest::addColumn<bool>("config");
        QTest::newRow("graphics defaults") << 0 << 0 << 256 << 192 << 1 << 1 << false << 15 << false;
        QTest::newRow("graphics columns zoom") << 0 << 100 << 24 << 40 << 3 << 2 << false << 0x47 << false;
        // The view starts 10 bytes before the end of the 9000-byte snapshot but needs 2 bytes x 20
        // lines x 2 columns = 80, so both sides must treat the missing 70 alike.
        QTest::newRow("graphics upside down zoom 4") << 0 << 8990 << 16 << 20 << 2 << 3 << true << 0x0E << false;
        QTest::newRow("screen ignores the size") << 1 << 50 << 40 << 17 << 4 << 2 << false << 0x38 << true;
        QTest::newRow("text rounds lines") << 2 << 7 << 32 << 21 << 3 << 1 << true << 0x29 << false;
        QTest::newRow("line masks") << 3 << 3 << 16 << 30 << 2 << 1 << false << 0x51 << true;
        QTest::newRow("byte masks zoom 16") << 4 << 1 << 8 << 12 << 2 << 5 << true << 0x16 << false;
        QTest::newRow("fractional width") << 0 << 5 << 13 << 9 << 3 << 2 << false << 0x0A << false;
        QTest::newRow("columns") << 5 << 11 << 24 << 10 << 2 << 2 << false << 0x0B << false;
        QTest::newRow("columns upside down") << 5 << 0 << 16 << 3 << 2 << 1 << true << 0x38 << true;
        QTest::newRow("zigzag") << 6 << 9 << 16 << 7 << 3 << 3 << false << 0x21 << false;
        QTest::newRow("zigzag fractional width") << 6 << 2 << 21 << 5 << 2 << 1 << true << 0x0A << false;
    }
    void viewAndRawMatchTheWindow()
    {
        QFETCH(int, mode);
        QFETCH(int, offset);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(int, columns);
        QFETCH(int, zoomIndex);
        QFETCH(bool, upsideDown);
        QFETCH(int, attribute);
        QFETCH(bool, config);

        TestEnv env;
        const QString snap = env.writeFile("game.sna", RandomBytes(9000, 77));
        QStringList extra;
        if (config) {
            ConfigRecord record;
            record.SetDefaults(0, 0, 9000, 7000);
            // The odd palette reaches the program through this file and the window through
            // g_Config below. With the default colours in it, a --config that was ignored would go
            // unnoticed.
            record.Palette = OddPalette();
            extra << "--config" << env.writeFile("other.cfg", record.Encode());
        }
        env.startProgram();
        // Set in both cases, as g_Config outlives a row: a palette left by the row before could
        // colour this one's window.
        g_Config.Palette = config ? OddPalette() : DefaultPalette();

        // The window at that view.
        auto *w = new frmSnapshot(TestFrame());
        QVERIFY(w->Launch(snap, "game.sna"));
        SnapshotDocument &d = w->Document();
        d.SetOffset(offset);
        d.SetWidth(int16_t(width));
        d.SetLines(int16_t(lines));
        d.SetColumns(int16_t(columns));
        w->SetMode(int16_t(mode), 0);
        w->SetAttribute(int16_t(attribute));
        w->SetFlip(upsideDown ? 1 : 0);
        w->SetZoom(int16_t(zoomIndex));
        w->ShowMem();
        // The window's own exports, through its save dialogs.
        const QString windowBmp = env.path("window.bmp");
        const QString windowRaw = env.path("window.raw");
        env.prompts.files.enqueue(windowBmp);
        w->ExportViewToBMP();
        env.prompts.files.enqueue(windowRaw);
        w->ExportViewToRaw();
        QVERIFY(env.prompts.asked.isEmpty());
        QVERIFY(QFileInfo::exists(windowBmp) && QFileInfo::exists(windowRaw));

        // --mode stands first, with its value at index 1, which the named run below relies on. The
        // zoom index is turned into the magnification the option takes: index 3 gives 1 << 2 = 4.
        const QStringList viewArgs = QStringList{"--mode", QString::number(mode), "--offset", QString::number(offset),
                                                 "--width", QString::number(width), "--lines", QString::number(lines),
                                                 "--columns", QString::number(columns), "--zoom",
                                                 QString::number(1 << (zoomIndex - 1)), "--attribute",
                                                 QString::number(attribute)}
                                     + (upsideDown ? QStringList{"--upside-down"} : QStringList()) + extra;
        Run r = Export(QStringList{"view", snap, "-o", env.path("cli.bmp")} + viewArgs);
        QCOMPARE(r.code, 0);
        QVERIFY(r.err.isEmpty());
        QCOMPARE(ReadWholeFile(env.path("cli.bmp")), ReadWholeFile(windowBmp));
        if (mode >= 5) {
            // The names say the same as the numbers.
            QStringList named = viewArgs;
            named[1] = mode == 5 ? "columns" : "zigzag";
            r = Export(QStringList{"view", snap, "-o", env.path("named.bmp")} + named);
            QCOMPARE(r.code, 0);
            QCOMPARE(ReadWholeFile(env.path("named.bmp")), ReadWholeFile(windowBmp));
        }

        // raw accepts the same option list as view, with --zoom and --attribute in it, and its
        // bytes must still be those of the window's export.
        r = Export(QStringList{"raw", snap, "-o", env.path("cli.raw")} + viewArgs);
        QCOMPARE(r.code, 0);
        QCOMPARE(ReadWholeFile(env.path("cli.raw")), ReadWholeFile(windowRaw));

        r = Export(QStringList{"view", snap, "-o", env.path("cli.PNG")} + viewArgs);
        QCOMPARE(r.code, 0);
        const QImage png(env.path("cli.PNG"));
        const QImage &shown = w->picImage()->image();
        // The window's image is unmagnified, while the PNG has z x z pixels for each of its
        // pixels. Integer division leads back: at z = 4, PNG columns 4 to 7 all belong to column
        // 1.
        const int z = d.GetZoomFactor();
        QCOMPARE(png.size(), shown.size() * z);
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x)
                if (png.pixel(x, y) != shown.pixel(x / z, y / z))
                    QFAIL(qPrintable(QString("PNG pixel (%1, %2) differs").arg(x).arg(y)));
    }

    // Every frame is the player's call of the renderer at that frame's offset.
    void framesAreThePlayersFrames_data()
    {
        QTest::addColumn<QStringList>("extra");
        // The index of the magnification that must come out. Row one takes it from the record,
        // whose zoom is 2; in row two --zoom 8 overrides the record, and 8 is 1 << 3, so the index
        // is 4.
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("storedName");
        QTest::newRow("stored snapshot name in another case") << QStringList() << 2 << "bmp" << true;
        QTest::newRow("--snapshot, --zoom and png") << QStringList{"--zoom", "8", "--format", "png"} << 4 << "png" << false;
    }
    void framesAreThePlayersFrames()
    {
        QFETCH(QStringList, extra);
        QFETCH(int, zoomIndex);
        QFETCH(QString, format);
        QFETCH(bool, storedName);
        TestEnv env;
        const QByteArray file = RandomBytes(300, 5);
        const QString snap = env.writeFile("Jet.SNA", file);
        AnmFields f;
        // toLower changes the whole path, so any capitals in the folders are lost too and the
        // search has to ignore case there as well as in the file name, which is Jet.SNA on disk.
        // The other path leads nowhere, so the second row works through --snapshot alone.
        f.snapshotFile = storedName ? env.path("jet.sna").toLower() : QStringLiteral("/nowhere/gone.sna");
        f.width = 16;
        f.lines = 5;
        f.zoom = 2;
        // The frames start at 200, 224, 248 and 272. With the length of 250 below, the third
        // starts 2 bytes before the end and the fourth past it, so the rows cover a frame that
        // runs out of bytes and one that has none.
        f.offset = 200;
        f.frames = 4;
        f.step = 24;
        f.snapshotLength = 250; // bytes 250.. are zeros to the player, though the file has them
        f.attribute = 0x4E;
        f.mode = 4;
        f.upsideDown = 1;
        const QString anm = env.writeFile("jet.anm", HandMadeAnm(f));
        const QString out = env.path("frames");
        QStringList args{"frames", anm, "-o", out};
        if (!storedName)
            args << "--snapshot" << snap;
        const Run r = Export(args + extra);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        // Frames are numbered from 0 with three digits, and nothing else may be left in the
        // folder, not even a hidden entry.
        QCOMPARE(Listing(out), QStringList({"frame-000." + format, "frame-001." + format, "frame-002." + format,
                                            "frame-003." + format}));

        const auto palette = DefaultPalette();
        const int z = 1 << (zoomIndex - 1);
        // Cut to 250 bytes, which is also the length given to the renderer below, so the 50 bytes
        // left in the file cannot reach the expected picture.
        const QByteArray played = file.left(f.snapshotLength);
        // The player finds its snapshot through the record, so it can be asked in the row with the
        // stored name; in the other row that name leads nowhere.
        if (storedName) {
            // The player itself, frame by frame.
            env.startProgram();
            g_Config.Palette = palette;
            auto *player = new frmAnimation(TestFrame());
            QVERIFY(player->Launch(anm));
            for (int k = 0; k < f.frames; ++k) {
                // The player stands at frame 0 after Launch. NextFrame is called after the
                // comparison, so k and the shown frame stay in step.
                QCOMPARE(int(player->CurrentFrame()), k);
                const QImage written(QDir(out).filePath(QString("frame-%1.bmp").arg(k, 3, 10, QChar('0'))));
                // Images of different pixel formats do not compare equal, so the loaded file is
                // converted first. scaled() without further arguments takes the nearest pixel and
                // blends nothing, which makes plain z x z blocks.
                QCOMPARE(written.convertToFormat(QImage::Format_RGB32),
                         player->FrameImage().scaled(player->FrameImage().size() * z));
                player->NextFrame();
            }
        }
        for (int k = 0; k < f.frames; ++k) {
            QImage frame(f.width * z, f.lines * z, QImage::Format_RGB32);
            // The surface draws straight into the memory of frame, so frame has to outlive the
            // call. Its last value is the line length in pixels, not bytes: at 4 bytes a pixel,
            // bytesPerLine() / 4.
            zxSurface s{reinterpret_cast<uint32_t *>(frame.bits()), frame.width(), frame.height(),
                        int32_t(frame.bytesPerLine() / 4)};
            // Mode, zoom index and upside-down flag travel in one number: mode 4, index 2 and the
            // flag make 4 + 32 + 128 = 164. The index is at most 5, so 16 x 5 = 80 and a mode
            // below 16 stay under 128, and the parts do not run into each other.
            zxShowMem(&s, reinterpret_cast<const uint8_t *>(played.constData()), f.offset + k * f.step,
                      int32_t(played.size()), f.width, f.lines, 1, f.mode + 16 * zoomIndex + 128 * f.upsideDown,
                      f.attribute, palette.data());
            const QImage written(QDir(out).filePath(QString("frame-%1.%2").arg(k, 3, 10, QChar('0')).arg(format)));
            QCOMPARE(written.convertToFormat(QImage::Format_RGB32), frame);
        }
    }

    void info()
    {
        TestEnv env;
        AnmFields f;
        f.animFile = "c:\\games\\jet.anm";
        f.snapshotFile = "c:\\games\\jet.sna";
        f.title = "Jetman walks";
        f.notes = "Left to right, then back.";
        f.width = 24;
        f.lines = 21;
        f.zoom = 3;
        f.offset = 40000;
        f.frames = 8;
        f.step = 63;
        f.pause = 150;
        f.repeat = 2;
        f.snapshotLength = 49179;
        f.attribute = 0x45;
        f.mode = 3;
        f.upsideDown = 1;
        const Run r = Export({"info", env.writeFile("jet.anm", HandMadeAnm(f))});
        QCOMPARE(r.code, 0);
        // The whole text is compared, so the names, the spelling and the order of the fields are
        // fixed, and the order is that of the record: Attribute before Notes, Mode and UpsideDown
        // last. The attribute is printed in decimal, 0x45 as 69, and a backslash comes out
        // unchanged.
        QCOMPARE(r.out, QString("AnimFile: c:\\games\\jet.anm\n"
                                "SnapshotFile: c:\\games\\jet.sna\n"
                                "Title: Jetman walks\n"
                                "Width: 24\n"
                                "Lines: 21\n"
                                "Zoom: 3\n"
                                "Offset: 40000\n"
                                "Frames: 8\n"
                                "Step: 63\n"
                                "Pause: 150\n"
                                "RepeatType: 2\n"
                                "SnapshotLength: 49179\n"
                                "Attribute: 69\n"
                                "Notes: Left to right, then back.\n"
                                "Mode: 3\n"
                                "UpsideDown: 1\n"));
    }

    // Each bad run exits with its code, says one line, and leaves no file behind; an
    // existing OUT is left byte for byte as it was.
    void badInvocations_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // In the sandbox: a.sna (64 bytes), empty.sna, folder/, old.bmp, short.cfg, bad.anm, odd.anm, lost.anm.
        const QStringList view{"view", "a.sna", "-o", "out.bmp"};
        // Two statuses run through the rows: 2 for a command line that cannot be carried out as
        // given, 1 when the arguments are in order but a file or folder cannot be used.
        QTest::newRow("no command") << QStringList() << 2 << "no command given";
        QTest::newRow("unknown command") << QStringList{"show", "a.sna"} << 2 << "unknown command show";
        QTest::newRow("unknown option") << view + QStringList{"--colour", "3"} << 2 << "unknown option --colour";
        QTest::newRow("frames takes no --width") << QStringList{"frames", "jet.anm", "-o", "d", "--width", "8"} << 2 << "unknown option --width";
        QTest::newRow("missing value") << view + QStringList{"--lines"} << 2 << "--lines needs a value";
        QTest::newRow("width 0") << view + QStringList{"--width", "0"} << 2 << "--width must be a whole number from 1 to 999";
        QTest::newRow("width 1000") << view + QStringList{"--width", "1000"} << 2 << "--width must be a whole number from 1 to 999";
        QTest::newRow("lines 513") << view + QStringList{"--lines", "513"} << 2 << "--lines must be a whole number from 1 to 512";
        QTest::newRow("columns 17") << view + QStringList{"--columns", "17"} << 2 << "--columns must be a whole number from 1 to 16";
        QTest::newRow("attribute 256") << view + QStringList{"--attribute", "256"} << 2 << "--attribute must be a whole number from 0 to 255";
        QTest::newRow("zoom 3") << view + QStringList{"--zoom", "3"} << 2 << "--zoom must be 1, 2, 4, 8 or 16";
        QTest::newRow("mode 7") << view + QStringList{"--mode", "7"} << 2 << "--mode must be graphics, screen, text, line-masks, byte-masks, columns or zigzag (or 0 to 6)";
        QTest::newRow("mode name") << view + QStringList{"--mode", "sprites"} << 2 << "--mode must be graphics";
        // The upper limit depends on the file: 64 bytes allow 0 to 63, so 64 is the first value
        // refused, and with status 2 although the file's length had to be known for it.
        QTest::newRow("offset at length") << view + QStringList{"--offset", "64"} << 2 << "--offset must be a whole number from 0 to 63";
        QTest::newRow("offset negative") << view + QStringList{"--offset", "-1"} << 2 << "--offset must be a whole number from 0";
        QTest::newRow("offset not a number") << view + QStringList{"--offset", "12abc"} << 2 << "--offset must be a whole number";
        // 16 columns at zoom 16 multiply the width by 256, so a width of 128 already gives 32768,
        // one more than allowed.
        QTest::newRow("picture too large") << view + QStringList{"--zoom", "16", "--columns", "16"} << 2 << "a side may be at most 32767";
        QTest::newRow("other extension") << QStringList{"view", "a.sna", "-o", "out.gif"} << 2 << "-o must name a .bmp or .png file";
        QTest::newRow("no output") << QStringList{"raw", "a.sna"} << 2 << "raw needs -o OUT";
        QTest::newRow("no file") << QStringList{"raw", "-o", "out.raw"} << 2 << "raw needs FILE";
        QTest::newRow("two files") << QStringList{"raw", "a.sna", "b.sna", "-o", "out.raw"} << 2 << "unexpected argument b.sna";
        QTest::newRow("format jpg") << QStringList{"frames", "jet.anm", "-o", "d", "--format", "jpg"} << 2 << "--format must be bmp, png, gif or sheet";
        QTest::newRow("missing file") << QStringList{"raw", "none.sna", "-o", "out.raw"} << 1 << "none.sna: no such file";
        QTest::newRow("empty file") << QStringList{"raw", "empty.sna", "-o", "out.raw"} << 1 << "empty.sna is empty";
        QTest::newRow("folder as file") << QStringList{"view", "folder", "-o", "out.png"} << 1 << "folder is a folder";
        QTest::newRow("output folder missing") << QStringList{"raw", "a.sna", "-o", "gone/out.raw"} << 1 << "the folder does not exist";
        QTest::newRow("output is a folder") << QStringList{"view", "a.sna", "-o", "folder.bmp"} << 1 << "a folder of that name is in the way";
        QTest::newRow("short config") << view + QStringList{"--config", "short.cfg"} << 1 << "short.cfg: is not a configuration file";
        QTest::newRow("missing config") << view + QStringList{"--config", "none.cfg"} << 1 << "none.cfg: no such file";
        QTest::newRow("anm of the wrong size") << QStringList{"info", "a.sna"} << 1 << "exactly 759 bytes";
        QTest::newRow("anm the windows refuse") << QStringList{"frames", "odd.anm", "-o", "d"} << 1 << "the zoom 9 is not between 1 and 5";
        QTest::newRow("anm snapshot missing") << QStringList{"frames", "lost.anm", "-o", "d"} << 1 << "gone.sna: no such file";
        // /dev/zero delivers bytes without end, so it has to be refused for what it is before
        // reading starts.
        QTest::newRow("anm snapshot a device") << QStringList{"frames", "zero.anm", "-o", "d"} << 1
                                               << "/dev/zero: is not an ordinary file (a device or a pipe)";
        QTest::newRow("frames into a file") << QStringList{"frames", "jet.anm", "-o", "a.sna"} << 1 << "is a file, not a folder";
        QTest::newRow("existing out kept on a usage error") << QStringList{"view", "a.sna", "-o", "old.bmp", "--width", "x"} << 2 << "--width must be";
        QTest::newRow("output is the input") << QStringList{"raw", "a.sna", "-o", "a.sna"} << 2 << "a.sna: is the input a.sna";
        // same.sna is a second name for the same file on disk. Comparing paths would miss this;
        // the files themselves have to be compared.
        QTest::newRow("output is a hard link to the input") << QStringList{"raw", "a.sna", "-o", "same.sna"} << 2 << "same.sna: is the input a.sna";
        // view.mid(0, 2) keeps view and a.sna and leaves out the -o of the usual list, which would
        // otherwise count as given twice. The output is a symbolic link, and what counts is the
        // file it leads to.
        QTest::newRow("output is a link to the config") << view.mid(0, 2) + QStringList{"-o", "cfg-link.bmp", "--config", "good.cfg"} << 2 << "is the input good.cfg";
        // The first frame would be written to ./frame-000.bmp, the very file named as the
        // snapshot.
        QTest::newRow("frame is the snapshot") << QStringList{"frames", "jet.anm", "-o", ".", "--snapshot", "frame-000.bmp"} << 2 << "frame-000.bmp: is the input";
        // What follows -o looks like an option, so it is taken neither as a file name nor as a
        // call for help.
        QTest::newRow("-o --help is no value") << QStringList{"raw", "a.sna", "-o", "--help"} << 2 << "-o needs a value";
        QTest::newRow("-o followed by an option") << QStringList{"raw", "a.sna", "-o", "--width", "8"} << 2 << "-o needs a value";
        QTest::newRow("option given twice") << view + QStringList{"--width", "8", "--width", "9"} << 2 << "--width is given more than once";
        QTest::newRow("-o given twice") << view + QStringList{"-o", "b.bmp"} << 2 << "-o is given more than once";
        QTest::newRow("flag given twice") << view + QStringList{"--upside-down", "--upside-down"} << 2 << "--upside-down is given more than once";
        QTest::newRow("config of another version") << view + QStringList{"--config", "other.cfg"} << 1 << "other.cfg: is not a configuration file of this program";
        // The proc file system reports a size of 0 for this file although reading it gives text,
        // so a check cannot rely on the reported size alone.
        QTest::newRow("config that is no record") << view + QStringList{"--config", "/proc/self/status"} << 1 << "/proc/self/status: is not a configuration file";
        QTest::newRow("snapshot name with a NUL") << QStringList{"frames", "nul.anm", "-o", "d"} << 1 << "nul.anm: the snapshot name a\\0.sna holds a control character";
        QTest::newRow("snapshot name with a line end") << QStringList{"frames", "newline.anm", "-o", "d"} << 1 << "the snapshot name a\\nb.sna holds a control character";
        QTest::newRow("folder with a line end in its name") << QStringList{"view", "bad\nname", "-o", "out.png"} << 1 << "bad\\nname is a folder";
        QTest::newRow("unknown option with a line end") << view + QStringList{"--x\ny"} << 2 << "unknown option --x\\ny";
        QTest::newRow("existing out kept on a file error") << QStringList{"view", "a.sna", "-o", "old.bmp", "--config", "short.cfg"} << 1 << "short.cfg";
    }
    void badInvocations()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        TestEnv env;
        env.writeFile("a.sna", RandomBytes(64, 1));
        env.writeFile("empty.sna", QByteArray());
        QDir(env.dir()).mkdir("folder");
        QDir(env.dir()).mkdir("folder.bmp");
        QDir(env.dir()).mkdir("bad\nname");
        env.writeFile("old.bmp", "the old picture");
        env.writeFile("short.cfg", QByteArray(525, '\0'));
        // A record that passes. The others are copies with one field changed, so a row's failure
        // can be traced to that field.
        AnmFields ok;
        ok.snapshotFile = "a.sna";
        ok.snapshotLength = 64;
        env.writeFile("jet.anm", HandMadeAnm(ok));
        AnmFields odd = ok;
        odd.zoom = 9;
        env.writeFile("odd.anm", HandMadeAnm(odd));
        AnmFields lost = ok;
        lost.snapshotFile = "gone.sna";
        env.writeFile("lost.anm", HandMadeAnm(lost));
        AnmFields zero = ok;
        zero.snapshotFile = "/dev/zero";
        env.writeFile("zero.anm", HandMadeAnm(zero));
        AnmFields nul = ok;
        // The NUL is joined on as a QChar; in a plain C string it would end the name after the a.
        nul.snapshotFile = QStringLiteral("a") + QChar(0) + QStringLiteral(".sna");
        env.writeFile("nul.anm", HandMadeAnm(nul));
        AnmFields newline = ok;
        newline.snapshotFile = "a\nb.sna";
        env.writeFile("newline.anm", HandMadeAnm(newline));
        QVERIFY(::link(QFile::encodeName(env.path("a.sna")).constData(), QFile::encodeName(env.path("same.sna")).constData()) == 0);
        ConfigRecord good;
        good.SetDefaults(0, 0, 9000, 7000);
        env.writeFile("good.cfg", good.Encode());
        QVERIFY(QFile::link("good.cfg", env.path("cfg-link.bmp")));
        ConfigRecord other = good;
        other.Version = "9.99";
        env.writeFile("other.cfg", other.Encode());
        env.writeFile("frame-000.bmp", "an old frame");
        const QStringList before = Listing(env.dir());

        const Run r = Export(args, env.dir());
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // Holds for the rows with a line end in a name as well, because the message writes it as
        // \n.
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(r.err.startsWith("vyrograph-export: "));
        QCOMPARE(Listing(env.dir()), before);
        QCOMPARE(env.readFile("old.bmp"), QByteArray("the old picture"));
        QCOMPARE(env.readFile("a.sna"), RandomBytes(64, 1));
        QCOMPARE(env.readFile("good.cfg"), good.Encode());
        QCOMPARE(env.readFile("frame-000.bmp"), QByteArray("an old frame"));
        // Listing(env.dir()) does not look into folders, so a staged file left inside folder.bmp
        // has to be looked for here.
        QVERIFY(Listing(env.path("folder.bmp")).isEmpty());
    }

    // Stored texts come out on their own line, whatever they hold.
    void infoEscapesControlCharacters_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        // NUL, line end, carriage return and tab have short escapes of their own; the other
        // control characters come out as \x and two hexadecimal digits in capitals.
        QTest::newRow("NUL") << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd") << "ab\\0cd";
        QTest::newRow("line end and fake field") << "x\nWidth: 999" << "x\\nWidth: 999";
        QTest::newRow("carriage return and tab") << "a\rb\tc" << "a\\rb\\tc";
        QTest::newRow("escape and DEL") << "\x1b[2J\x7f" << "\\x1B[2J\\x7F";
        // 0x85 lies in the second block of control characters, from 0x80 to 0x9F, which a test for
        // values below 0x20 would let through.
        QTest::newRow("C1 control") << QStringLiteral("a") + QChar(0x85) + QStringLiteral("b") << "a\\x85b";
        QTest::newRow("Latin-1 letters stay") << QStringLiteral("caf\u00e9") << QStringLiteral("caf\u00e9");
    }
    void infoEscapesControlCharacters()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        TestEnv env;
        AnmFields f;
        f.snapshotLength = 100;
        f.title = title;
        const Run r = Export({"info", env.writeFile("t.anm", HandMadeAnm(f))});
        QCOMPARE(r.code, 0);
        const QStringList lines = r.out.split('\n');
        QCOMPARE(lines.size(), 17); // 16 fields and the empty rest after the last line end
        QCOMPARE(lines[2], "Title: " + shown);
        QCOMPARE(lines[3], QString("Width: 16"));
    }

    // Standard output that takes nothing is a failure, not a silent success.
    void fullStandardOutput_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("help") << QStringList{"--help"};
        QTest::newRow("info") << QStringList{"info", "t.anm"};
    }
    void fullStandardOutput()
    {
        QFETCH(QStringList, args);
        TestEnv env;
        AnmFields f;
        f.snapshotLength = 100;
        env.writeFile("t.anm", HandMadeAnm(f));
        QProcess p;
        p.setWorkingDirectory(env.dir());
        // Each write to /dev/full fails with the error for a full disk. Where output is buffered,
        // the failure may come to light at the last flush, so the program has to look at that too
        // before it reports success.
        p.setStandardOutputFile("/dev/full");
        p.start(qEnvironmentVariable("VYR_EXPORT_EXE"), args);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromLocal8Bit(p.readAllStandardError())
                    .startsWith("vyrograph-export: standard output could not be written: No space left on device"));
    }

    // A DEFB listing of more than 64 KiB is written whole, with a warning that an assembler's
    // address wraps at 64 K; 64 KiB itself, a C array and the raw bytes have none.
    void longDefbListingsWarn_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("warned"); // the outputs named, in the sandbox
        const QStringList big{"--width", "256", "--lines", "256", "--columns", "9"}; // 73728 bytes
        const QStringList full{"--width", "256", "--lines", "256", "--columns", "8"}; // 65536 bytes
        QTest::newRow("over 64 KiB") << QStringList{"raw", "a.sna", "-o", "a.asm", "--format", "defb"} + big
                                     << QStringList{"a.asm"};
        QTest::newRow("standard output") << QStringList{"raw", "a.sna", "-o", "-", "--format", "defb"} + big
                                         << QStringList{"standard output"};
        QTest::newRow("each file of a batch") << QStringList{"raw", "a.sna", "b.sna", "-o", "out", "--format", "defb"} + big
                                              << QStringList{"out/a.defb", "out/b.defb"};
        QTest::newRow("64 KiB exactly") << QStringList{"raw", "a.sna", "-o", "a.asm", "--format", "defb"} + full << QStringList{};
        QTest::newRow("C array") << QStringList{"raw", "a.sna", "-o", "a.h", "--format", "c"} + big << QStringList{};
        QTest::newRow("raw bytes") << QStringList{"raw", "a.sna", "-o", "a.raw"} + big << QStringList{};
    }
    void longDefbListingsWarn()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, warned);
        TestEnv env;
        env.writeFile("a.sna", RandomBytes(80000, 5));
        // 70000 bytes is less than the 73728 the big view asks for, and the run still has to
        // succeed and count the full size.
        env.writeFile("b.sna", RandomBytes(70000, 6));
        const Run r = Export(args, env.dir());
        QCOMPARE(r.code, 0);
        QStringList expected;
        for (const QString &name : warned)
            expected << QStringLiteral("vyrograph-export: %1: warning: its DEFB lines hold 73728 bytes, more than the 65536 "
                                       "an assembler's address reaches before it wraps to 0; assemble them in parts, "
                                       "each under its own ORG")
                            .arg(name);
        // The files of a batch may finish in any order, so the lines are sorted before the
        // comparison; the expected names are already in order.
        QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
        lines.sort();
        QCOMPARE(lines, expected);
        // The listing itself is as before: every byte, 8 a line.
        const int at = int(args.indexOf("-o")) + 1;
        // For a batch -o names a folder, so the listing is found under the first warned name,
        // out/a.defb. Where no warning is expected, the value after -o is the file itself.
        const QByteArray listing = args[at] == "-" ? r.bytes : env.readFile(warned.isEmpty() ? args[at] : warned.first());
        // 8 bytes a line: 73728 / 8 = 9216 lines for the big view and 65536 / 8 = 8192 for the
        // full one. The two are told apart by the 9 of --columns, so no other argument of a row
        // may be 9 on its own.
        if (args.contains("defb"))
            QCOMPARE(listing.count('\n'), (args.contains("9") ? 73728 : 65536) / 8);
    }

    // --help anywhere an option may stand, and only there.
    void helpWhereAnOptionStands()
    {
        // Neither run has what its command needs: view lacks FILE and -o, and x.anm does not
        // exist. Help must be answered before such things are checked.
        QCOMPARE(Export({"view", "--help"}).code, 0);
        QVERIFY(Export({"frames", "x.anm", "-h"}).out.startsWith("vyrograph-export view FILE"));
    }

    // A save past the file size limit, with the signal in its default state as a shell leaves
    // it, is an ordinary write failure with a message.
    void fileSizeLimitIsAWriteFailure()
    {
        TestEnv env;
        const QString snap = env.writeFile("a.sna", RandomBytes(7000, 9));
        env.writeFile("old.bmp", "the old picture");
        QProcess p;
        // Runs in the child between fork and exec, so the limit applies to the program and not to
        // the test itself.
        p.setChildProcessModifier([] {
            // An ignored signal stays ignored across exec, so the default is set explicitly. By
            // default SIGXFSZ kills the process, so the normal exit checked below shows that the
            // program deals with the signal itself.
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limit{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        p.start(qEnvironmentVariable("VYR_EXPORT_EXE"), {"view", snap, "-o", env.path("old.bmp"), "--zoom", "4"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(err.contains("old.bmp: File too large"), qPrintable(err));
        QCOMPARE(env.readFile("old.bmp"), QByteArray("the old picture"));
    }

    // A frame that cannot be replaced leaves the old set whole: none of it is new.
    void framesAllOrNothing()
    {
        TestEnv env;
        const QString snap = env.writeFile("a.sna", RandomBytes(2000, 3));
        AnmFields f;
        f.snapshotFile = snap;
        f.snapshotLength = 2000;
        f.frames = 4;
        const QString anm = env.writeFile("jet.anm", HandMadeAnm(f));
        // mkpath makes frame-002.bmp a folder, which a file cannot replace. Frames 0 and 1 come
        // before it, so a program that replaced files one by one would already have changed them
        // when it got stuck.
        QDir(env.dir()).mkpath("frames/frame-002.bmp");
        for (const char *name : {"frame-000.bmp", "frame-001.bmp", "frame-003.bmp"})
            env.writeFile(QString("frames/") + name, "old");
        const Run r = Export({"frames", anm, "-o", env.path("frames")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("frame-002.bmp: cannot be replaced: a folder of that name is in the way"), qPrintable(r.err));
        QCOMPARE(Listing(env.path("frames")), QStringList({"frame-000.bmp", "frame-001.bmp", "frame-002.bmp", "frame-003.bmp"}));
        for (const char *name : {"frame-000.bmp", "frame-001.bmp", "frame-003.bmp"})
            QCOMPARE(env.readFile(QString("frames/") + name), QByteArray("old"));
    }

    // Four frames into a folder holding a longer set of the same format: the folder holds the
    // new set and nothing of the old one; files not of our naming, or of another format, stay.
    // "name/" is a folder, "name>target" a symbolic link.
    void framesReplaceAnEarlierSet_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("kept");
        const QStringList six{"frame-000.bmp", "frame-001.bmp", "frame-002.bmp", "frame-003.bmp", "frame-004.bmp", "frame-005.bmp"};
        QTest::newRow("six frames") << six << QStringList{};
        // A number with more than three digits still counts as a frame of an earlier set, so all
        // three go.
        QTest::newRow("a longer numbering") << QStringList{"frame-0000.bmp", "frame-0004.bmp", "frame-1200.bmp"} << QStringList{};
        // The link goes, but the file it leads to stays; the test checks elsewhere.bmp at the end.
        QTest::newRow("a link to a frame elsewhere") << QStringList{"frame-004.bmp>../elsewhere.bmp"} << QStringList{};
        // Near misses and one unrelated file: another format, two digits, something after the
        // extension, capitals, a letter in the number, and a folder with a frame's name.
        QTest::newRow("not ours")
            << QStringList{"frame-004.png", "frame-04.bmp", "frame-004.bmp.bak", "frame-004.BMP", "Frame-004.bmp",
                           "frame-x04.bmp", "notes.txt", "frame-009.bmp/"}
            << QStringList{"Frame-004.bmp", "frame-004.BMP", "frame-004.bmp.bak", "frame-004.png", "frame-009.bmp",
                           "frame-04.bmp", "frame-x04.bmp", "notes.txt"};
    }
    void framesReplaceAnEarlierSet()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, kept);
        TestEnv env;
        const QString anm = FourFrames(env, env.writeFile("a.sna", RandomBytes(2000, 3)));
        env.writeFile("elsewhere.bmp", "not a frame of the set");
        QDir(env.dir()).mkdir("frames");
        for (const QString &entry : before) {
            // An entry without > is its own first section, so one expression serves files, folders
            // and links. The slash of a folder entry stays on the name, which mkdir accepts.
            const QString name = "frames/" + entry.section('>', 0, 0);
            if (entry.endsWith('/'))
                QDir(env.dir()).mkdir(name);
            else if (entry.contains('>'))
                QVERIFY(QFile::link(entry.section('>', 1), env.path(name)));
            else
                env.writeFile(name, "old");
        }
        const Run r = Export({"frames", anm, "-o", env.path("frames")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QStringList expected = kept + QStringList{"frame-000.bmp", "frame-001.bmp", "frame-002.bmp", "frame-003.bmp"};
        expected.sort();
        QCOMPARE(Listing(env.path("frames")), expected);
        // frame-009.bmp is the folder and has no contents to read; that it is still there is shown
        // by the listing above.
        for (const QString &name : kept)
            if (!name.endsWith("009.bmp"))
                QCOMPARE(env.readFile("frames/" + name), QByteArray("old"));
        QCOMPARE(env.readFile("elsewhere.bmp"), QByteArray("not a frame of the set"));
    }

    // A set that cannot be put in place keeps the earlier one whole, its longer tail too; an
    // input of the run that has a frame's name is never taken away.
    void framesKeepAnEarlierSetWhole()
    {
        TestEnv env;
        QDir(env.dir()).mkdir("frames");
        // The snapshot itself, named as a frame of the longer set.
        const QString anm = FourFrames(env, env.writeFile("frames/frame-005.bmp", RandomBytes(2000, 3)));
        QDir(env.dir()).mkdir("frames/frame-002.bmp");
        for (const char *name : {"frame-000.bmp", "frame-001.bmp", "frame-003.bmp", "frame-004.bmp"})
            env.writeFile(QString("frames/") + name, "old");
        // frame-004.bmp and frame-005.bmp both lie past the new set's last number, 003. The first
        // is a leftover of an earlier set, the second the input of the run, and the second run has
        // to treat them differently.
        const QStringList whole{"frame-000.bmp", "frame-001.bmp", "frame-002.bmp", "frame-003.bmp", "frame-004.bmp", "frame-005.bmp"};
        Run r = Export({"frames", anm, "-o", env.path("frames")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("frame-002.bmp: cannot be replaced: a folder of that name is in the way"), qPrintable(r.err));
        QCOMPARE(Listing(env.path("frames")), whole);
        // The leftover may go once the new set is in place and not before, so the failed run must
        // not have touched it.
        QCOMPARE(env.readFile("frames/frame-004.bmp"), QByteArray("old"));

        QDir(env.path("frames")).rmdir("frame-002.bmp");
        r = Export({"frames", anm, "-o", env.path("frames")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        // mid(0, 4) is frames 0 to 3. frame-004.bmp has gone as a leftover, while frame-005.bmp
        // stays because the run reads it.
        QCOMPARE(Listing(env.path("frames")), whole.mid(0, 4) + QStringList{"frame-005.bmp"});
        QCOMPARE(env.readFile("frames/frame-005.bmp"), RandomBytes(2000, 3));
    }

    // SIGINT or SIGTERM in the middle of a large set takes the staged frames away.
    void interruptedFramesLeaveNoStaging_data()
    {
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void interruptedFramesLeaveNoStaging()
    {
        QFETCH(int, sig);
        TestEnv env;
        const QString snap = env.writeFile("a.sna", RandomBytes(4000, 3));
        AnmFields f;
        f.snapshotFile = snap;
        f.snapshotLength = 4000;
        // At zoom 16 a frame is 4096 x 3072 pixels, about 37 MB as a 24-bit bitmap, so 400 of them
        // leave time to catch the run in the middle.
        f.width = 256;
        f.lines = 192;
        f.frames = 400;
        f.step = 8;
        const QString anm = env.writeFile("big.anm", HandMadeAnm(f));
        const QString out = env.path("frames");
        QDir().mkdir(out);
        QProcess p;
        p.start(qEnvironmentVariable("VYR_EXPORT_EXE"), {"frames", anm, "-o", out, "--zoom", "16"});
        QVERIFY(p.waitForStarted());
        // Wait until frames are being staged.
        QElapsedTimer waited;
        waited.start();
        bool staged = false;
        while (!staged && waited.elapsed() < 30000 && p.state() == QProcess::Running) {
            // Looks one level down: two entries inside a folder in out mean that the staging has
            // got past the first frame.
            for (const QString &d : Listing(out))
                if (Listing(QDir(out).filePath(d)).size() >= 2)
                    staged = true;
            QTest::qWait(20);
        }
        QVERIFY2(staged, "no frame was staged");
        ::kill(pid_t(p.processId()), sig);
        QVERIFY(p.waitForFinished(30000));
        // CrashExit is Qt's word for death by a signal: the program clears up and then lets the
        // signal end it.
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        QCOMPARE(Listing(out), QStringList());
    }

    // A write that fails part-way (the file size limit) leaves no file, and no frame.
    void failedWritesLeaveNothing()
    {
        TestEnv env;
        const QString snap = env.writeFile("a.sna", RandomBytes(2000, 3));
        env.writeFile("old.bmp", "the old picture");
        AnmFields f;
        f.snapshotFile = snap;
        f.snapshotLength = 2000;
        f.width = 256;
        f.lines = 192;
        f.zoom = 1;
        f.frames = 5;
        const QString anm = env.writeFile("big.anm", HandMadeAnm(f));
        QDir(env.dir()).mkdir("frames");
        const QStringList before = Listing(env.dir());
        Run view, frames, fresh;
        {
            // 147510 is 256 x 192 x 3 bytes of pixels and 54 of headers, so the first frame
            // already goes past 4096.
            FileSizeLimit limit(4096); // a 256 x 192 bitmap is 147510 bytes
            view = Export({"view", snap, "-o", env.path("old.bmp"), "--zoom", "2"});
            frames = Export({"frames", anm, "-o", env.path("frames")});
            // Neither new nor new/frames exists beforehand, so the run has two levels to take away
            // again; a leftover new would show in the listing of the sandbox at the end.
            fresh = Export({"frames", anm, "-o", env.path("new/frames")}); // folders made for it go again
        }
        QCOMPARE(fresh.code, 1);
        QCOMPARE(view.code, 1);
        QVERIFY2(view.err.contains("old.bmp: "), qPrintable(view.err));
        QCOMPARE(env.readFile("old.bmp"), QByteArray("the old picture"));
        QCOMPARE(frames.code, 1);
        QVERIFY2(frames.err.contains("frame-000.bmp: "), qPrintable(frames.err));
        QCOMPARE(Listing(env.path("frames")), QStringList());
        QCOMPARE(Listing(env.dir()), before);
    }
};

// Two of the tests open real windows, so an application object is needed before any test runs;
// QTEST_MAIN makes it.
QTEST_MAIN(tst_cli)
#include "tst_cli.moc"
