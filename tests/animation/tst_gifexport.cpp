// SPDX-License-Identifier: GPL-3.0-or-later
// Export to animated GIF: the frames the player shows, in its order, with its pause and its
// repeat; read back through giflib's own decoder.
#include "AnimTestUtil.h"
#include "FileFaults.h"
#include "TestEnv.h"

#include "animation/AnimationFile.h"
#include "animation/GifWriter.h"
#include "animation/ui/frmAnimation.h"
#include "animation/ui/AnimationCommands.h"
#include "app/Program.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QtTest>

#include <gif_lib.h>

namespace {
// One decoded picture and its delay in hundredths of a second. The delay stays -1 when no graphics
// control block belongs to the picture, so a missing delay can't pass for a delay of 0.
struct GifFrame {
    QImage picture;
    int delay = -1;
};
// Filled by Decode. While ok is false the other fields keep their defaults. loopCount is -1 until
// a loop block is found, which keeps "no loop block" apart from the stored count 0, meaning
// forever.
struct DecodedGif {
    bool ok = false;
    QSize size;
    bool loops = false;
    int loopCount = -1;
    QList<GifFrame> frames;
};

// Copies what the tests compare out of giflib's structures. Pictures are taken at the size in
// their own descriptor; offsets, disposal and transparency are not applied, so a frame holding
// just the changed part of the screen would differ from the player's picture.
DecodedGif Decode(const QString &path)
{
    DecodedGif d;
    int error = 0;
    GifFileType *gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
    // Without a handle there is nothing to close, and the result goes back with ok still false.
    if (!gif)
        return d;
    // DGifSlurp reads the whole file into memory. The global colour map is demanded as well,
    // because pictures without a map of their own fall back on it below.
    if (DGifSlurp(gif) == GIF_OK && gif->SColorMap) {
        d.ok = true;
        d.size = QSize(gif->SWidth, gif->SHeight);
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage &image = gif->SavedImages[i];
            for (int e = 0; e < image.ExtensionBlockCount; ++e) {
                const ExtensionBlock &b = image.ExtensionBlocks[e];
                // The loop count is held in two blocks: an application block with the 11 byte
                // name, then a data block of 3 bytes. The test of e + 1 against the count must
                // come before the next block is read.
                if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11
                    && QByteArray(reinterpret_cast<const char *>(b.Bytes), 11) == "NETSCAPE2.0"
                    && e + 1 < image.ExtensionBlockCount && image.ExtensionBlocks[e + 1].ByteCount == 3) {
                    const GifByteType *sub = image.ExtensionBlocks[e + 1].Bytes;
                    d.loops = true;
                    // Byte 0 must be 1; the count follows with its low byte first. The bytes 1,
                    // 44, 1 give 44 + 256 = 300, and 1, 0, 0 give 0.
                    d.loopCount = sub[0] == 1 ? sub[1] | (sub[2] << 8) : -1;
                }
            }
            GifFrame f;
            GraphicsControlBlock gcb;
            if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK)
                f.delay = gcb.DelayTime;
            const GifImageDesc &desc = image.ImageDesc;
            // A picture's own colour map takes precedence over the global one.
            const ColorMapObject *map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
            // QImage's comparison fails when the formats differ, so the player's picture is
            // converted to this same format before the two are compared.
            f.picture = QImage(desc.Width, desc.Height, QImage::Format_RGB32);
            for (int y = 0; y < desc.Height; ++y)
                for (int x = 0; x < desc.Width; ++x) {
                    // The raster holds one colour index a pixel, with no padding between rows: in
                    // a picture 16 wide, pixel 3 of row 2 is at 2 * 16 + 3 = 35.
                    const GifColorType c = map->Colors[image.RasterBits[y * desc.Width + x]];
                    f.picture.setPixel(x, y, qRgb(c.Red, c.Green, c.Blue));
                }
            d.frames << f;
        }
    }
    // Closing frees the saved pictures and colour maps, so all that the caller needs has to be in
    // d by now.
    DGifCloseFile(gif, &error);
    return d;
}

