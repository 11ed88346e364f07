// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Program.h"
#include "editing/BlockPicture.h"
#include "editing/ImageTools.h"
#include "editing/ProgressPacer.h"
#include "editing/ToolCursors.h"
#include "snapshot/SelectionBlock.h"
#include "snapshot/SelectionWalk.h"
#include "snapshot/ViewAddressing.h"

#include <QMouseEvent>
#include <QRandomGenerator>
#include <QSet>
#include <QtTest>
#include <map>


// Checks the rules behind the tools by calling them directly with numbers, without opening a
// window. Geometry comes first: cells, zoom steps, nets and placement. Then come the walks that
// read, clear and write blocks of pixels through callbacks, so the tests can supply plain byte
// arrays and record each call.
class tst_toolrules : public QObject {
    Q_OBJECT
private slots:
    void viewCell_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<qint64>("cell");
        QTest::newRow("zoom 1") << 12.7 << 1 << qint64(12);
        QTest::newRow("zoom 4") << 15.9 << 4 << qint64(3);
        // The quotient is -0.25 and the cell -1. Rounding towards zero would give 0 and so mix
        // points left of the picture with its first column. Likewise -33 at 16 is -2.06 and
        // becomes -3.
        QTest::newRow("left of the picture rounds down") << -0.5 << 2 << qint64(-1);
        QTest::newRow("far left") << -33.0 << 16 << qint64(-3);
        // Converting a NaN to an integer is undefined in C++, so the rule has to catch it and
        // answer 0.
        QTest::newRow("not a number") << qQNaN() << 2 << qint64(0);
    }
    void viewCell()
    {
        QFETCH(double, position);
        QFETCH(int, zoom);
        QFETCH(qint64, cell);
        QCOMPARE(ViewCell(position, zoom), cell);
    }

    // The button is a mask: 1 left, 2 right, 3 both, 4 middle. A new index of 0 means that the
    // click changes nothing, and the position in such a row is then not compared.
    void magnify_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<QPointF>("picture");
        QTest::addColumn<QPointF>("click");
        QTest::addColumn<int>("newIndex");
        QTest::addColumn<QPoint>("newPosition");
        // The step doubles the scale, so the clicked point moves from 40 to 80 within the picture.
        // Shifting the picture by -40 keeps that point under the mouse, and -24 does the same
        // downwards.
        QTest::newRow("in at (40, 24)") << 1 << 2 << QPointF(0, 0) << QPointF(40, 24) << 3 << QPoint(-40, -24);
        // Halving the scale moves the point from 40 to 20, so the left edge would go to -10 + 20 =
        // 10. A positive position would leave a gap before the picture, so it is held at 0.
        QTest::newRow("out limited to 0") << 2 << 2 << QPointF(-10, -4) << QPointF(40, 24) << 1 << QPoint(0, 0);
        // Here -100 + 20 = -80 and -60 + 12 = -48. Both are negative, so the limit does not act
        // and the point stays under the mouse.
        QTest::newRow("out keeps the point") << 2 << 3 << QPointF(-100, -60) << QPointF(40, 24) << 2
                                             << QPoint(-80, -48);
        // The exact results are -20 + 2.5 = -17.5 and -20 + 1.5 = -18.5. Both become -18, the even
        // neighbour; rounding halves away from zero would give -19 for the second.
        QTest::newRow("halves to even") << 2 << 2 << QPointF(-20, -20) << QPointF(5, 3) << 1 << QPoint(-18, -18);
        // Index 5 is the last step in and index 1 the last step out, so a further click in that
        // direction changes nothing.
        QTest::newRow("left at 5") << 1 << 5 << QPointF(-3, -3) << QPointF(40, 24) << 0 << QPoint(0, 0);
        QTest::newRow("right at 1") << 2 << 1 << QPointF(-3, -3) << QPointF(40, 24) << 0 << QPoint(0, 0);
        QTest::newRow("both buttons") << 3 << 2 << QPointF(0, 0) << QPointF(40, 24) << 0 << QPoint(0, 0);
        QTest::newRow("middle") << 4 << 2 << QPointF(0, 0) << QPointF(40, 24) << 0 << QPoint(0, 0);
        // The shift would be -1e9, which is held at the lowest 16-bit value instead of
        // overflowing.
        QTest::newRow("huge position held") << 1 << 1 << QPointF(0, 0) << QPointF(1e9, 1e9) << 2
                                            << QPoint(-32768, -32768);
    }
    void magnify()
    {
        QFETCH(int, button);
        QFETCH(int, zoomIndex);
        QFETCH(QPointF, picture);
        QFETCH(QPointF, click);
        QFETCH(int, newIndex);
        QFETCH(QPoint, newPosition);
        const MagnifyStep s = MagnifyClick(button, zoomIndex, picture.x(), picture.y(), click.x(), click.y());
        QCOMPARE(s.newZoomIndex, newIndex);
        // With index 0 no zoom takes place, so the position has no meaning and is left out.
        if (newIndex)
            QCOMPARE(QPoint(s.left, s.top), newPosition);
    }

    // The extent is signed and counts from the anchor; the rectangle is the same net with its size
    // made positive.
    void net_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QPointF>("press");
        QTest::addColumn<QPointF>("move");
        QTest::addColumn<QPoint>("extent");
        QTest::addColumn<QRect>("rect");
        // Dragging left gives the extent -5, so the rectangle starts at 10 - 5 = 5 and is 5 wide.
        QTest::newRow("(10,10) to (5,12) at 1") << 1 << QPointF(10.5, 10.5) << QPointF(5.5, 12.5) << QPoint(-5, 2)
                                                << QRect(5, 10, 5, 2);
        QTest::newRow("one view pixel right at 2") << 2 << QPointF(9, 9) << QPointF(11, 9) << QPoint(2, 0)
                                                   << QRect(8, 8, 2, 0);
        // Both ends snap down to multiples of 4: the press to (12, 4) and the move to (20, 12),
        // which makes the extent 8 each way.
        QTest::newRow("anchor snapped at 4") << 4 << QPointF(13.9, 6.1) << QPointF(22, 15) << QPoint(8, 8)
                                             << QRect(12, 4, 8, 8);
        QTest::newRow("up and left at 4") << 4 << QPointF(13, 6) << QPointF(3, 1) << QPoint(-12, -4)
                                          << QRect(0, 0, 12, 4);
        // Snapping rounds down below zero as well: -3 at zoom 2 becomes -4, not -2.
        QTest::newRow("past the left edge") << 2 << QPointF(1, 1) << QPointF(-3, 1) << QPoint(-4, 0)
                                            << QRect(-4, 0, 4, 0);
        // The extents are held in the 16-bit range, but the height of the rectangle is then 32768,
        // one more than that range has, so the rectangle needs wider integers.
        QTest::newRow("far outside held") << 1 << QPointF(0, 0) << QPointF(1e7, -1e7) << QPoint(32767, -32768)
                                          << QRect(0, -32768, 32767, 32768);
    }
    void net()
    {
        QFETCH(int, zoom);
        QFETCH(QPointF, press);
        QFETCH(QPointF, move);
        QFETCH(QPoint, extent);
        QFETCH(QRect, rect);
        const int sx = NetAnchor(press.x(), zoom);
        const int sy = NetAnchor(press.y(), zoom);
        // An anchor that is no multiple of the zoom would cut through view pixels, and so would
        // the net built on it.
        QCOMPARE(sx % zoom, 0);
        const int w = NetExtent(move.x(), sx, zoom);
        const int h = NetExtent(move.y(), sy, zoom);
        QCOMPARE(QPoint(w, h), extent);
        QCOMPARE(NetRectangle(sx, sy, w, h), rect);
    }

    // The block is centred on the mouse and its origin then snapped down to the zoom, with the
    // size counted in zoomed pixels: 21 - 4 = 17 becomes 16 at zoom 4, and 1 - 4 = -3 becomes -4.
    void placement_data()
    {
        QTest::addColumn<double>("mouse");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("origin");
        QTest::newRow("centred at 1") << 10.0 << 4 << 1 << 8;
        QTest::newRow("snapped at 4") << 21.0 << 8 << 4 << 16;
        QTest::newRow("hangs over the left") << 1.0 << 8 << 4 << -4;
        // Half of 3 counts as 1.5: 10 - 1.5 = 8.5, rounded down to 8. Whole-number halving would
        // give 9.
        QTest::newRow("odd size") << 10.0 << 3 << 1 << 8;
    }
    void placement()
    {
        QFETCH(double, mouse);
        QFETCH(int, size);
        QFETCH(int, zoom);
        QFETCH(int, origin);
        QCOMPARE(PlacementOrigin(mouse, size, zoom), origin);
    }

    void buttonMask()
    {
        // A move names no button of its own, so the mask comes from the buttons held: left 1 and
        // right 2 make 3.
        QMouseEvent both(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton,
                         Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
        QCOMPARE(ButtonMask(&both), 3);
        // On a release the button is no longer among those held, so the mask has to take it from
        // the event's own button.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::MiddleButton,
                            Qt::NoButton, Qt::NoModifier);
        QCOMPARE(ButtonMask(&release), 4);
    }

    // The walk of a net: columns while x <= L + W - 1, rows while y <= T + H - Z.
    void blockSize_data()
    {
        QTest::addColumn<QRect>("net");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("3 x 2 at 1") << QRect(4, 4, 3, 2) << 1 << 3 << 2;
        // The columns start at x = 8 and 12, both up to 15. The last row may start at 8 + 8 - 4 =
        // 12, so y = 8 and 12 count.
        QTest::newRow("2 x 2 at 4") << QRect(8, 8, 8, 8) << 4 << 2 << 2;
        QTest::newRow("1 x 1 at 1") << QRect(0, 0, 1, 1) << 1 << 1 << 1;
        // The two limits differ for a net smaller than a view pixel: x = 0 is within 0 + 1 - 1 =
        // 0, but y = 0 is beyond 0 + 1 - 2 = -1.
        QTest::newRow("1 x 1 at 2: no rows") << QRect(0, 0, 1, 1) << 2 << 1 << 0;
        QTest::newRow("zero height") << QRect(0, 0, 8, 0) << 2 << 4 << 0;
        QTest::newRow("full screen") << QRect(0, 0, 256, 192) << 1 << 256 << 192;
    }
    void blockSize()
    {
        QFETCH(QRect, net);
        QFETCH(int, zoom);
        QFETCH(int, columns);
        QFETCH(int, rows);
        const SelectionBlock b(net, zoom);
        QCOMPARE(b.Columns(), columns);
        QCOMPARE(b.Rows(), rows);
    }

    void copyAndCut_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::newRow("copy") << false;
        QTest::newRow("cut") << true;
    }
    void copyAndCut()
    {
        QFETCH(bool, cut);
        // The net is scaled along with the zoom, so both rounds cover the same view pixels and
        // must give the same text, progress and writes.
        for (int zoomIndex : {1, 3}) {
            // A Graphics view one byte wide: line 1 holds pixels 2, 4 and 5 (bit 7 the leftmost).
            ViewState view;
            view.width = 8;
            view.lines = 8;
            view.zoomIndex = zoomIndex;
            view.fileLength = 8;
            QByteArray bytes(8, '\0');
            // 2C is 00101100, so the net's pixels 2 to 4 read 1, 0, 1 on this line.
            bytes[1] = char(0x2C);
            const int z = view.ZoomFactor();
            QList<int> progress;
            QStringList cleared;
            const SelectionBlock b(QRect(2 * z, 1 * z, 3 * z, 2 * z), z); // the top row: set, clear, set
            // Reading and clearing go through callbacks, and an empty clear function makes the
            // walk a plain copy. The text gathers the bits as they were before the clearing.
            const QString text = WalkBlock(
                view, b, true, [&](qint64 at) { return uint8_t(bytes[at]); },
                cut ? ClearBitsFn([&](qint64 at, uint8_t mask) {
                    cleared << QStringLiteral("%1:%2").arg(at).arg(mask, 2, 16, QLatin1Char('0'));
                    bytes[at] = char(uint8_t(bytes[at]) & ~mask);
                })
                    : ClearBitsFn(),
                [&](int row) { progress << b.progressOf(row); });
            QCOMPARE(text, QStringLiteral("101000"));
            // Progress is reported at the start of a row as the share of rows already done, so two
            // rows give 0 and 50 and 100 does not appear.
            QCOMPARE(progress, QList<int>({0, 50}));
            // One write a byte: the three points of each row share theirs.
            QCOMPARE(cleared, cut ? QStringList({"1:38", "2:38"}) : QStringList());
            // Pixels 2 to 4 are bits 5, 4 and 3, the mask 38. 2C without these bits is 04.
            QCOMPARE(int(uint8_t(bytes[1])), cut ? 0x04 : 0x2C); // pixel 5, outside the net, stays
        }
    }

    // A job shows its progress only once it has run 30 ms, then at most every 30 ms.
    void progressPacer_data()
    {
        QTest::addColumn<int>("tick"); // how far the clock moves between readings, in ms
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("expected"); // what the bar did: came up, moved to a value, went down
        // Twenty steps of 1 ms end before the 30 ms are reached, so the bar does not come up and
        // there is nothing to hide either.
        QTest::newRow("a quick job shows nothing") << 1 << 20 << "";
        // The clock starts at 0 and step 0 reads 10, so step 2 reads 30 and brings the bar up. The
        // next 30 ms have passed at step 5, which reads 60; step 7 reads 80, too early for another
        // change.
        QTest::newRow("every third step") << 10 << 8 << "show 2 5 hide";
        QTest::newRow("a slow job, every step") << 40 << 3 << "show 0 1 2 hide";
    }
    void progressPacer()
    {
        QFETCH(int, tick);
        QFETCH(int, steps);
        QFETCH(QString, expected);
        qint64 now = 0;
        // Each reading moves the clock on by a fixed tick, so the result depends on the number of
        // readings and not on the speed of the machine.
        SetMonotonicClock([&] {
            const qint64 t = now;
            now += tick;
            return t;
        });
        QStringList got;
        {
            // The pacer lives in a block of its own, because the bar is hidden when it is
            // destroyed and that has to be recorded before the comparison.
            ProgressPacer pacer([&](bool shown) { got << (shown ? "show" : "hide"); },
                                [&](int percent) { got << QString::number(percent); });
            for (int i = 0; i < steps; ++i)
                pacer.Step(i);
        }
        // The replacement clock refers to local variables of this test, so it must be taken out
        // before they go out of scope.
        SetMonotonicClock({});
        QCOMPARE(got.join(' '), expected);
    }

    void deleteClears()
    {
        ViewState view;
        view.width = 8;
        view.lines = 6;
        view.zoomIndex = 2;
        view.fileLength = 6;
        QByteArray bytes(6, char(0xFF));
        int writes = 0;
        // No text is asked for here, so the walk clears and returns an empty string, and the empty
        // last argument leaves out the progress reports.
        const QString text = WalkBlock(
            view, SelectionBlock(QRect(2, 2, 6, 4), 2), false, [&](qint64 at) { return uint8_t(bytes[at]); },
            [&](qint64 at, uint8_t mask) {
                ++writes;
                bytes[at] = char(uint8_t(bytes[at]) & ~mask);
            },
            {});
        QVERIFY(text.isEmpty());
        // The three pixels of a row are bits 6 to 4 of one byte. They are cleared together with
        // the mask 70, which turns FF into 8F.
        QCOMPARE(writes, 2); // one a row
        // View pixels 1 to 3 of lines 1 and 2.
        QCOMPARE(bytes, QByteArray::fromHex("ff8f8fffffff"));
    }

    // The walk a byte at a time reads and clears exactly what a walk point by point through
    // the addressing does, read before clear, in every layout, zoom and orientation, for nets
    // that hang over the picture's edges and views that run past the end of the file.
    void walkMatchesThePointByPointWalk()
    {
        // The seed is fixed, so the views and nets are the same in each run and a failing round
        // can be repeated.
        QRandomGenerator rng(4229);
        for (int round = 0; round < 400; ++round) {
            ViewState view;
            view.mode = int(rng.bounded(7));
            view.width = int(rng.bounded(1, 41));
            view.lines = int(rng.bounded(1, 30));
            view.columns = int(rng.bounded(1, 4));
            view.zoomIndex = int(rng.bounded(1, 4));
            view.upsideDown = rng.bounded(2) == 1;
            view.fileLength = rng.bounded(1, 900);
            // The offset lies within the file, but the view may need more bytes than are left
            // after it, which gives the views that run past the end.
            view.offset = rng.bounded(view.fileLength);
            // The geometry is settled before anything is measured, so the picture's size, the net
            // and both walks work from the same view.
            view = WithModeGeometry(view);
            QByteArray bytes(int(view.fileLength), '\0');
            for (char &b : bytes)
                b = char(rng.bounded(256));
            const int z = view.ZoomFactor();
            const QSize picture = ZoomedPictureSize(view);
            // The net may start up to three view pixels before the picture or just after it, may
            // be empty and may reach past the far edges. Its numbers are not rounded to the zoom,
            // so nets off the pixel grid are covered too.
            const QRect net(int(rng.bounded(-3 * z, picture.width() + z)), int(rng.bounded(-3 * z, picture.height() + z)),
                            int(rng.bounded(0, picture.width() + 4 * z)), int(rng.bounded(0, picture.height() + 4 * z)));
            const SelectionBlock block(net, z);

            QByteArray expectedBytes = bytes;
            QString expected;
            for (int r = 0; r < block.Rows(); ++r)
                for (int c = 0; c < block.Columns(); ++c) {
                    auto *buffer = reinterpret_cast<uint8_t *>(expectedBytes.data());
                    // The point is read first and cleared afterwards; the other way round the text
                    // would record the cleared state. This slow walk is the reference for both the
                    // text and the bytes left behind.
                    expected += PointIsInk(view, buffer, block.X(c), block.Y(r)) ? QLatin1Char('1') : QLatin1Char('0');
                    PlotPoint(view, buffer, block.X(c), block.Y(r), false);
                }
            QByteArray walked = bytes;
            const QString text = WalkBlock(
                view, block, true, [&](qint64 at) { return uint8_t(walked[at]); },
                [&](qint64 at, uint8_t mask) {
                    // A negative address is passed over here, since it must not be used to index
                    // the array.
                    if (at >= 0)
                        walked[at] = char(uint8_t(walked[at]) & ~mask);
                },
                {});
            // Describes the round for the failure message, because with random input a bare
            // mismatch would not tell which mode, zoom or net caused it.
            const QString where = QStringLiteral("round %1: mode %2, %3 x %4 x %5, zoom %6%7, net %8,%9 %10 x %11")
                                      .arg(round)
                                      .arg(view.mode)
                                      .arg(view.width)
                                      .arg(view.lines)
                                      .arg(view.columns)
                                      .arg(z)
                                      .arg(view.upsideDown ? ", upside down" : "")
                                      .arg(net.x())
                                      .arg(net.y())
                                      .arg(net.width())
                                      .arg(net.height());
            QVERIFY2(text == expected, qPrintable(where));
            QVERIFY2(walked == expectedBytes, qPrintable(where));
        }
    }

    void captureShrinks()
    {
        // A 1:1 picture of 4 x 3 view pixels, each its own colour.
        QImage view(4, 3, QImage::Format_RGB32);
        // Red depends on the column and green on the row, so a pixel taken from the wrong place
        // shows up as a wrong colour.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                view.setPixel(x, y, qRgb(x * 60, y * 100, 7));
        const SelectionBlock b(QRect(4, 4, 8, 8), 4); // view pixels (1,1) to (2,2)
        // The block is measured at zoom 4 but the picture is drawn at 1, so the two scales are
        // passed separately. The result has one pixel for each view pixel of the block.
        const QImage one = CaptureBlock(b, view, 1, qRgb(1, 2, 3));
        QCOMPARE(one.size(), QSize(2, 2));
        QCOMPARE(one.pixel(0, 0), qRgb(60, 100, 7));
        QCOMPARE(one.pixel(1, 1), qRgb(120, 200, 7));
        // The same from a picture drawn at the zoom.
        const QImage zoomed = view.scaled(16, 12);
        // Scaling 4 x 3 to 16 x 12 repeats each pixel 4 times both ways, so taking one pixel from
        // each group must give back the small picture.
        QCOMPARE(CaptureBlock(b, zoomed, 4, qRgb(1, 2, 3)), one);
        // Past the picture's edge the outside colour shows.
        const QImage over = CaptureBlock(SelectionBlock(QRect(12, 0, 8, 4), 4), view, 1, qRgb(1, 2, 3));
        // The net starts at 12 / 4 = column 3, the last of the picture. Its second column would be
        // 4, which does not exist and so takes the outside colour.
        QCOMPARE(over.pixel(0, 0), qRgb(180, 0, 7));
        QCOMPARE(over.pixel(1, 0), qRgb(1, 2, 3));
    }

    // The block is dropped at (5, 7) row by row. Zeros are plotted as well as ones, so a drop
    // replaces what lies beneath it instead of adding to it.
    void drop_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QString>("expected"); // x,y=v of each plot, in order
        QTest::newRow("2 x 2 at 1") << "1001" << 2 << 2 << 1 << "5,7=1 6,7=0 5,8=0 6,8=1";
        // Neighbouring columns are one zoom factor apart, so at 4 the second one is plotted at 5 +
        // 4 = 9.
        QTest::newRow("2 x 1 at 4") << "01" << 2 << 1 << 4 << "5,7=0 9,7=1";
        // The block has two columns but the text one character, so the missing one counts as 0 and
        // is still plotted.
        QTest::newRow("short text clears") << "1" << 2 << 1 << 1 << "5,7=1 6,7=0";
    }
    void drop()
    {
        QFETCH(QString, text);
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, zoom);
        QFETCH(QString, expected);
        QStringList got;
        DropBlock(text, w, h, 5, 7, zoom,
                  [&](double x, double y, int v) { got << QStringLiteral("%1,%2=%3").arg(x).arg(y).arg(v); });
        QCOMPARE(got.join(QLatin1Char(' ')), expected);
    }

    void dropOfAFullScreenIsWhole()
    {
        // 49152 characters: beyond what 16 bits can count.
        QString text(256 * 192, QLatin1Char('0'));
        // Row 191, column 255 is index 48896 + 255 = 49151, the last character that belongs to the
        // block.
        text[256 * 191 + 255] = QLatin1Char('1');
        text.append(QStringLiteral("111")); // past the last row: never read
        int plots = 0;
        int sets = 0;
        QPointF last;
        DropBlock(text, 256, 192, 0, 0, 1, [&](double x, double y, int v) {
            ++plots;
            if (v) {
                ++sets;
                last = QPointF(x, y);
            }
        });
        QCOMPARE(plots, 256 * 192);
        // If the surplus ones were read, the count here would be 4.
        QCOMPARE(sets, 1);
        QCOMPARE(last, QPointF(255, 191));
    }

    void cursors()
    {
        QSet<qint64> distinct;
        for (int tool = 1; tool <= 5; ++tool) {
            const QPixmap p = ToolCursorPicture(tool);
            QVERIFY2(!p.isNull(), qPrintable(QString::number(tool)));
            QCOMPARE(p.size(), QSize(32, 32));
            const QImage img = p.toImage();
            // This has to hold for the next check to mean anything, since a pixel of an image
            // without alpha reads as opaque.
            QVERIFY(img.hasAlphaChannel());
            QCOMPARE(qAlpha(img.pixel(0, 0)), 0); // a transparent background
            const QPoint hot = ToolCursorHotSpot(tool);
            // The hot spot must lie on the picture, from 0 to 31 both ways, or the cursor would
            // point at something outside its own drawing.
            QVERIFY(QRect(0, 0, 32, 32).contains(hot));
            distinct << p.cacheKey();
            img.save(QStringLiteral("/tmp/cursor%1.png").arg(tool));
        }
        // The pencil points with its drawn tip.
        QVERIFY(qAlpha(ToolCursorPicture(2).toImage().pixel(ToolCursorHotSpot(2))) > 0);
        QCOMPARE(ToolCursorPicture(1).toImage(), ToolCursorPicture(5).toImage());
        // Number 0 has no picture, and a number outside the set, such as 9, falls back to the
        // ordinary arrow instead of an empty cursor.
        QVERIFY(ToolCursorPicture(0).isNull());
        QCOMPARE(ToolCursor(9).shape(), Qt::ArrowCursor);
        QCOMPARE(ToolCursor(2).shape(), Qt::BitmapCursor);
    }
};

// The macro supplies a main with an application object, which the pixmaps in the cursor test need
// before they can be made.
QTEST_MAIN(tst_toolrules)
#include "tst_toolrules.moc"
