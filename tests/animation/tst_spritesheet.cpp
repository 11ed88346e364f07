// SPDX-License-Identifier: GPL-3.0-or-later
// Sprite sheets: the frames of an animation in the player's order, or a view cut into frames,
// in one PNG with the frame data beside it. The PNG is read back by libpng, the data by
// QJsonDocument, and both are checked against the frames drawn one by one.
#include "animation/SheetJson.h"
#include "animation/SpriteSheet.h"
#include "app/Program.h"
#include "renderer/vyrColour.h"
#include "snapshot/PngWriter.h"
#include "snapshot/ViewAddressing.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "AnimTestUtil.h"
#include "FileFaults.h"
#include "PngReading.h"
#include "TestPictures.h"
#include "TestViews.h"

namespace {
// Gathers the source index of each sheet frame into one list, so that a whole playing order can be
// compared at once and a mismatch names the index that differs.
QList<int> sourcesOf(const SheetLayout &layout)
{
    QList<int> s;
    for (const SheetFrame &f : layout.frames)
        s << f.source;
    return s;
}

// Builds an animation on top of SmallAnimation and replaces the fields these tests vary. The
// arguments are ints for easy use in data tables and are narrowed to 16 bits here, so they must
// stay within int16_t.
AnimationSettings animation(int frames, int repeat, int mode, int width, int lines)
{
    AnimationSettings a = SmallAnimation(QStringLiteral("snap.sna"), 4000);
    a.Frames = int16_t(frames);
    a.RepeatType = int16_t(repeat);
    a.Mode = int16_t(mode);
    a.Width = int16_t(width);
    a.Lines = int16_t(lines);
    // The step is the byte size of one frame, so the frames lie end to end in the snapshot. Eight
    // pixels make a byte, and modes 3 and 4 take twice the bytes. 16 x 12 pixels give 16 / 8 * 12
    // = 24 bytes in mode 0 and 48 in mode 4.
    a.Step = int32_t(width / 8 * lines * (mode == 3 || mode == 4 ? 2 : 1));
    a.Pause = 120;
    return a;
}

// Reads a JSON file into an object. A file that can't be opened, or text that doesn't parse, gives
// an empty object; the parse error is printed as a warning, and the caller then fails on the
// missing values.
QJsonObject jsonOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("%s", qPrintable(error.errorString()));
    return doc.object();
}

// Builds the rectangle object used in the frame data. QJsonObject compares by key and value, so
// the order in which the keys are written doesn't matter.
QJsonObject rect(int x, int y, int w, int h)
{
    return QJsonObject{{"x", x}, {"y", y}, {"w", w}, {"h", h}};
}

// The frame data as the common sprite editors write it, for the frames of layout.
void checkJson(const QJsonObject &json, const SheetLayout &layout, const QString &image, int duration)
{
    const QJsonArray frames = json.value("frames").toArray();
    // The sizes are compared before the loop, because the loop indexes layout.frames by the
    // position in the JSON array. By default a failed QCOMPARE leaves just this helper: the test
    // is marked as failed, but the calling function runs on.
    QCOMPARE(frames.size(), qsizetype(layout.frames.size()));
    // Frame names are built from the image name without its last extension: walk.png gives "walk
    // 0", "walk 1" and so on.
    const QString base = image.left(image.lastIndexOf('.'));
    for (int i = 0; i < frames.size(); ++i) {
        const QJsonObject f = frames[i].toObject();
        const SheetFrame &expected = layout.frames[size_t(i)];
        QCOMPARE(f.value("filename").toString(), QStringLiteral("%1 %2").arg(base).arg(i));
        QCOMPARE(f.value("frame").toObject(), rect(expected.x, expected.y, expected.w, expected.h));
        // Compared as QJsonValue and not through toBool(), which would turn a missing key into
        // false and hide its absence.
        QCOMPARE(f.value("rotated"), QJsonValue(false));
        QCOMPARE(f.value("trimmed"), QJsonValue(false));
        // Nothing is trimmed, so the sprite fills its source from 0,0 and both source sizes equal
        // the frame's size in the sheet, zoom included.
        QCOMPARE(f.value("spriteSourceSize").toObject(), rect(0, 0, expected.w, expected.h));
        QCOMPARE(f.value("sourceSize").toObject(), (QJsonObject{{"w", expected.w}, {"h", expected.h}}));
        QCOMPARE(f.value("duration"), QJsonValue(duration));
    }
    const QJsonObject meta = json.value("meta").toObject();
    QCOMPARE(meta.value("app").toString(), QString("Vyrograph"));
    // The blanks around AppVersion are trimmed off before comparing, so the data must hold the
    // bare version.
    QCOMPARE(meta.value("version").toString(), AppVersion.trimmed());
    QCOMPARE(meta.value("image").toString(), image);
    QCOMPARE(meta.value("format").toString(), QString("RGBA8888"));
    QCOMPARE(meta.value("size").toObject(), (QJsonObject{{"w", layout.width}, {"h", layout.height}}));
    // The scale has to be the string "1"; a JSON number 1 would not compare equal.
    QCOMPARE(meta.value("scale"), QJsonValue("1"));
}

} // namespace

