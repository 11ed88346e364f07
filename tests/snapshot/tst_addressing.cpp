// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestViews.h"

#include "renderer/vyrKernels.h"
#include "renderer/vyrLayout.h"
#include "snapshot/ViewAddressing.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QtTest>
#include <memory>
#include <vector>

namespace {
// Sixteen colours that are all different, so ink and paper can be told apart.
std::array<uint32_t, 16> DistinctPalette()
{
    std::array<uint32_t, 16> p{};
    // Entry i holds 10 + i in its low byte (red), 100 + i in the next (green) and 200 + i above
    // that (blue). At i = 15 these are 25, 115 and 215, which still fit in a byte, so no channel
    // carries into its neighbour.
    for (int i = 0; i < 16; ++i)
        p[i] = uint32_t(10 + i) + 256u * uint32_t(100 + i) + 65536u * uint32_t(200 + i);
    return p;
}

// Turns a palette entry, red in the low byte, into Qt's QRgb, which keeps blue there: red and blue
// change places, green stays, and the top byte becomes 0xFF. Entry 0 of DistinctPalette is
// 0xC8640A and comes out as 0xFF0A64C8.
QRgb Rgb32(uint32_t c)
{
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

} // namespace

// The tests build on each other. The worked addresses in pointAddress_data pin AddressOfPoint;
// rowAddressesAgreeWithPoints then holds RowAddresses to AddressOfPoint, and
// rendererAgreesWithAddressing holds RenderView to PointIsInk. A change of layout therefore has to
// be worked out by hand in the table first, because the random tests only show that two routes
// agree.
class tst_addressing : public QObject {
    Q_OBJECT
private slots:
    // The mode numbers follow the row names: 0 graphics, 1 screen, 2 text, 3 line masks, 4 byte
    // masks, 5 columns, 6 zigzag. Points are given in zoomed view pixels, as a mouse position
    // would be, not in picture pixels.
    void pointAddress_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("columns");
        // This is an index, not a factor: the factor doubles with each step, so 1, 2, 3 mean 1x,
        // 2x, 4x, and 5 means 16x.
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("upsideDown");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<qint64>("address"); // -1: no byte
        // Bit 7 is the leftmost pixel of a byte and bit 0 the rightmost. Rows that expect no byte
        // carry 0 here, which pointAddress() does not look at.
        QTest::addColumn<int>("bit");

