// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestEnv.h"

#include "app/ConfigRecord.h"
#include "app/Program.h"
#include "snapshot/NavigationRules.h"
#include "snapshot/SnapshotDocument.h"

#include <QtTest>

using namespace Navigation;

// Checks the rules of a snapshot view with fixed numbers: what the document does on load and on a
// bit write, how typed and stepped values are held in range, and how scroll, thumb and status bar
// positions are worked out. A slot ending in _data fills a table, and Qt Test then runs the slot
// of the same name once for each row. The document tests build their own TestEnv and
// SnapshotDocument inside the slot, so no row sees the files or changes of another. The remaining
// tests call plain functions with plain values, and box numbers there mean 0 offset, 1 width, 2
// lines and 3 columns.
class tst_snapshot_rules : public QObject {
    Q_OBJECT
private slots:
    // ---- The document ------------------------------------------------------------------

    void writeBitIsTheOneWritePath_data()
    {
        QTest::addColumn<qint64>("address");
        QTest::addColumn<int>("bit");
        QTest::addColumn<bool>("ink");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("byte");
        // The expected bytes take byte n of the file to be n: byte 3 is binary 11, so setting bit
        // 7 gives 131 and clearing bit 1 leaves 1. The qint64 casts matter, because Qt Test stops
        // when a value's type differs from its column's.
        QTest::newRow("set bit 7") << qint64(3) << 7 << true << true << (3 | 128);
        QTest::newRow("clear bit 1") << qint64(3) << 1 << false << true << 1;
        QTest::newRow("last byte") << qint64(9) << 0 << true << true << 9;
        // The file has 10 bytes, so 9 is the last address that can be written. The -1 marks a row
        // with no byte to read back.
        QTest::newRow("past the end") << qint64(10) << 0 << true << false << -1;
        QTest::newRow("before the start") << qint64(-1) << 0 << true << false << -1;
        // The write itself is an ordinary one at address 1; the far address comes from the read
        // that ends the test.
        QTest::newRow("far past 32 bits") << qint64(1) << 0 << true << true << 1;
    }
    void writeBitIsTheOneWritePath()
    {
        QFETCH(qint64, address);
        QFETCH(int, bit);
        QFETCH(bool, ink);
        QFETCH(bool, written);
        QFETCH(int, byte);
        TestEnv env;
        SnapshotDocument doc;
        QVERIFY(doc.Load(env.writeFile("a.bin", CountingBytes(10)), "a.bin", g_Config).ok);
        QVERIFY(!doc.IsChanged());
        QCOMPARE(doc.WriteBit(address, bit, ink), written);
        // This holds for the refused rows too: a write outside the file returns false and still
        // has to leave the document marked as changed.
        QVERIFY(doc.IsChanged());
        if (byte >= 0)
            QCOMPARE(int(doc.ByteAt(address)), byte);
        // A write past the end must not make the buffer grow.
        QCOMPARE(doc.Buffer().size(), 10);
        // Adding 2 to the power 40 leaves the low 32 bits as they were. An address cut to 32 bits
        // would find the byte just written, 131 in the first row, instead of the 0 given outside
        // the file.
        QCOMPARE(doc.ByteAt(address + (qint64(1) << 40)), uint8_t(0));
    }