// Snapshot bytes that depend on the index alone, so each run draws the same pictures. The shifted
// term keeps the low byte of i * 37 from repeating every 256 bytes: byte 0 is 0, byte 256 is 32.
// The whole pattern repeats after 2048 bytes.
QByteArray Pattern(int length)
{
    QByteArray b(length, '\0');
    for (int i = 0; i < length; ++i)
        b[i] = char((i * 37) ^ (i >> 3));
    return b;
}
} // namespace

// A slot whose name ends in _data supplies the rows for the slot of the same name without it. The
// tests that open windows build their own TestEnv, so no window or file carries over from one row
// to the next.
class tst_gifexport : public QObject {
    Q_OBJECT
private slots:
    void frameOrder_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("once only") << 3 << int(RepeatOnce) << QList<int>{0, 1, 2};
        QTest::newRow("continuous") << 4 << int(RepeatContinuous) << QList<int>{0, 1, 2, 3};
        // On the way back both end frames are left out, or they would be shown twice running when
        // the file loops. That makes 2 * 4 - 2 = 6 entries; two frames give 2, and a single frame
        // still gives one.
        QTest::newRow("ping-pong") << 4 << int(RepeatPingPong) << QList<int>{0, 1, 2, 3, 2, 1};
        QTest::newRow("ping-pong of two") << 2 << int(RepeatPingPong) << QList<int>{0, 1};
        QTest::newRow("ping-pong of one") << 1 << int(RepeatPingPong) << QList<int>{0};
        QTest::newRow("continuous of one") << 1 << int(RepeatContinuous) << QList<int>{0};
        QTest::newRow("no frames") << 0 << int(RepeatContinuous) << QList<int>{};
    }
    void frameOrder()
    {
        QFETCH(int, frames);
        QFETCH(int, repeat);
        QFETCH(QList<int>, order);
        const std::vector<int> got = GifFrameOrder(int16_t(frames), int16_t(repeat));
        QCOMPARE(QList<int>(got.begin(), got.end()), order);
    }

    void delays_data()
    {
        QTest::addColumn<int>("pause");
        QTest::addColumn<int>("centiseconds");
        QTest::newRow("2 ms, the least the setup takes") << 2 << 2;
        // The pause is rounded to the nearest hundredth and then held at 2 or more: 14 ms would
        // round to 1 and is raised to 2.
        QTest::newRow("14 ms") << 14 << 2;
        QTest::newRow("24 ms rounds down") << 24 << 2;
        QTest::newRow("25 ms rounds up") << 25 << 3;
        QTest::newRow("100 ms") << 100 << 10;
        QTest::newRow("104 ms") << 104 << 10;
        QTest::newRow("32767 ms, the most") << 32767 << 3277;
    }
    void delays()
    {
        QFETCH(int, pause);
        QFETCH(int, centiseconds);
        QCOMPARE(GifDelayCentiseconds(pause), centiseconds);
    }

    // Through the menu of the frame, for every repeat type: the frames are the pictures the
    // player shows step by step at the window's zoom, each held for the pause; only the
    // repeating types loop, and they loop forever.
    void exportFromTheWindow_data()
    {
        QTest::addColumn<int>("repeat");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("pause");
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("upsideDown");
        QTest::addColumn<int>("shown"); // frames in the file
        QTest::newRow("once only") << int(RepeatOnce) << 3 << 100 << 1 << 0 << 0 << 3;
        QTest::newRow("continuous, zoom 2") << int(RepeatContinuous) << 4 << 14 << 2 << 0 << 1 << 4;
        // The four frames become six in the file, in the order 0, 1, 2, 3, 2, 1, and 25 ms becomes
        // a delay of 3.
        QTest::newRow("ping-pong, zoom 4") << int(RepeatPingPong) << 4 << 25 << 3 << 3 << 0 << 6;
        QTest::newRow("ping-pong of two, byte masks") << int(RepeatPingPong) << 2 << 500 << 1 << 4 << 0 << 2;
    }
    // Exports through the menu, then steps the window alongside the decoded frames. Nothing
    // rewinds the window in between, so the export must leave it on the first frame for the
    // comparison to line up.
    void exportFromTheWindow()
    {
        QFETCH(int, repeat);
        QFETCH(int, frames);
        QFETCH(int, pause);
        QFETCH(int, zoomIndex);
        QFETCH(int, mode);
        QFETCH(int, upsideDown);
        QFETCH(int, shown);
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->show();
        const QByteArray bytes = Pattern(3000);
        AnimationSettings s = SmallAnimation(env.writeFile("snap.sna", bytes), bytes.size());
        s.Frames = int16_t(frames);
        s.Step = 23;
        s.Pause = int16_t(pause);
        s.RepeatType = int16_t(repeat);
        s.Zoom = int16_t(zoomIndex);
        s.Mode = int16_t(mode);
        s.UpsideDown = int16_t(upsideDown);
        s.Attribute = 0x4A; // bright, red paper and ink 2
        const QString anm = env.path("walk.anm");
        QVERIFY(WriteAnimationFile(anm, s));
        frmAnimation *w = OpenAnimation(TestFrame(), anm);
        QVERIFY2(w, qPrintable(env.prompts.lastText()));
        // The menu command works on the active window, so this has to be the animation before the
        // action is triggered.
        QCOMPARE(frame->mdiArea()->activeSubWindow(), w->subWindow());

        const QString gif = env.path("walk.gif");
        // The file name is queued first, because the dialog is answered while trigger() runs.
        env.prompts.files.enqueue(gif);
        frame->Action(Command::ExportGif)->trigger();
        QCOMPARE(env.prompts.dialogs.size(), 1);
        QCOMPARE(env.prompts.dialogs[0].title, QString("Export to animated GIF"));
        QCOMPARE(env.prompts.dialogs[0].filter, QString("GIF image (*.gif)|*.gif|All files (*.*)|*.*"));
        QCOMPARE(env.prompts.dialogs[0].initialName, gif);
        QVERIFY2(env.prompts.asked.isEmpty(), qPrintable(env.prompts.lastText()));

        const DecodedGif d = Decode(gif);
        QVERIFY(d.ok);
        // The setting is an index, not a factor: 1, 2 and 3 stand for zoom 1, 2 and 4.
        const int zoom = 1 << (zoomIndex - 1);
        QCOMPARE(d.size, QSize(s.Width, s.Lines) * zoom);
        QCOMPARE(d.frames.size(), shown);
        QCOMPARE(d.loops, repeat != RepeatOnce);
        if (d.loops)
            QCOMPARE(d.loopCount, 0);
        for (int n = 0; n < shown; ++n) {
            QCOMPARE(d.frames[n].delay, GifDelayCentiseconds(pause));
            // Without a transformation mode scaled() repeats pixels and mixes no colours, so each
            // pixel becomes a plain block of zoom x zoom.
            const QImage player = w->FrameImage().scaled(w->FrameImage().size() * zoom);
            QVERIFY2(d.frames[n].picture == player.convertToFormat(QImage::Format_RGB32),
                     qPrintable(QString("frame %1 (player at %2)").arg(n).arg(w->CurrentFrame())));
            // Runs after the last comparison too, which is what brings a repeating animation back
            // to frame 0 for the check below.
            w->NextFrame();
        }
        // Coming round again: a looping file's next frame is the first.
        if (repeat != RepeatOnce)
            QCOMPARE(w->CurrentFrame(), int16_t(0));
        for (QMdiSubWindow *sub : frame->mdiArea()->subWindowList())
            delete sub;
    }

    // A write that fails says so under "Save" and leaves the old file as it was.
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << "nofolder" << "the folder does not exist";
        QTest::newRow("file size limit") << "limit" << "File too large";
    }
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        TestEnv env;
        frmMain *frame = env.startProgram();
        const QByteArray bytes = Pattern(3000);
        AnimationSettings s = SmallAnimation(env.writeFile("snap.sna", bytes), bytes.size());
        // The larger picture and the 40 frames take the GIF past the 2000 bytes allowed below, so
        // the write breaks off part way.
        s.Width = 200;
        s.Lines = 100;
        s.Step = 3;
        s.Frames = 40;
        const QString anm = env.path("walk.anm");
        QVERIFY(WriteAnimationFile(anm, s));
        frmAnimation *w = OpenAnimation(TestFrame(), anm);
        QVERIFY2(w, qPrintable(env.prompts.lastText()));
        const QString gif = fault == "nofolder" ? env.path("none/walk.gif") : env.writeFile("walk.gif", "old gif");
        env.prompts.files.enqueue(gif);
        env.prompts.answers.enqueue(Prompter::Answer::Yes); // replace the old file
        SaveOutcome outcome;
        {
            // The limit object lives in this block alone: the animation and the old GIF are
            // written before it exists, and it is gone before the results are read.
            std::unique_ptr<FileSizeLimit> limit;
            if (fault == "limit")
                limit = std::make_unique<FileSizeLimit>(2000);
            outcome = ExportAnimationGifCommand(w);
        }
        QCOMPARE(outcome, SaveOutcome::Failed);
        QCOMPARE(env.prompts.lastTitle(), QString("Save"));
        QCOMPARE(env.prompts.lastText(), "Could not write " + gif + ": " + reason);
        // With the limit the old content must survive whole; with the missing folder, the export
        // must not have created it.
        if (fault == "limit")
            QCOMPARE(ReadWholeFile(gif), QByteArray("old gif"));
        else
            QVERIFY(!QFileInfo::exists(env.path("none")));
        for (QMdiSubWindow *sub : frame->mdiArea()->subWindowList())
            delete sub;
    }

    // vyrograph-export writes the very same file.
    void commandLineWritesTheSameFile()
    {
        TestEnv env;
        env.startProgram();
        const QByteArray bytes = Pattern(3000);
        AnimationSettings s = SmallAnimation(env.writeFile("snap.sna", bytes), bytes.size());
        s.RepeatType = RepeatPingPong;
        s.Zoom = 2;
        const QString anm = env.path("walk.anm");
        QVERIFY(WriteAnimationFile(anm, s));
        // This direct write at zoom 2 is the reference for both runs of the tool. Without --zoom
        // the tool takes the animation's own setting, index 2, which is also factor 2.
        QVERIFY(WriteAnimatedGif(env.path("own.gif"), s, bytes, g_Config.Palette, 2));
        for (const QStringList &extra : {QStringList{}, QStringList{"--zoom", "2"}}) {
            QProcess p;
            p.start(qEnvironmentVariable("VYR_EXPORT_EXE"),
                    QStringList{"frames", anm, "-o", env.path("cli.gif"), "--format", "gif"} + extra);
            // False after a minute's wait or when the program could not start, so the exit code is
            // read from a finished run.
            QVERIFY(p.waitForFinished(60000));
            QCOMPARE(p.exitCode(), 0);
            QCOMPARE(ReadWholeFile(env.path("cli.gif")), ReadWholeFile(env.path("own.gif")));
        }
        // At another zoom the frames grow with it.
        QProcess p;
        p.start(qEnvironmentVariable("VYR_EXPORT_EXE"),
                QStringList{"frames", anm, "-o", env.path("big.gif"), "--format", "gif", "--zoom", "8"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        // The option overrides the zoom stored in the animation: a frame of 16 x 8 comes out as
        // 128 x 64.
        QCOMPARE(Decode(env.path("big.gif")).size, QSize(s.Width, s.Lines) * 8);
    }
};

QTEST_MAIN(tst_gifexport)
#include "tst_gifexport.moc"