        // Long enough that the end of the file plays no part; rows that test the end give a short
        // length of their own.
        const qint64 big = 100000;
        QTest::newRow("graphics column 1") << 0 << qint64(100) << 16 << 8 << 2 << 1 << false << big << 20.0 << 3.0 << qint64(122) << 3;
        QTest::newRow("same point zoom 2") << 0 << qint64(100) << 16 << 8 << 2 << 2 << false << big << 40.0 << 6.0 << qint64(122) << 3;
        QTest::newRow("zoom 2 far corner of the square") << 0 << qint64(100) << 16 << 8 << 2 << 2 << false << big << 41.9 << 7.5 << qint64(122) << 3;
        QTest::newRow("upside down top row is last line") << 0 << qint64(0) << 16 << 8 << 1 << 1 << true << big << 0.0 << 0.0 << qint64(14) << 7;
        QTest::newRow("upside down bottom row is line 0") << 0 << qint64(0) << 16 << 8 << 1 << 1 << true << big << 15.0 << 7.0 << qint64(1) << 0;
        QTest::newRow("upside down zoom 4") << 0 << qint64(0) << 16 << 8 << 1 << 3 << true << big << 0.0 << 31.0 << qint64(0) << 7;
        // Each picture line is followed by a mask line of the same size, so with 1 byte lines the
        // picture bytes sit at 0, 2, 4 and 6. Column 1 starts after 4 such pairs, at 8.
        QTest::newRow("line masks line 2") << 3 << qint64(0) << 8 << 4 << 1 << 1 << false << big << 0.0 << 2.0 << qint64(4) << 7;
        QTest::newRow("line masks line 3 skips mask 5") << 3 << qint64(0) << 8 << 4 << 1 << 1 << false << big << 0.0 << 3.0 << qint64(6) << 7;
        QTest::newRow("line masks column 1") << 3 << qint64(0) << 8 << 4 << 2 << 1 << false << big << 8.0 << 0.0 << qint64(8) << 7;
        QTest::newRow("byte masks first byte") << 4 << qint64(0) << 16 << 4 << 1 << 1 << false << big << 0.0 << 0.0 << qint64(0) << 7;
        QTest::newRow("byte masks second byte") << 4 << qint64(0) << 16 << 4 << 1 << 1 << false << big << 8.0 << 0.0 << qint64(2) << 7;
        QTest::newRow("byte masks line 1") << 4 << qint64(0) << 16 << 4 << 1 << 1 << false << big << 0.0 << 1.0 << qint64(4) << 7;
        // The ZX Spectrum's screen order: the next pixel line is 256 bytes on, the next character
        // row 32 bytes on, and the next third of the screen 2048 bytes on. The last pixel ends the
        // 6144 bytes of pixels, at 6143, bit 0.
        QTest::newRow("screen (0,1)") << 1 << qint64(0) << 256 << 192 << 1 << 1 << false << big << 0.0 << 1.0 << qint64(256) << 7;
        QTest::newRow("screen (0,8)") << 1 << qint64(0) << 256 << 192 << 1 << 1 << false << big << 0.0 << 8.0 << qint64(32) << 7;
        QTest::newRow("screen (0,64)") << 1 << qint64(0) << 256 << 192 << 1 << 1 << false << big << 0.0 << 64.0 << qint64(2048) << 7;
        QTest::newRow("screen (255,191)") << 1 << qint64(0) << 256 << 192 << 1 << 1 << false << big << 255.0 << 191.0 << qint64(6143) << 0;
        QTest::newRow("screen offset zoom 2") << 1 << qint64(16384) << 256 << 192 << 1 << 2 << false << big << 2.0 << 2.0 << qint64(16384 + 256) << 6;
        QTest::newRow("text cell 1 line 9") << 2 << qint64(10) << 16 << 16 << 1 << 1 << false << big << 8.0 << 9.0 << qint64(10 + 16 + 8 + 1) << 7;
        // The view asks for 3 columns but text is drawn as one, so x = 16 is already to the right
        // of a 16 pixel picture.
        QTest::newRow("text ignores columns") << 2 << qint64(0) << 16 << 16 << 3 << 1 << false << big << 16.0 << 0.0 << qint64(-1) << 0;
        QTest::newRow("last byte of file") << 0 << qint64(0) << 8 << 20 << 1 << 1 << false << qint64(10) << 0.0 << 9.0 << qint64(9) << 7;
        QTest::newRow("beyond end of file") << 0 << qint64(0) << 8 << 20 << 1 << 1 << false << qint64(10) << 0.0 << 10.0 << qint64(-1) << 0;
        QTest::newRow("before start") << 0 << qint64(-5) << 8 << 20 << 1 << 1 << false << big << 0.0 << 4.0 << qint64(-1) << 0;
        QTest::newRow("first byte after negative offset") << 0 << qint64(-5) << 8 << 20 << 1 << 1 << false << big << 0.0 << 5.0 << qint64(0) << 7;
        QTest::newRow("right of picture") << 0 << qint64(0) << 16 << 8 << 2 << 1 << false << big << 32.0 << 0.0 << qint64(-1) << 0;
        QTest::newRow("below picture") << 0 << qint64(0) << 16 << 8 << 2 << 1 << false << big << 0.0 << 8.0 << qint64(-1) << 0;
        // Rounding towards zero would turn -0.5 into pixel 0, so this point must be refused rather
        // than truncated.
        QTest::newRow("left of picture") << 0 << qint64(0) << 16 << 8 << 2 << 1 << false << big << -0.5 << 0.0 << qint64(-1) << 0;
        // NaN fails every ordered comparison, so a range check written as "refuse if below 0 or
        // beyond the width" would let it through.
        QTest::newRow("not a number") << 0 << qint64(0) << 16 << 8 << 2 << 1 << false << big << qQNaN() << 0.0 << qint64(-1) << 0;
        // Widths that are not a multiple of 8: the nearest whole address, halves to even.
        QTest::newRow("width 12 line 1 (1.5 -> 2)") << 0 << qint64(0) << 12 << 4 << 1 << 1 << false << big << 0.0 << 1.0 << qint64(2) << 7;
        QTest::newRow("width 12 line 2 (3)") << 0 << qint64(0) << 12 << 4 << 1 << 1 << false << big << 0.0 << 2.0 << qint64(3) << 7;
        QTest::newRow("width 12 line 3 (4.5 -> 4)") << 0 << qint64(0) << 12 << 4 << 1 << 1 << false << big << 0.0 << 3.0 << qint64(4) << 7;
        // The line start is rounded together with the byte, not before it: 1.5 + 1 = 2.5 goes to
        // 2, whereas rounding 1.5 to 2 first would give 3.
        QTest::newRow("width 12 second byte (2.5 -> 2)") << 0 << qint64(0) << 12 << 4 << 1 << 1 << false << big << 9.0 << 1.0 << qint64(2) << 6;
        // The bit comes from x across the whole picture, not from x within the column: 12 is byte
        // 1, fifth pixel, hence bit 3. Column 1 then adds one further line of 1.5 bytes, and 1 +
        // 1.5 = 2.5 goes to 2.
        QTest::newRow("width 12 column 1 (2.5 -> 2)") << 0 << qint64(0) << 12 << 2 << 2 << 1 << false << big << 12.0 << 0.0 << qint64(2) << 3;
        QTest::newRow("width 12 line masks line 1") << 3 << qint64(0) << 12 << 4 << 1 << 1 << false << big << 0.0 << 1.0 << qint64(3) << 7;
        QTest::newRow("width 12 byte masks line 1") << 4 << qint64(0) << 12 << 4 << 1 << 1 << false << big << 8.0 << 1.0 << qint64(5) << 7;
        QTest::newRow("columns w16 (0,0)") << 5 << qint64(0) << 16 << 3 << 2 << 1 << false << big << 0.0 << 0.0 << qint64(0) << 7;
        QTest::newRow("columns w16 second byte is after the lines") << 5 << qint64(0) << 16 << 3 << 2 << 1 << false << big << 8.0 << 0.0 << qint64(3) << 7;
        QTest::newRow("columns w16 (8,2)") << 5 << qint64(0) << 16 << 3 << 2 << 1 << false << big << 9.0 << 2.0 << qint64(5) << 6;
        QTest::newRow("columns w16 column 1") << 5 << qint64(0) << 16 << 3 << 2 << 1 << false << big << 16.0 << 0.0 << qint64(6) << 7;
        QTest::newRow("columns w16 last pixel") << 5 << qint64(0) << 16 << 3 << 2 << 1 << false << big << 31.0 << 2.0 << qint64(11) << 0;
        QTest::newRow("columns w24 (16,1)") << 5 << qint64(100) << 24 << 3 << 2 << 1 << false << big << 16.0 << 1.0 << qint64(107) << 7;
        QTest::newRow("columns w24 column 1") << 5 << qint64(100) << 24 << 3 << 2 << 1 << false << big << 24.0 << 0.0 << qint64(109) << 7;
        QTest::newRow("columns w24 last pixel") << 5 << qint64(100) << 24 << 3 << 2 << 1 << false << big << 47.0 << 2.0 << qint64(117) << 0;
        QTest::newRow("columns w24 zoom 2 upside down") << 5 << qint64(100) << 24 << 3 << 2 << 2 << true << big << 34.0 << 0.0 << qint64(108) << 6;
        QTest::newRow("zigzag w16 line 0") << 6 << qint64(0) << 16 << 3 << 2 << 1 << false << big << 8.0 << 0.0 << qint64(1) << 7;
        QTest::newRow("zigzag w16 line 1 starts at its last byte") << 6 << qint64(0) << 16 << 3 << 2 << 1 << false << big << 0.0 << 1.0 << qint64(3) << 7;
        QTest::newRow("zigzag w16 line 1 keeps the bit order") << 6 << qint64(0) << 16 << 3 << 2 << 1 << false << big << 1.0 << 1.0 << qint64(3) << 6;
        QTest::newRow("zigzag w16 line 1 right byte") << 6 << qint64(0) << 16 << 3 << 2 << 1 << false << big << 15.0 << 1.0 << qint64(2) << 0;
        QTest::newRow("zigzag w16 line 2") << 6 << qint64(0) << 16 << 3 << 2 << 1 << false << big << 0.0 << 2.0 << qint64(4) << 7;
        QTest::newRow("zigzag w16 column 1 line 0") << 6 << qint64(0) << 16 << 3 << 2 << 1 << false << big << 16.0 << 0.0 << qint64(6) << 7;
        QTest::newRow("zigzag w16 column 1 line 1") << 6 << qint64(0) << 16 << 3 << 2 << 1 << false << big << 16.0 << 1.0 << qint64(9) << 7;
        QTest::newRow("zigzag w16 column 1 line 1 right byte") << 6 << qint64(0) << 16 << 3 << 2 << 1 << false << big << 24.0 << 1.0 << qint64(8) << 7;
        QTest::newRow("zigzag w24 line 1") << 6 << qint64(100) << 24 << 3 << 2 << 1 << false << big << 0.0 << 1.0 << qint64(105) << 7;
        QTest::newRow("zigzag w24 line 1 middle") << 6 << qint64(100) << 24 << 3 << 2 << 1 << false << big << 8.0 << 1.0 << qint64(104) << 7;
        QTest::newRow("zigzag w24 line 1 right") << 6 << qint64(100) << 24 << 3 << 2 << 1 << false << big << 23.0 << 1.0 << qint64(103) << 0;
        QTest::newRow("zigzag w24 column 1 line 1") << 6 << qint64(100) << 24 << 3 << 2 << 1 << false << big << 24.0 << 1.0 << qint64(114) << 7;
        QTest::newRow("zigzag w24 column 1 line 1 right") << 6 << qint64(100) << 24 << 3 << 2 << 1 << false << big << 47.0 << 1.0 << qint64(112) << 0;
        QTest::newRow("zigzag w24 column 1 line 2") << 6 << qint64(100) << 24 << 3 << 2 << 1 << false << big << 24.0 << 2.0 << qint64(115) << 7;
        QTest::newRow("zigzag w24 zoom 4 upside down") << 6 << qint64(100) << 24 << 3 << 2 << 3 << true << big << 0.0 << 11.0 << qint64(100) << 7;
        QTest::newRow("zigzag past the end of the file") << 6 << qint64(0) << 16 << 3 << 1 << 1 << false << qint64(3) << 0.0 << 1.0 << qint64(-1) << 0;
        // A row of cells 12 pixels wide takes 1.5 * 8 = 12 bytes, and the second cell starts 8
        // further on, at 20.
        QTest::newRow("width 12 text row 1") << 2 << qint64(0) << 12 << 16 << 1 << 1 << false << big << 8.0 << 8.0 << qint64(20) << 7;
    }
    void pointAddress()
    {
        QFETCH(int, mode);
        QFETCH(qint64, offset);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(int, columns);
        QFETCH(int, zoom);
        QFETCH(bool, upsideDown);
        QFETCH(qint64, length);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(qint64, address);
        QFETCH(int, bit);
        const ViewState v = MakeView(mode, offset, width, lines, columns, zoom, upsideDown, length);
        const auto at = AddressOfPoint(v, x, y);
        // A negative address in the table means that AddressOfPoint must return nothing at all,
        // rather than some marker address.
        if (address < 0) {
            QVERIFY(!at);
        } else {
            QVERIFY(at);
            QCOMPARE(at->address, address);
            QCOMPARE(at->bit, bit);
        }
    }