// Each private slot is run by Qt Test as a test of its own. A slot ending in _data fills the table
// for the slot of the same name, which then runs once a row and picks up the values with QFETCH.
// The layout functions are tested by themselves first, since the file tests further down take
// their expected frame positions from them.
class tst_spritesheet : public QObject {
    Q_OBJECT
private slots:
    // One pass of the player: Once only and Continuous 1..N, Ping-Pong 1..N and back to 2.
    void framesInThePlayersOrder_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("once only") << 4 << int(RepeatOnce) << QList<int>{0, 1, 2, 3};
        QTest::newRow("continuous") << 3 << int(RepeatContinuous) << QList<int>{0, 1, 2};
        // The way back leaves out both ends, as the next pass starts with frame 0 again. N frames
        // thus give 2N - 2 entries: five frames give eight.
        QTest::newRow("ping-pong") << 5 << int(RepeatPingPong) << QList<int>{0, 1, 2, 3, 4, 3, 2, 1};
        // With two frames there is nothing between the ends, so the way back is empty and 2 * 2 -
        // 2 = 2 frames remain.
        QTest::newRow("ping-pong of two") << 2 << int(RepeatPingPong) << QList<int>{0, 1};
        // The edge case of the rule: 2 * 1 - 2 would be 0, yet the single frame must still appear
        // once.
        QTest::newRow("ping-pong of one") << 1 << int(RepeatPingPong) << QList<int>{0};
    }
    void framesInThePlayersOrder()
    {
        QFETCH(int, frames);
        QFETCH(int, repeat);
        QFETCH(QList<int>, order);
        // 0 columns puts the frames in one row and 1 is the zoom, so this test looks just at
        // order, duration and tag. The duration of 120 expected below is the Pause set by
        // animation().
        const SheetLayout layout = AnimationSheetLayout(animation(frames, repeat, 0, 16, 8), 0, 1, "walk");
        QVERIFY(layout.ok());
        QCOMPARE(sourcesOf(layout), order);
        for (const SheetFrame &f : layout.frames)
            QCOMPARE(f.duration, 120);
        QCOMPARE(layout.tag, std::string("walk"));
    }

    // Left to right, columns a row; the last row may be short.
    void layout_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QSize>("grid");
        QTest::addColumn<QSize>("sheet");
        QTest::addColumn<QPoint>("last");
        // 0 columns stands for one row of all frames: 5 * 16 = 80 pixels wide, with the last frame
        // at 4 * 16 = 64.
        QTest::newRow("all in one row") << 5 << 0 << 1 << QSize(5, 1) << QSize(80, 8) << QPoint(64, 0);
        // Five frames in two columns round up to three rows, so the sheet is 2 * 16 by 3 * 8
        // pixels. Frame 4 falls in column 4 % 2 = 0 and row 4 / 2 = 2, at 0,16.
        QTest::newRow("two columns") << 5 << 2 << 1 << QSize(2, 3) << QSize(32, 24) << QPoint(0, 16);
        // Columns beyond the number of frames are dropped: the sheet is 3 * 16 = 48 pixels wide,
        // not 8 * 16 = 128.
        QTest::newRow("more columns than frames") << 3 << 8 << 1 << QSize(3, 1) << QSize(48, 8) << QPoint(32, 0);
        // The zoom enlarges the cells as well as the frames: at zoom 2 a 16 x 8 frame takes 32 x
        // 16, so the third one starts at y = 32.
        QTest::newRow("one column, zoom 2") << 3 << 1 << 2 << QSize(1, 3) << QSize(32, 48) << QPoint(0, 32);
        QTest::newRow("full rows, zoom 4") << 6 << 3 << 4 << QSize(3, 2) << QSize(192, 64) << QPoint(128, 32);
    }
    void layout()
    {
        QFETCH(int, count);
        QFETCH(int, columns);
        QFETCH(int, zoom);
        QFETCH(QSize, grid);
        QFETCH(QSize, sheet);
        QFETCH(QPoint, last);
        const SheetLayout l = LayOutSheet(count, 16, 8, columns, zoom, 70, "s");
        QVERIFY(l.ok());
        QCOMPARE(QSize(l.columns, l.rows), grid);
        QCOMPARE(QSize(l.width, l.height), sheet);
        QCOMPARE(int(l.frames.size()), count);
        for (int i = 0; i < count; ++i) {
            const SheetFrame &f = l.frames[size_t(i)];
            // Column and row come from the grid expected for the row, not from the number of
            // columns asked for, which may be 0 or too large. For frame 4 of "full rows, zoom 4"
            // this gives x = 4 % 3 * 16 * 4 = 64 and y = 4 / 3 * 8 * 4 = 32.
            QCOMPARE(QRect(f.x, f.y, f.w, f.h), QRect(i % grid.width() * 16 * zoom, i / grid.width() * 8 * zoom, 16 * zoom, 8 * zoom));
            QCOMPARE(f.name, "s " + std::to_string(i));
            QCOMPARE(f.duration, 70);
        }
        QCOMPARE(QPoint(l.frames.back().x, l.frames.back().y), last);
    }

    // Every row breaks one limit. The frame height is fixed at 8 by the test, which is where the
    // "0 x 8" and the sheet height in the messages come from.
    void layoutRefusals_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QString>("error");
        QTest::newRow("no frames") << 0 << 16 << 0 << 1 << "there are no frames to put in a sheet";
        QTest::newRow("empty frames") << 4 << 0 << 0 << 1 << "a frame must be at least 1 x 1 pixels, not 0 x 8";
        // Zero columns is a valid request for a single row, so refusal starts at -1.
        QTest::newRow("negative columns") << 4 << 16 << -1 << 1 << "a sheet needs at least one column";
        // 32767 * 8192 * 16 = 4294836224, which is past the 2147483647 that PNG allows for a side.
        // The sum also overflows a signed 32-bit int, where it would come out as -131072, so the
        // size has to be worked out in a wider type before it is checked.
        QTest::newRow("too wide for PNG") << 32767 << 8192 << 0 << 16
                                          << "the sheet would be 4294836224 x 128 pixels, too large for a PNG file";
        // One frame past the limit. The sheet would be 65537 * 8 = 524296 pixels wide, which PNG
        // still allows, so the refusal can come from the number of frames alone.
        QTest::newRow("too many frames") << MaxSheetFrames + 1 << 8 << 0 << 1
                                         << "a sheet holds at most 65536 frames, not 65537";
    }
    void layoutRefusals()
    {
        QFETCH(int, count);
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, zoom);
        QFETCH(QString, error);
        const SheetLayout l = LayOutSheet(count, width, 8, columns, zoom, 100, "s");
        QVERIFY(!l.ok());
        QCOMPARE(QString::fromStdString(l.error), error);
        // A refused layout carries no frames, so a caller that goes through them finds nothing
        // half laid out.
        QVERIFY(l.frames.empty());
    }

    // A view cut across then down into frames where they lie; its width and lines must be
    // multiples of the frame's.
    void viewCut_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("grid");
        QTest::addColumn<QString>("error");
        // The width is that of one column: four columns of 16 make a picture of 64 x 16, cut into
        // four frames.
        QTest::newRow("four columns of 16 x 16") << 4 << 16 << 16 << 4 << QSize(16, 16) << QSize(4, 1) << "";
        QTest::newRow("whole width, 16 lines") << 0 << 32 << 64 << 1 << QSize(32, 16) << QSize(1, 4) << "";
        // Frames needn't match the view's columns. The picture is 4 * 16 = 64 pixels wide, so each
        // frame of 32 spans two columns.
        QTest::newRow("frames across columns") << 0 << 16 << 8 << 4 << QSize(32, 8) << QSize(2, 1) << "";
        // 256 / 8 = 32 across and 192 / 8 = 24 down give 768 frames.
        QTest::newRow("screen in character cells") << 1 << 256 << 192 << 1 << QSize(8, 8) << QSize(32, 24) << "";
        QTest::newRow("width not a multiple")
            << 0 << 24 << 16 << 1 << QSize(16, 16) << QSize() << "the picture of 24 x 16 pixels does not divide into frames of 16 x 16";
        // The width of 2 * 16 = 32 divides by 16, so the 20 lines are the sole cause here. The row
        // above has it the other way round.
        QTest::newRow("lines not a multiple")
            << 3 << 16 << 20 << 2 << QSize(16, 16) << QSize() << "the picture of 32 x 20 pixels does not divide into frames of 16 x 16";
        // A frame size of zero must be caught before the division test, which would otherwise
        // divide by zero. The message therefore speaks of the frame and not of the picture.
        QTest::newRow("empty frame") << 0 << 16 << 16 << 1 << QSize(0, 16) << QSize() << "a frame must be at least 1 x 1 pixels, not 0 x 16";
    }
    void viewCut()
    {
        QFETCH(int, mode);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(int, columns);
        QFETCH(QSize, frame);
        QFETCH(QSize, grid);
        QFETCH(QString, error);
        // Two zooms, because the cut is given in unzoomed pixels while the positions in the sheet
        // are zoomed. Errors must read the same at both.
        for (int zoomIndex : {1, 3}) {
            const ViewState v = MakeView(mode, 0, width, lines, columns, zoomIndex, false, 10000);
            const SheetLayout l = ViewSheetLayout(v, frame.width(), frame.height(), "cut");
            QCOMPARE(QString::fromStdString(l.error), error);
            // A refused cut has no frames or sizes to compare, so the rest is skipped and the next
            // zoom is tried.
            if (!error.isEmpty())
                continue;
            const int z = v.ZoomFactor();
            // The sheet is the view's own picture, so its size must agree with the size worked out
            // for the view, with no margin added.
            QCOMPARE(QSize(l.width, l.height), ZoomedPictureSize(v));
            QCOMPARE(int(l.frames.size()), grid.width() * grid.height());
            for (int i = 0; i < int(l.frames.size()); ++i) {
                const SheetFrame &f = l.frames[size_t(i)];
                // Frames are numbered along a row first, then down. In "whole width, 16 lines" at
                // a zoom factor of 4, frame 3 lies at x = 0, y = 3 * 16 * 4 = 192.
                const QRect expected(i % grid.width() * frame.width() * z, i / grid.width() * frame.height() * z,
                                     frame.width() * z, frame.height() * z);
                QCOMPARE(QRect(f.x, f.y, f.w, f.h), expected);
                // A view has no pause to take over, so each frame gets a duration of 100. The
                // source is simply the frame's number in the cut, and without a playing order
                // there is no tag.
                QCOMPARE(f.duration, 100);
                QCOMPARE(f.source, i);
            }
            QVERIFY(l.tag.empty());
        }
    }

    // The sheet of an animation: each frame, drawn as the player draws it, at its place in the
    // PNG (transparency included), and the frame data that says where.
    void animationSheet_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("upsideDown");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("inverted");
        // One row of frames leaves no empty cell, and without transparency the PNG must have no
        // tRNS chunk.
        QTest::newRow("graphics, one row") << 0 << int(RepeatContinuous) << 0 << 1 << false << int(Transparency::None) << false;
        // Ping-pong turns the five frames into eight. In three columns they take three rows, which
        // leaves one empty cell for the check of pixels outside the frames.
        QTest::newRow("graphics ping-pong, paper, 3 columns") << 0 << int(RepeatPingPong) << 3 << 2 << false << int(Transparency::Paper) << false;
        QTest::newRow("byte masks, mask, upside down") << 4 << int(RepeatOnce) << 2 << 1 << true << int(Transparency::Mask) << false;
        // Eight frames in four columns fill both rows, so the sheet is 4 * 16 * 4 = 256 by 2 * 12
        // * 4 = 96 pixels with no empty cell.
        QTest::newRow("line masks, inverted mask, zoom 4") << 3 << int(RepeatPingPong) << 4 << 4 << false << int(Transparency::Mask) << true;
        QTest::newRow("zigzag, paper") << 6 << int(RepeatContinuous) << 2 << 1 << true << int(Transparency::Paper) << false;
    }
    void animationSheet()
    {
        QFETCH(int, mode);
        QFETCH(int, repeat);
        QFETCH(int, columns);
        QFETCH(int, zoom);
        QFETCH(bool, upsideDown);
        QFETCH(int, kind);
        QFETCH(bool, inverted);
        const TransparencyChoice t{Transparency(kind), inverted};
        AnimationSettings a = animation(5, repeat, mode, 16, 12);
        a.UpsideDown = upsideDown;
        a.Attribute = 5 + 8 * 2; // cyan ink on red paper
        // The buffer is larger than any row needs: five frames in the largest mode take 5 * 48 =
        // 240 bytes.
        const std::vector<uint8_t> bytes = NoiseBuffer(1000, uint32_t(mode + 3 * repeat));
        const QByteArray snapshot(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
        QTemporaryDir dir;
        const QString png = dir.filePath("walk.png");
        QString error;
        QVERIFY2(WriteAnimationSheet(png, a, snapshot, DistinctPalette(), columns, zoom, t, &error), qPrintable(error));
        // Hidden entries are listed too, so a temporary file left beside the two results would
        // fail the comparison.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"walk.json", "walk.png"}));

        const SheetLayout layout = AnimationSheetLayout(a, columns, zoom, "walk");
        const QJsonObject json = jsonOf(dir.filePath("walk.json"));
        checkJson(json, layout, "walk.png", 120);
        const QJsonArray tags = json.value("meta").toObject().value("frameTags").toArray();
        QCOMPARE(tags.size(), 1);
        // One tag covers the whole sheet, from 0 to the last sheet frame, which is 7 for the
        // ping-pong of five. The direction stays "forward" even then, because the way back is
        // already written out as frames; "pingpong" would play it twice.
        QCOMPARE(tags[0].toObject(), (QJsonObject{{"name", "walk"}, {"from", 0}, {"to", int(layout.frames.size()) - 1},
                                                  {"direction", "forward"}}));

        const QByteArray file = ReadWholeFile(png);
        QCOMPARE(PngcheckComplaint(file), QString());
        const DecodedPng d = DecodePng(file);
        QVERIFY(d.ok);
        QCOMPARE(QSize(d.width, d.height), QSize(layout.width, layout.height));
        // The tRNS chunk must be present exactly when a transparency was asked for.
        QCOMPARE(d.chunks.contains("tRNS"), t.kind != Transparency::None);
        // Every pixel: inside a frame as the frame's own view shows it, elsewhere paper,
        // transparent unless the sheet has no transparency.
        std::vector<int> frameAt(size_t(d.width) * size_t(d.height), -1);
        // Marks each sheet pixel with the index of the frame that covers it; -1 stays where no
        // frame lies. The pixel loop below can then tell frames from empty cells without searching
        // the layout.
        for (size_t i = 0; i < layout.frames.size(); ++i) {
            const SheetFrame &f = layout.frames[i];
            for (int y = f.y; y < f.y + f.h; ++y)
                for (int x = f.x; x < f.x + f.w; ++x)
                    frameAt[size_t(y) * size_t(d.width) + size_t(x)] = int(i);
        }
        const uint32_t paper = vyr::InkPaperOf(a.Attribute, DistinctPalette().data()).paper;
        std::vector<ViewPicture> shown;
        std::vector<BitRows> clearBits;
        // Draws each sheet frame again as a view of its own, separately from the sheet. f.source
        // picks the animation frame, so in a ping-pong the same source is drawn for two places.
        for (const SheetFrame &f : layout.frames) {
            ViewState v = FrameView(a, f.source, snapshot.size());
            // The view takes an index and not a factor: zoom 1, 2 and 4 are indexes 1, 2 and 3.
            // The table uses no other zoom.
            v.zoomIndex = zoom == 1 ? 1 : zoom == 2 ? 2 : 3;
            shown.push_back(RenderViewPicture(v, bytes.data(), a.Attribute, DistinctPalette(), true));
            clearBits.push_back(TransparentBits(v, bytes.data(), t, true));
        }
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x) {
                const int i = frameAt[size_t(y) * size_t(d.width) + size_t(x)];
                uint32_t expected = paper;
                // Outside the frames a pixel is clear for either kind of transparency. Inverting
                // the mask changes nothing there, as an empty cell has no mask.
                bool clear = t.kind != Transparency::None;
                if (i >= 0) {
                    const SheetFrame &f = layout.frames[size_t(i)];
                    // Sheet coordinates are turned into coordinates within the frame. The alpha
                    // byte is set to full so that the value can be compared with the decoded
                    // pixel, which carries alpha.
                    expected = shown[size_t(i)].Row(y - f.y)[x - f.x] | 0xFF000000u;
                    // A null BitRows means that the frame has no transparent pixels, so it must be
                    // tested before At() is called.
                    clear = !clearBits[size_t(i)].IsNull() && clearBits[size_t(i)].At(x - f.x, y - f.y);
                }
                const uint32_t got = d.At(x, y);
                // For a clear pixel just the alpha is checked, since the colour beneath it can't
                // be seen. For the others the whole value must match, which also proves full
                // alpha.
                if (clear ? (got >> 24) != 0 : got != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 (frame %3) is %4").arg(x).arg(y).arg(i).arg(got, 8, 16, QChar('0'))));
            }
    }

    // A view cut into frames: the PNG is the view's own PNG, the data lists the frames.
    void viewSheet()
    {
        const std::vector<uint8_t> bytes = NoiseBuffer(3000, 4);
        const ViewState v = MakeView(4, 10, 16, 16, 4, 2, true, 3000);
        QTemporaryDir dir;
        // The extension in capitals must be recognised too: the data goes to Sprites.json, while
        // the image name inside it keeps the spelling Sprites.PNG.
        const QString png = dir.filePath("Sprites.PNG");
        QString error;
        const TransparencyChoice t{Transparency::Mask, false};
        QVERIFY2(WriteViewSheet(png, v, bytes.data(), 7, DistinctPalette(), 16, 8, t, &error), qPrintable(error));
        QByteArray expected;
        // EncodeViewPng hands over the PNG in pieces; the callback appends them and returns true
        // to go on. The result is compared byte for byte with the sheet's file, so both ways must
        // use the same encoding and not just show the same picture.
        QVERIFY(EncodeViewPng(v, bytes.data(), 7, DistinctPalette(), t, [&](const char *data, qint64 n) {
            expected.append(data, qsizetype(n));
            return true;
        }));
        QCOMPARE(ReadWholeFile(png), expected);
        const QJsonObject json = jsonOf(dir.filePath("Sprites.json"));
        checkJson(json, ViewSheetLayout(v, 16, 8, "Sprites"), "Sprites.PNG", 100);
        // Four columns of 16 by 16 lines make 64 x 16 pixels, and 64 / 16 * 16 / 8 gives eight
        // frames.
        QCOMPARE(json.value("frames").toArray().size(), 8);
        QCOMPARE(json.value("meta").toObject().value("frameTags").toArray().size(), 0);

        QVERIFY(!WriteViewSheet(png, v, bytes.data(), 7, DistinctPalette(), 24, 8, t, &error));
        QCOMPARE(error, png + ": the picture of 64 x 16 pixels does not divide into frames of 24 x 8");
        // This picture of 16 x 16 does divide into frames of 16 x 8, so the mask transparency in
        // mode 0 is the one reason left to refuse it.
        QVERIFY(!WriteViewSheet(png, MakeView(0, 0, 16, 16, 1, 1, false, 3000), bytes.data(), 7, DistinctPalette(), 16,
                                8, t, &error));
        QCOMPARE(error, png + ": transparency by mask needs the Line masks or Byte masks mode");
        // Neither refused call may touch the PNG that the first call wrote under the same name.
        QCOMPARE(ReadWholeFile(png), expected);
    }

    // Both files or neither: a folder in the place of either, or a write that fails, leaves
    // both targets as they were and nothing else behind.
    void allOrNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder in the place of the data") << "json folder" << "s.json" << "a folder of that name is in the way";
        QTest::newRow("folder in the place of the picture") << "png folder" << "s.png" << "a folder of that name is in the way";
        // The reason is the system's own text for a write past the file size limit.
        QTest::newRow("the data past the file size limit") << "limit" << "s.json" << "File too large";
    }
    void allOrNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, failing);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString png = dir.filePath("s.png"), json = dir.filePath("s.json");
        // Reports success just when all the bytes were taken. The file is closed as f goes out of
        // scope, before the sheet is written over it.
        const auto put = [](const QString &path, const QByteArray &bytes) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        // Sets up each target as a folder with something in it or as a file with known text, so
        // that the checks at the end can tell whether it was touched.
        QVERIFY(fault == "png folder" ? QDir(dir.path()).mkpath("s.png/inside") : put(png, "old picture"));
        QVERIFY(fault == "json folder" ? QDir(dir.path()).mkpath("s.json/inside") : put(json, "old data"));
        const std::vector<uint8_t> bytes = NoiseBuffer(2000, 8);
        const QByteArray snapshot(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
        // Many frames: the data is larger than the picture, whose 1-bit rows compress well.
        const AnimationSettings a = animation(200, RepeatContinuous, 0, 8, 1);
        QString error;
        bool ok = false;
        {
            // Held by a pointer so that it exists for the "limit" row alone. The block destroys it
            // right after the write, before the results are read back.
            std::unique_ptr<FileSizeLimit> limit;
            // 200 frames of 8 x 1 pixels are 1600 pixels, or 200 bytes at one bit each, far below
            // 20000. The data has an entry for each frame and passes it, so the picture can be
            // complete when the data fails.
            if (fault == "limit")
                limit = std::make_unique<FileSizeLimit>(20000);
            ok = WriteAnimationSheet(png, a, snapshot, DistinctPalette(), 0, 1, {Transparency::Paper, false}, &error);
        }
        QVERIFY(!ok);
        // The message names the file that failed, which may be the data although the caller passed
        // just the picture's path.
        QCOMPARE(error, dir.filePath(failing) + ": " + reason);
        // Both targets are checked in each case, the one without a fault as well: replacing it
        // before the other had succeeded would show here.
        if (fault == "png folder")
            QCOMPARE(QDir(png).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"inside"});
        else
            QCOMPARE(ReadWholeFile(png), QByteArray("old picture"));
        if (fault == "json folder")
            QCOMPARE(QDir(json).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"inside"});
        else
            QCOMPARE(ReadWholeFile(json), QByteArray("old data"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"s.json", "s.png"}));
    }

    // A final .png in any case is replaced by .json. Any other ending counts as part of the name,
    // so .json is appended and sheet.bmp becomes sheet.bmp.json, not sheet.json.
    void jsonPaths_data()
    {
        QTest::addColumn<QString>("png");
        QTest::addColumn<QString>("json");
        QTest::newRow("png") << "/a/SHEET.png" << "/a/SHEET.json";
        QTest::newRow("upper case") << "walk.PNG" << "walk.json";
        QTest::newRow("two dots") << "hero.v2.png" << "hero.v2.json";
        QTest::newRow("no extension") << "sheet" << "sheet.json";
        QTest::newRow("another extension") << "sheet.bmp" << "sheet.bmp.json";
    }
    void jsonPaths()
    {
        QFETCH(QString, png);
        QFETCH(QString, json);
        QCOMPARE(SheetJsonPath(png), json);
    }

    // Names with quotes, backslashes, control characters and letters beyond ASCII read back as
    // they were written.
    void jsonTextsEscaped()
    {
        // LayOutSheet appends the frame number to this text, so the awkward characters reach the
        // data through the frame names. The tag and the image name bring in quotes by two further
        // paths.
        SheetLayout l = LayOutSheet(2, 8, 8, 0, 1, 100, "q\"uo\\te\n\x01 Ærø");
        l.tag = "tag \"x\"";
        const std::string text = SheetJson(l, SheetMeta{"Vyrograph", "2.00", "a \"b\".png"});
        QJsonParseError error{};
        // Reading the text back with Qt's parser checks the escaping without fixing how it is
        // spelled, as the parser takes any valid form.
        const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(json.value("frames").toArray()[1].toObject().value("filename").toString(),
                 QString::fromUtf8("q\"uo\\te\n\x01 Ærø 1"));
        QCOMPARE(json.value("meta").toObject().value("image").toString(), QString("a \"b\".png"));
        QCOMPARE(json.value("meta").toObject().value("frameTags").toArray()[0].toObject().value("name").toString(),
                 QString("tag \"x\""));
        // The exact spelling is fixed for two cases: a tab has a short escape in JSON, while 0x1F
        // has none and needs the four-digit form.
        QCOMPARE(QString::fromStdString(JsonString("\t")), QString("\"\\t\""));
        QCOMPARE(QString::fromStdString(JsonString("\x1f")), QString("\"\\u001f\""));
    }

    // A sheet whose animation has no frames, or a mask transparency without masks, is refused
    // before any file is made.
    void refusedSheets()
    {
        QTemporaryDir dir;
        const QString png = dir.filePath("s.png");
        const QByteArray snapshot(100, '\x55');
        QString error;
        // With no frames the pixel size and the snapshot are still valid, so the empty animation
        // is the cause. Default transparency keeps the other refusal out of play.
        QVERIFY(!WriteAnimationSheet(png, animation(0, RepeatOnce, 0, 8, 8), snapshot, DistinctPalette(), 0, 1, {}, &error));
        QCOMPARE(error, png + ": there are no frames to put in a sheet");
        // Three frames of 8 bytes fit in the 100 bytes of the snapshot, so here just the
        // transparency can be refused: mode 0 has no masks.
        QVERIFY(!WriteAnimationSheet(png, animation(3, RepeatOnce, 0, 8, 8), snapshot, DistinctPalette(), 0, 1,
                                     {Transparency::Mask, false}, &error));
        QCOMPARE(error, png + ": transparency by mask needs the Line masks or Byte masks mode");
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The .moc file has to be included
// at the end because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_spritesheet)
#include "tst_spritesheet.moc"