    void loadRefusesAndKeepsWhatItHad_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("ending");
        // Only the end of each message is compared, so a message may begin with text that depends
        // on the folder of the run.
        QTest::newRow("missing") << "missing" << "File not found!";
        QTest::newRow("empty") << "empty" << " is empty: it has no bytes to show.";
        QTest::newRow("folder") << "folder" << " is a folder, not a file.";
        QTest::newRow("device") << "device" << " is not an ordinary file.";
        QTest::newRow("over 2 GiB") << "huge" << " is larger than 2 GiB and cannot be opened.";
    }
    void loadRefusesAndKeepsWhatItHad()
    {
        QFETCH(QString, kind);
        QFETCH(QString, ending);
        TestEnv env;
        SnapshotDocument doc;
        // A good load comes first, so that the refused one has something to lose.
        QVERIFY(doc.Load(env.writeFile("first.bin", CountingBytes(5)), "first.bin", g_Config).ok);
        // Nothing is created at this path yet, so the "missing" kind needs no branch of its own
        // below.
        QString path = env.path("other.bin");
        if (kind == "empty")
            path = env.writeFile("other.bin", QByteArray());
        else if (kind == "folder")
            QDir().mkpath(path);
        else if (kind == "device")
            path = "/dev/null";
        else if (kind == "huge") {
            // The file object lives only in this block and closes at its end, before the document
            // tries to load the path.
            QFile f(path);
            // The size is 2147483648 bytes, one more than a signed 32-bit length can hold.
            if (!f.open(QIODevice::WriteOnly) || !f.resize(qint64(1) << 31)) // sparse: no disk used
                QSKIP("no room for a sparse 2 GiB file here");
        }
        const SnapshotDocument::LoadResult r = doc.Load(path, "other.bin", g_Config);
        QVERIFY(!r.ok);
        QCOMPARE(r.notFound, kind == "missing");
        QVERIFY2(r.message.endsWith(ending), qPrintable(r.message));
        // Length, title and bytes must all still be those of the first file, so a load may replace
        // them only once nothing can refuse it.
        QCOMPARE(doc.GetFileLength(), 5);
        QCOMPARE(doc.GetFileTitle(), QString("first.bin"));
        QCOMPARE(doc.Buffer(), CountingBytes(5));
    }

    void loadTakesTheDefaults()
    {
        TestEnv env;
        ConfigRecord config;
        // The general defaults go in first, since the two values set after it would otherwise be
        // at risk of being overwritten.
        config.SetDefaults(0, 0, 0, 0);
        config.DefaultOffset = 16384;
        config.DefaultAttribute = 56;
        SnapshotDocument doc;
        const QString path = env.writeFile("Sub/Jet Set.SNA", CountingBytes(49179));
        QVERIFY(doc.Load(path, "Jet Set.SNA", config).ok);
        // The name and title are kept in lower case, while the real path keeps its capitals; on a
        // file system that tells case apart only the real path finds the file again.
        QCOMPARE(doc.GetFilename(), path.toLower());
        QCOMPARE(doc.GetFileTitle(), QString("jet set.sna"));
        QCOMPARE(doc.GetRealPath(), path);
        QCOMPARE(doc.GetOffset(), 16384);
        QCOMPARE(doc.GetWidth(), int16_t(256));
        QCOMPARE(doc.GetLines(), int16_t(192));
        QCOMPARE(doc.GetColumns(), int16_t(1));
        QCOMPARE(doc.GetAttribute(), int16_t(56));
        QCOMPARE(doc.GetZoom(), int16_t(1));
        QCOMPARE(doc.GetZoomFactor(), int16_t(1));
        QCOMPARE(doc.GetUpsideDown(), int16_t(0));
        QCOMPARE(doc.Buffer(), CountingBytes(49179));
        // The view is built from the document, so it must carry the offset just loaded and the
        // full file length.
        const ViewState v = doc.View();
        QCOMPARE(v.offset, qint64(16384));
        QCOMPARE(v.fileLength, qint64(49179));
    }

    // ---- Value boxes ------------------------------------------------------------------

    void boxChecks_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("fault");
        // An empty box gives the lowest value and no fault, so clearing a box to type a new number
        // raises no message.
        QTest::newRow("offset empty") << 0 << "" << qint64(0) << "";
        QTest::newRow("offset last byte") << 0 << "499" << qint64(499) << "";
        QTest::newRow("offset past") << 0 << "700" << qint64(499) << "Offset must be between 0 and 499!";
        // Twenty digits are more than 64 bits can hold, yet the result is still the upper limit
        // and the usual message.
        QTest::newRow("offset pasted huge") << 0 << "99999999999999999999" << qint64(499)
                                            << "Offset must be between 0 and 499!";
        QTest::newRow("lines empty") << 2 << "" << qint64(1) << "";
        QTest::newRow("lines blank") << 2 << "  " << qint64(1) << "";
        // A typed number out of range gives both a fault and the nearest limit. Typed lines may go
        // down to 1, although the spinner stops at 8.
        QTest::newRow("lines 0") << 2 << "0" << qint64(1) << "Lines must be between 1 and 512!";
        QTest::newRow("lines 512") << 2 << "512" << qint64(512) << "";
        QTest::newRow("lines 600") << 2 << "600" << qint64(512) << "Lines must be between 1 and 512!";
        QTest::newRow("columns 17") << 3 << "17" << qint64(16) << "Columns must be between 1 and 16!";
        QTest::newRow("columns 0") << 3 << "0" << qint64(1) << "Columns must be between 1 and 16!";
        QTest::newRow("columns empty") << 3 << "" << qint64(1) << "";
    }
    void boxChecks()
    {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(qint64, value);
        QFETCH(QString, fault);
        // Box 1 has no rows here; one added without a branch of its own would be tested as
        // columns.
        const BoxValue v = box == 0 ? CheckOffset(text, 500) : box == 2 ? CheckLines(text) : CheckColumns(text);
        QCOMPARE(v.value, value);
        QCOMPARE(v.fault, fault);
    }

    void spinnerSteps_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("result");
        QTest::newRow("offset 0 down") << qint64(0) << -1 << 0 << 0;
        QTest::newRow("offset end up") << qint64(499) << 1 << 0 << 499;
        // The step is added first and the limits applied after: 3 - 8 is -5, which becomes 8.
        // Going up, 3 + 8 gives 11, so steps are not aligned to multiples of 8.
        QTest::newRow("lines 3 down") << qint64(3) << -1 << 2 << 8;
        QTest::newRow("lines 3 up") << qint64(3) << 1 << 2 << 11;
        QTest::newRow("lines 510 up") << qint64(510) << 1 << 2 << 512;
        QTest::newRow("width 256 up") << qint64(256) << 1 << 1 << 256;
        QTest::newRow("width 8 down") << qint64(8) << -1 << 1 << 8;
        // A typed width may lie above the spinner's range; stepping up from 999 brings it back to
        // 256.
        QTest::newRow("width 999 up") << qint64(999) << 1 << 1 << 256;
        QTest::newRow("columns 16 up") << qint64(16) << 1 << 3 << 16;
    }
    void spinnerSteps()
    {
        QFETCH(qint64, value);
        QFETCH(int, direction);
        QFETCH(int, box);
        QFETCH(int, result);
        SpinnerTables t;
        t.Fill(500);
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE(t.ValueMin, (std::array<int32_t, 4>{0, 8, 8, 1}));
        QCOMPARE(t.ValueMax, (std::array<int32_t, 4>{499, 256, 512, 16}));
        QCOMPARE(t.ValueStep, (std::array<int32_t, 4>{1, 8, 8, 1}));
        QCOMPARE(SpinnerStep(value, direction, t.ValueMin[box], t.ValueMax[box], t.ValueStep[box]), result);
    }

    void textModeLines_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("result");
        // Results are multiples of 8 and at least 8: 20 goes down to 16, while 7 and 1 come up to
        // 8.
        QTest::newRow("20") << 20 << 16;
        QTest::newRow("7") << 7 << 8;
        QTest::newRow("1") << 1 << 8;
        QTest::newRow("192") << 192 << 192;
        QTest::newRow("512") << 512 << 512;
    }
    void textModeLines()
    {
        QFETCH(int, lines);
        QFETCH(int, result);
        QCOMPARE(TextModeLines(int16_t(lines)), int16_t(result));
    }

    void pictureLimit_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("fits");
        // The picture's width decides here: 256 x 7 x 16 is 28672 and fits, and an eighth column
        // makes it 32768, which does not.
        QTest::newRow("largest the spinners reach at 16:1") << 256 << 7 << 5 << true;
        QTest::newRow("one more column") << 256 << 8 << 5 << false;
        QTest::newRow("16 columns at 8:1: 32768") << 256 << 16 << 4 << false;
        // 999 x 16 x 2 is 31968, just inside; at 4:1 it doubles to 63936.
        QTest::newRow("typed width 999 at 2:1, 16 columns") << 999 << 16 << 2 << true;
        QTest::newRow("typed width 999 at 4:1, 16 columns") << 999 << 16 << 3 << false;
    }
    void pictureLimit()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, zoom);
        QFETCH(bool, fits);
        ViewState v;
        v.width = width;
        // 512 is the most the lines box accepts, and even at 16:1 that is only 8192 pixels high.
        v.lines = 512;
        v.columns = columns;
        v.zoomIndex = zoom;
        v.fileLength = 100;
        QCOMPARE(PictureFits(v), fits);
    }

    // ---- Address scroll bar -------------------------------------------------------------

    void scrollSteps_data()
    {
        QTest::addColumn<int>("d");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("smallChange");
        QTest::addColumn<int>("largeChange");
        QTest::addColumn<qint64>("step");
        // With d at 1 or -1 the step is smallChange lines of width / 8 bytes: 2 x 32 = 64.
        QTest::newRow("2 lines of 256") << 1 << 256 << 192 << 2 << 1 << qint64(64);
        // With d at 2 or -2 the step is the view's lines divided by largeChange, times the bytes
        // in a line: 192 / 4 = 48, and 48 x 32 = 1536.
        QTest::newRow("quarter page of 192 lines") << 2 << 256 << 192 << 1 << 4 << qint64(1536);
        // Halves go to the even number, so 2.5 becomes 2 but 3.5 becomes 4. The step has no sign
        // even for a negative d.
        QTest::newRow("eighth of 20 lines: 2.5 to 2") << -2 << 256 << 20 << 1 << 8 << qint64(64);
        QTest::newRow("eighth of 28 lines: 3.5 to 4") << -2 << 256 << 28 << 1 << 8 << qint64(128);
        QTest::newRow("width 12: 1.5 bytes to 2") << 1 << 12 << 192 << 1 << 1 << qint64(2);
        QTest::newRow("width 20: 2.5 bytes to 2") << -1 << 20 << 192 << 1 << 1 << qint64(2);
        QTest::newRow("other d") << 3 << 256 << 192 << 1 << 1 << qint64(0);
        // A divisor of 0 counts as 1, giving a whole page of 192 x 32 bytes rather than a division
        // by zero.
        QTest::newRow("divisor 0 from a damaged record") << 2 << 256 << 192 << 1 << 0 << qint64(6144);
    }
    void scrollSteps()
    {
        QFETCH(int, d);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(int, smallChange);
        QFETCH(int, largeChange);
        QFETCH(qint64, step);
        QCOMPARE(ScrollStep(d, int16_t(width), int16_t(lines), int16_t(smallChange), int16_t(largeChange)), step);
    }

    void scrollOffsetStaysInTheFile()
    {
        // The sign of d gives the direction: 1000 + 64 = 1064, while 10 - 64 stops at 0.
        QCOMPARE(ScrollOffset(1000, 1, 256, 192, 2, 1, 49152), 1064);
        QCOMPARE(ScrollOffset(10, -1, 256, 192, 2, 1, 49152), 0);
        QCOMPARE(ScrollOffset(49140, 2, 256, 192, 1, 1, 49152), 49151);
        // 2147483000 + 16384 does not fit in 32 bits, so the sum has to be made in a wider type
        // before it is held to the last byte.
        QCOMPARE(ScrollOffset(2147483000, 2, 256, 512, 1, 1, 2147483647), 2147483646);
        QCOMPARE(ScrollOffset(77, 5, 256, 192, 1, 1, 49152), 77);
    }

    void thumb_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("top");
        // With the bar's top at 8 the track starts at 24, and a height of 248 leaves 200 pixels of
        // travel. Half way is 24 + 100 = 124.
        QTest::newRow("start") << 0 << 49152 << 248 << 24;
        QTest::newRow("half way") << 24576 << 49152 << 248 << 124;
        // 49151 x 200 / 49152 is just under 200 and is cut to 199, so the thumb stops at 223.
        QTest::newRow("last byte stays on the track") << 49151 << 49152 << 248 << 223;
        // Offset times travel is far beyond 32 bits here, so the product needs a wider type.
        QTest::newRow("huge file") << 2147483646 << 2147483647 << 248 << 223;
        // A bar this short leaves no travel, and the thumb stays at the start of the track
        // whatever the offset.
        QTest::newRow("bar with no track") << 400 << 500 << 40 << 24;
    }
    void thumb()
    {
        QFETCH(int, offset);
        QFETCH(int, length);
        QFETCH(int, height);
        QFETCH(int, top);
        ThumbTrack t;
        t.barTop = 8;
        t.barHeight = height;
        QCOMPARE(ThumbTop(offset, length, t), top);
    }

    void dragThumb_data()
    {
        QTest::addColumn<int>("wanted");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("offset");
        QTest::newRow("above the track") << 3 << 24 << 0;
        QTest::newRow("top of the track") << 24 << 24 << 0;
        // The reverse of the thumb's place: 100 of 200 pixels is half of 49152, or 24576.
        QTest::newRow("middle") << 124 << 124 << 24576;
        // The full travel would give 49152, one past the end, so the offset is held to 49151. The
        // thumb may be dragged to 224, though the last byte by itself places it at 223.
        QTest::newRow("bottom of the track") << 224 << 224 << 49151;
        QTest::newRow("below the track") << 400 << 224 << 49151;
    }
    void dragThumb()
    {
        QFETCH(int, wanted);
        QFETCH(int, top);
        QFETCH(int, offset);
        ThumbTrack t;
        t.barTop = 8;
        t.barHeight = 248; // range 200
        const ThumbDrag d = DragThumb(wanted, 49152, t);
        QCOMPARE(d.top, top);
        QCOMPARE(d.offset, offset);
    }

    // ---- Status bar -------------------------------------------------------------------

    void panelUnderTheMouse_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("panel");
        // The widths are 235, 141, 53 and 71; taking the edges from them keeps the rows right if
        // the split changes.
        const std::array<int, 4> w = PanelWidths(500);
        QTest::newRow("left edge") << 0 << 0;
        QTest::newRow("inside 1") << 1 << 1;
        // A pixel exactly on an edge belongs to no panel and gives 0; panels are numbered from 1.
        QTest::newRow("edge 1|2") << w[0] << 0;
        QTest::newRow("inside 2") << w[0] + 1 << 2;
        QTest::newRow("inside 3") << w[0] + w[1] + 10 << 3;
        QTest::newRow("inside 4") << 499 << 4;
        QTest::newRow("past the end") << 500 << 0;
    }
    void panelUnderTheMouse()
    {
        QFETCH(int, x);
        QFETCH(int, panel);
        QCOMPARE(PanelAt(PanelWidths(500), x), panel);
    }

    void panelWidths()
    {
        // The path panel takes what the three fixed widths leave, 235 of 500.
        QCOMPARE(PanelWidths(500), (std::array<int, 4>{500 - 141 - 53 - 71, 141, 53, 71}));
    }

    // A bar too narrow for the four widths: the path, then the size give way.
    void panelWidthsOfANarrowBar_data()
    {
        QTest::addColumn<int>("bar");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("all four just fit") << 406 << QList<int>{141, 141, 53, 71};
        // The path shrinks first, down to a stub of 40: 382 - 265 = 117.
        QTest::newRow("the path gives way") << 382 << QList<int>{117, 141, 53, 71};
        // With the path at 40, the size panel gives way next: 266 - 40 - 53 - 71 = 102.
        QTest::newRow("least window") << 266 << QList<int>{40, 102, 53, 71};
        QTest::newRow("only the stub") << 164 << QList<int>{40, 0, 53, 71};
        // Once the size panel is at 0 the stub shrinks as well, 140 - 124 = 16. The last two
        // panels never shrink, so at 60 the widths add up to more than the bar.
        QTest::newRow("narrower still") << 140 << QList<int>{16, 0, 53, 71};
        QTest::newRow("no room") << 60 << QList<int>{0, 0, 53, 71};
    }
    void panelWidthsOfANarrowBar()
    {
        QFETCH(int, bar);
        QFETCH(QList<int>, widths);
        const std::array<int, 4> got = PanelWidths(bar);
        QCOMPARE((QList<int>{got[0], got[1], got[2], got[3]}), widths);
    }

    void zoomPanelClick_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("result");
        // Buttons are numbered as in Qt: 1 left, 2 right, 4 middle. Left goes one zoom step in and
        // right one step out, held between 1 and 5; the middle button changes nothing.
        QTest::newRow("left") << 1 << 1 << 2;
        QTest::newRow("left at 5") << 5 << 1 << 5;
        QTest::newRow("right") << 5 << 2 << 4;
        QTest::newRow("right at 1") << 1 << 2 << 1;
        QTest::newRow("middle") << 3 << 4 << 3;
    }
    void zoomPanelClick()
    {
        QFETCH(int, zoom);
        QFETCH(int, button);
        QFETCH(int, result);
        QCOMPARE(ZoomAfterPanelClick(int16_t(zoom), button), int16_t(result));
    }
};

// The class with Q_OBJECT is declared in this source file, so the generated .moc has to be
// included after it or the program will not link.
QTEST_MAIN(tst_snapshot_rules)
#include "tst_snapshot_rules.moc"