    void pictureSize_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QSize>("plain");
        QTest::addColumn<QSize>("zoomed");
        QTest::newRow("graphics") << 0 << 16 << 8 << 2 << 2 << QSize(32, 8) << QSize(64, 16);
        // The largest case shows the index at work: 999 * 16 = 15984 pixels wide, and index 5
        // multiplies that by 16 to 255744. Masks take bytes in the file but no room in the
        // picture.
        QTest::newRow("largest") << 4 << 999 << 512 << 16 << 5 << QSize(15984, 512) << QSize(255744, 8192);
        // Width, lines and columns of the view have no say in screen mode, whose picture is 256 by
        // 192 before zoom.
        QTest::newRow("screen fixed") << 1 << 100 << 50 << 3 << 3 << QSize(256, 192) << QSize(1024, 768);
        QTest::newRow("text one column") << 2 << 24 << 16 << 4 << 1 << QSize(24, 16) << QSize(24, 16);
        // No lines leave nothing to draw, and the width is then reported as 0 as well, not as 16.
        QTest::newRow("no lines") << 0 << 16 << 0 << 1 << 1 << QSize(0, 0) << QSize(0, 0);
    }
    void pictureSize()
    {
        QFETCH(int, mode);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(int, columns);
        QFETCH(int, zoom);
        QFETCH(QSize, plain);
        QFETCH(QSize, zoomed);
        const ViewState v = MakeView(mode, 0, width, lines, columns, zoom, false, 100);
        QCOMPARE(PictureSize(v), plain);
        QCOMPARE(ZoomedPictureSize(v), zoomed);
    }

    void plotAndRead()
    {
        std::vector<uint8_t> bytes(8, 0);
        const ViewState v = MakeView(0, 2, 16, 2, 1, 2, false, 8);
        QVERIFY(PlotPoint(v, bytes.data(), 2.0, 3.0, true)); // view pixel (1, 1): byte 4, bit 6
        QCOMPARE(bytes[4], uint8_t(0x40));
        // Points (3.5, 2.0) and (2.0, 3.0) fall in the same 2x2 square, so reading at one finds
        // what was plotted at the other. Point (0.0, 2.0) is the neighbouring pixel, bit 7 of the
        // same byte, and must have stayed clear.
        QVERIFY(PointIsInk(v, bytes.data(), 3.5, 2.0));
        QVERIFY(!PointIsInk(v, bytes.data(), 0.0, 2.0));
        QVERIFY(PlotPoint(v, bytes.data(), 2.0, 3.0, false));
        QCOMPARE(bytes[4], uint8_t(0));
        // Past the picture's edge nothing changes, not even a byte of the next line.
        QVERIFY(!PlotPoint(v, bytes.data(), 32.0, 0.0, true));
        QVERIFY(!PlotPoint(v, bytes.data(), -1.0, 0.0, true));
        const ViewState tail = MakeView(0, 6, 16, 2, 1, 1, false, 8);
        QVERIFY(!PlotPoint(tail, bytes.data(), 0.0, 1.0, true)); // byte 8 is past the end
        QCOMPARE(std::count(bytes.begin(), bytes.end(), 0), 8);
    }

    // A row of points resolved at once gives each point the byte and bit AddressOfPoint gives it,
    // in every mode, zoomed, flipped, and where the row starts or runs outside the picture.
    void rowAddressesAgreeWithPoints()
    {
        // A fixed seed makes each run draw the same views, so a failing round can be repeated.
        QRandomGenerator rng(7);
        for (int round = 0; round < 300; ++round) {
            ViewState v;
            v.mode = rng.bounded(vyr::ModeCount);
            v.zoomIndex = 1 + rng.bounded(5);
            v.upsideDown = rng.bounded(2);
            v.columns = 1 + rng.bounded(6);
            v.width = 1 + rng.bounded(70);
            v.lines = 1 + rng.bounded(30);
            v.fileLength = 1 + rng.bounded(3000);
            v.offset = qint64(rng.bounded(200)) - 100;
            const int z = v.ZoomFactor();
            const QSize size = ZoomedPictureSize(v);
            // Rows start up to 20 points before the picture and up to 19 beyond it, and count may
            // exceed the picture's width, so both ends get crossed.
            const qint64 x = qint64(rng.bounded(size.width() + 40)) - 20;
            const qint64 y = qint64(rng.bounded(size.height() + 40)) - 20;
            const int count = 1 + rng.bounded(size.width() / z + 10);
            std::vector<qint64> addresses(static_cast<size_t>(count));
            std::vector<uint8_t> bits(static_cast<size_t>(count));
            RowAddresses(v, x, y, count, addresses.data(), bits.data());
            for (int i = 0; i < count; ++i) {
                // Neighbouring entries are one picture pixel apart, which is z points in the
                // zoomed view.
                const qint64 xi = x + qint64(i) * z;
                const bool inside = xi >= 0 && y >= 0 && xi < size.width() && y < size.height();
                const auto at = AddressOfPoint(v, xi, y);
                // RowAddresses tells two kinds of absence apart: -2 for a point outside the
                // picture, another negative value for a point inside it that has no byte in the
                // file. AddressOfPoint returns nothing for both.
                QCOMPARE(addresses[size_t(i)] == -2, !inside);
                QCOMPARE(addresses[size_t(i)] >= 0, bool(at));
                if (at) {
                    QCOMPARE(addresses[size_t(i)], at->address);
                    QCOMPARE(int(bits[size_t(i)]), at->bit);
                }
            }
        }
    }

    // Every pixel the renderer paints is ink exactly when the addressing says its bit is 1, with
    // every kernel this machine can run, with and without non-temporal stores. Screen views are
    // drawn in the screen's own colours half the time: then ink and paper are the pixel's cell's.
    void rendererAgreesWithAddressing_data()
    {
        QTest::addColumn<int>("kernel");
        QTest::addColumn<bool>("streamed");
        for (int k = 0; k < vyr::KernelCount; ++k) {
            QTest::addRow("%s", vyr::KernelName(k)) << k << false;
            if (k != vyr::KernelPlain) // the plain kernel has no non-temporal stores
                QTest::addRow("%s streamed", vyr::KernelName(k)) << k << true;
        }
    }
    void rendererAgreesWithAddressing()
    {
        QFETCH(int, kernel);
        QFETCH(bool, streamed);
        if (!vyr::UseKernel(kernel))
            QSKIP("this machine cannot run the kernel");
        // The argument is the size from which non-temporal stores are used: 0 turns them on for
        // any picture, INT64_MAX keeps them off.
        vyr::SetStreamingFrom(streamed ? 0 : INT64_MAX);
        // Kernel and threshold are settings shared by the whole process, and the check macros
        // return from the middle of the test. The guard puts both back on those ways out too, so
        // that one row does not affect the next.
        const auto restore = qScopeGuard([] {
            vyr::UseKernel(-1);
            vyr::SetStreamingFrom(-1);
        });
        // Nothing drawn depends on the kernel, so each kernel's row goes through the same 400
        // pictures.
        QRandomGenerator rng(20261218);
        const auto palette = DistinctPalette();
        for (int round = 0; round < 400; ++round) {
            ViewState v;
            v.mode = rng.bounded(vyr::ModeCount);
            v.zoomIndex = 1 + rng.bounded(5);
            v.upsideDown = rng.bounded(2);
            v.columns = 1 + rng.bounded(16);
            v.width = rng.bounded(4) == 0 ? 1 + rng.bounded(999) : 1 + rng.bounded(64);
            v.lines = 1 + rng.bounded(rng.bounded(3) == 0 ? 512 : 24);
            // Keep each picture small enough to check every pixel.
            while (qint64(ZoomedPictureSize(v).width()) * ZoomedPictureSize(v).height() > 300000) {
                // Zoom goes first because one step quarters the picture while the layout under
                // test stays the same. Columns and lines are cut only at 1x. In screen mode the
                // size is fixed, and 2x (512 * 384 = 196608) already fits.
                if (v.zoomIndex > 1)
                    --v.zoomIndex;
                else if (v.columns > 1)
                    v.columns = std::max(1, v.columns / 2);
                else
                    v.lines = std::max(1, v.lines / 2);
            }
            const qint64 length = rng.bounded(2) ? 1 + rng.bounded(64) : 1 + rng.bounded(20000);
            v.fileLength = length;
            // The four cases aim at the edges of the file: starting up to 39 bytes before it,
            // within its last 40 bytes, anywhere inside it, and at or beyond its end, where no
            // byte is left to show.
            switch (rng.bounded(4)) {
            case 0: v.offset = -qint64(rng.bounded(40)); break;
            case 1: v.offset = length - 1 - rng.bounded(int(std::min<qint64>(length, 40))); break;
            case 2: v.offset = rng.bounded(int(length)); break;
            default: v.offset = length + rng.bounded(10); break;
            }
            // Bits 0 to 2 are the ink and bits 3 to 5 the paper. If they match, a wrong pixel
            // could not be seen, so flipping bit 0 makes them differ: 63 (ink 7, paper 7) becomes
            // 62 (ink 6, paper 7).
            int attribute = rng.bounded(256);
            if ((attribute & 7) == ((attribute >> 3) & 7))
                attribute ^= 1;
            v.screenColours = v.mode == vyr::Screen && rng.bounded(2);

            // An exact-size heap buffer: a read outside it is a sanitizer report.
            std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t(length)]);
            for (qint64 i = 0; i < length; ++i)
                buffer[size_t(i)] = uint8_t(rng.bounded(256));
            const auto cells = ScreenCellAttributes(v, buffer.get(), attribute);
            // The ink or paper of picture pixel (x, y): its cell's in the screen's own colours.
            const int z = v.ZoomFactor();
            auto colour = [&](int x, int y, bool ink) {
                int a = attribute;
                if (v.screenColours) {
                    // Cells are numbered from the top of the stored screen, so an upside-down view
                    // has to turn the row back into its stored line before looking up the cell.
                    const int line = v.upsideDown ? vyr::ScreenLines - 1 - y / z : y / z;
                    a = cells[size_t(line / 8 * ScreenCellColumns + x / z / 8)];
                }
                // Bit 6 selects the bright half of the palette for ink and paper alike: attribute
                // 70 is 64 + 6, so ink is entry 6 + 8 = 14 and paper entry 0 + 8 = 8.
                const int bright = a & 64 ? 8 : 0;
                return Rgb32(palette[(ink ? a & 7 : (a >> 3) & 7) + bright]);
            };

            const QImage image = RenderView(v, buffer.get(), attribute, palette);
            QCOMPARE(image.size(), ZoomedPictureSize(v));
            // Past the first rounds the other kernels are held to the plain one's pixels, which is
            // the same check and far quicker.
            if (round >= 100 && (kernel != vyr::KernelPlain || streamed)) {
                // The plain kernel's own row compares all 400 of these pictures with PointIsInk,
                // so matching its pixels is enough here. The kernel under test must be selected
                // again before the next round, or the rest would test the plain one against
                // itself.
                vyr::UseKernel(vyr::KernelPlain);
                vyr::SetStreamingFrom(INT64_MAX);
                const QImage plain = RenderView(v, buffer.get(), attribute, palette);
                vyr::UseKernel(kernel);
                vyr::SetStreamingFrom(streamed ? 0 : INT64_MAX);
                if (image != plain)
                    QFAIL(qPrintable(QStringLiteral("round %1 differs from the plain kernel").arg(round)));
                continue;
            }
            for (int y = 0; y < image.height(); ++y) {
                const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    // The wanted colour has 0xFF in its top byte, and whole 32-bit values are
                    // compared, so the renderer has to fill that byte as well.
                    const QRgb want = colour(x, y, PointIsInk(v, buffer.get(), x, y));
                    if (row[x] != want)
                        QFAIL(qPrintable(QStringLiteral("round %1 mode %2 offset %3 width %4 lines %5 "
                                                        "columns %6 zoom %7 flip %8 length %9 cells %10: pixel (%11, %12)")
                                             .arg(round).arg(v.mode).arg(v.offset).arg(v.width).arg(v.lines)
                                             .arg(v.columns).arg(v.zoomIndex).arg(v.upsideDown).arg(length)
                                             .arg(v.screenColours).arg(x).arg(y)));
                }
            }
        }
    }
};

// No application object is created; the tests only need plain functions and QImage, which work
// without one.
QTEST_APPLESS_MAIN(tst_addressing)
#include "tst_addressing.moc"
