// SPDX-License-Identifier: GPL-3.0-or-later
// Screen colours: a Screen-mode view whose every 8 x 8 cell takes its own attribute byte, and
// the renderer's variant that takes an attribute per cell.
#include "TestViews.h"

#include "renderer/vyr.h"
#include "renderer/vyrLayout.h"
#include "snapshot/ViewAddressing.h"

#include <QRandomGenerator>
#include <QtTest>
#include <memory>
#include <vector>

namespace {
// Sixteen colours that are all different: entry i is red 10 + i, green 100 + i, blue 200 + i.
std::array<uint32_t, 16> DistinctPalette()
{
    std::array<uint32_t, 16> p{};
    for (int i = 0; i < 16; ++i)
        p[i] = uint32_t(10 + i) + 256u * uint32_t(100 + i) + 65536u * uint32_t(200 + i);
    return p;
}

uint32_t Shown(const std::array<uint32_t, 16> &palette, int entry)
{
    const uint32_t c = palette[entry];
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// The colour a cell's attribute gives a pixel, worked out here from the attribute's bits.
uint32_t CellColour(const std::array<uint32_t, 16> &palette, int attribute, bool ink, bool flashSwapped)
{
    if (flashSwapped && (attribute & 128))
        ink = !ink;
    const int bright = attribute & 64 ? 8 : 0;
    return Shown(palette, (ink ? attribute & 7 : (attribute >> 3) & 7) + bright);
}

// A whole screen's bytes: a pattern in the bitmap and, after it, one attribute per cell.
std::vector<uint8_t> ScreenBytes(qint64 before, qint64 length)
{
    std::vector<uint8_t> bytes(size_t(length), 0);
    QRandomGenerator rng(6144);
    for (qint64 i = 0; i < length; ++i)
        bytes[size_t(i)] = uint8_t(rng.bounded(256));
    // Every kind of cell where the test can see it: plain, bright, flashing, both.
    const int kinds[] = {0x07 | 0x08, 0x40 | 0x02 | 0x28, 0x80 | 0x06 | 0x10, 0xC0 | 0x01 | 0x38};
    for (int cell = 0; cell < 4; ++cell)
        if (before + 6144 + cell < length)
            bytes[size_t(before + 6144 + cell)] = uint8_t(kinds[cell]);
    return bytes;
}
} // namespace

class tst_screencolours : public QObject {
    Q_OBJECT
private slots:
    // Every pixel against the cell's own attribute, read as the screen holds it: bitmap
    // byte by the display-file order, attribute at offset + 6144 + 32 x row + column.
    void cellByCell_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<bool>("upsideDown");
        QTest::addColumn<bool>("flashSwapped");
        QTest::addColumn<int>("attribute"); // the window's
        QTest::newRow("whole screen") << qint64(0) << qint64(6912) << 1 << false << false << 0x38;
        QTest::newRow("flash swapped") << qint64(0) << qint64(6912) << 1 << false << true << 0x38;
        QTest::newRow("after a header, zoom 2") << qint64(27) << qint64(27 + 6912) << 2 << false << false << 0x0F;
        QTest::newRow("upside down") << qint64(5) << qint64(6917) << 1 << true << true << 0x0F;
        // The file ends in the fifth attribute row: the rest take the window's attribute.
        QTest::newRow("attributes cut short") << qint64(0) << qint64(6144 + 32 * 4 + 7) << 1 << false << false << 0x51;
        QTest::newRow("bitmap cut short") << qint64(0) << qint64(3000) << 1 << false << false << 0xD1;
        QTest::newRow("flashing window attribute past the end") << qint64(0) << qint64(6200) << 1 << false << true << 0xD1;
    }
    void cellByCell()
    {
        QFETCH(qint64, offset);
        QFETCH(qint64, length);
        QFETCH(int, zoomIndex);
        QFETCH(bool, upsideDown);
        QFETCH(bool, flashSwapped);
        QFETCH(int, attribute);
        const auto palette = DistinctPalette();
        const std::vector<uint8_t> bytes = ScreenBytes(offset, length);
        ViewState v = MakeView(vyr::Screen, offset, 256, 192, 1, zoomIndex, upsideDown, length);
        v.screenColours = true;
        v.flashSwapped = flashSwapped;
        const ViewPicture picture = RenderViewPicture(v, bytes.data(), attribute, palette);
        const int z = v.ZoomFactor();
        QCOMPARE(picture.width, 256 * z);
        QCOMPARE(picture.height, 192 * z);
        for (int y = 0; y < picture.height; ++y) {
            const int line = upsideDown ? 191 - y / z : y / z;
            for (int x = 0; x < picture.width; ++x) {
                const int px = x / z;
                const qint64 at = offset + zxScreenOffset(px, line);
                const bool ink = at < length && (bytes[size_t(at)] >> (7 - px % 8)) & 1;
                const qint64 cellAt = offset + 6144 + 32 * (line / 8) + px / 8;
                const int cell = cellAt < length ? bytes[size_t(cellAt)] : attribute;
                if (picture.Row(y)[x] != CellColour(palette, cell, ink, flashSwapped))
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
            }
        }
    }

    // The first cells, drawn as text: '#' ink and '.' paper in their own colours, each cell
    // named by its attribute so a wrong colour shows which cell took it.
    void firstCellsAsText()
    {
        const auto palette = DistinctPalette();
        std::vector<uint8_t> bytes(6912, 0);
        bytes[0] = 0xF0;                 // line 0 of cell 0
        bytes[1] = 0x0F;                 // line 0 of cell 1
        bytes[6144] = 0x38 | 0x02;       // cell 0: red on white
        bytes[6145] = 0xC0 | 0x04 | 0x08; // cell 1: bright flashing green on blue
        ViewState v = MakeView(vyr::Screen, 0, 256, 192, 1, 1, false, 6912);
        v.screenColours = true;
        auto row = [&](bool swapped) {
            v.flashSwapped = swapped;
            const ViewPicture p = RenderViewPicture(v, bytes.data(), 0x07, palette);
            QString s;
            for (int x = 0; x < 16; ++x) {
                const uint32_t c = p.Row(0)[x];
                s += c == Shown(palette, 2) ? 'r' : c == Shown(palette, 7) ? 'w' : c == Shown(palette, 12) ? 'G'
                     : c == Shown(palette, 9) ? 'B' : '?';
            }
            return s;
        };
        QCOMPARE(row(false), QStringLiteral("rrrrwwwwBBBBGGGG"));
        QCOMPARE(row(true), QStringLiteral("rrrrwwwwGGGGBBBB"));
    }

    void cellAttributes_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("swapped");
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("expected");
        // Byte 6144 + i holds 0x80 | i for these rows.
        QTest::newRow("first") << qint64(0) << qint64(6912) << false << 0 << 0x80;
        QTest::newRow("row 1 column 3") << qint64(0) << qint64(6912) << false << 35 << 0x80 + 35;
        QTest::newRow("flash swaps ink and paper") << qint64(0) << qint64(6912) << true << 0x1A << 0x80 + (2 << 3) + 3;
        QTest::newRow("past the end") << qint64(0) << qint64(6144 + 10) << false << 10 << 0x45;
        QTest::newRow("before the start") << qint64(-6200) << qint64(6912) << false << 0 << 0x45;
        QTest::newRow("last cell, offset 1") << qint64(1) << qint64(6913) << false << 767 << 0x80 + 0x7F;
    }
    void cellAttributes()
    {
        QFETCH(qint64, offset);
        QFETCH(qint64, length);
        QFETCH(bool, swapped);
        QFETCH(int, cell);
        QFETCH(int, expected);
        std::vector<uint8_t> bytes(size_t(length), 0);
        for (qint64 i = 6144; i < length; ++i)
            bytes[size_t(i)] = uint8_t(0x80 | ((i - 6144 - (offset > 0 ? offset : 0)) & 0x7F));
        ViewState v = MakeView(vyr::Screen, offset, 256, 192, 1, 1, false, length);
        v.screenColours = true;
        v.flashSwapped = swapped;
        QCOMPARE(int(ScreenCellAttributes(v, bytes.data(), 0x45)[size_t(cell)]), expected);
    }

    // Screen colours show in Screen mode only; other modes keep the window's attribute.
    void onlyInScreenMode()
    {
        ViewState v = MakeView(vyr::Graphics, 0, 256, 192, 1, 1, false, 6912);
        v.screenColours = true;
        QVERIFY(!ShowsScreenColours(v));
        v.mode = vyr::Screen;
        QVERIFY(ShowsScreenColours(v));
        std::vector<uint8_t> bytes(6912, 0);
        QVERIFY(!ScreenHasFlash(v, bytes.data(), 0x07));
        bytes[6912 - 1] = 0x80;
        QVERIFY(ScreenHasFlash(v, bytes.data(), 0x07));
        // A flashing window attribute flashes the cells past the end of the file.
        const ViewState shortFile = MakeView(vyr::Screen, 0, 256, 192, 1, 1, false, 100);
        ViewState colours = shortFile;
        colours.screenColours = true;
        QVERIFY(ScreenHasFlash(colours, bytes.data(), 0x87));
        QVERIFY(!ScreenHasFlash(shortFile, bytes.data(), 0x87));
    }

    // zxShowMemCells in every mode and view: each pixel is its cell's ink exactly where the
    // addressing says its bit is 1, and its cell's paper elsewhere; cells beyond the array
    // and the surface beyond the picture take the attribute given.
    void cellsRendererAgreesWithAddressing()
    {
        QRandomGenerator rng(20261219);
        const auto palette = DistinctPalette();
        for (int round = 0; round < 250; ++round) {
            ViewState v;
            v.mode = rng.bounded(vyr::ModeCount);
            v.zoomIndex = 1 + rng.bounded(4);
            v.upsideDown = rng.bounded(2);
            v.columns = 1 + rng.bounded(4);
            v.width = rng.bounded(3) == 0 ? 1 + rng.bounded(99) : 8 * (1 + rng.bounded(8));
            v.lines = 1 + rng.bounded(40);
            while (qint64(ZoomedPictureSize(v).width()) * ZoomedPictureSize(v).height() > 200000 && v.zoomIndex > 1)
                --v.zoomIndex;
            const qint64 length = 1 + rng.bounded(3000);
            v.fileLength = length;
            v.offset = qint64(rng.bounded(int(length) + 40)) - 20;
            std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t(length)]);
            for (qint64 i = 0; i < length; ++i)
                buffer[size_t(i)] = uint8_t(rng.bounded(256));
            const QSize size = ZoomedPictureSize(v);
            const int cellColumns = rng.bounded(40);
            const int cellRows = rng.bounded(8);
            std::vector<uint8_t> cells(size_t(cellColumns * cellRows));
            for (uint8_t &c : cells)
                c = uint8_t(rng.bounded(256));
            const int attribute = rng.bounded(256);
            // Wider and taller than the picture, so the paper around it is checked too.
            const int surfaceWidth = size.width() + 5, surfaceHeight = size.height() + 3;
            std::vector<uint32_t> pixels(size_t(surfaceWidth) * surfaceHeight, 0x12345678u);
            zxSurface s{pixels.data(), surfaceWidth, surfaceHeight, surfaceWidth};
            zxShowMemCells(&s, buffer.get(), int32_t(v.offset), int32_t(length), v.width, v.lines, v.columns,
                           v.ViewFlags(), cells.data(), cellColumns, cellRows, attribute, palette.data());
            const int z = v.ZoomFactor();
            for (int y = 0; y < surfaceHeight; ++y)
                for (int x = 0; x < surfaceWidth; ++x) {
                    uint32_t want;
                    if (x >= size.width() || y >= size.height()) {
                        want = CellColour(palette, attribute, false, false);
                    } else {
                        const int line = v.upsideDown ? size.height() / z - 1 - y / z : y / z;
                        const int col = x / z / 8, row = line / 8;
                        const int a = col < cellColumns && row < cellRows ? cells[size_t(row * cellColumns + col)]
                                                                          : attribute;
                        want = CellColour(palette, a, PointIsInk(v, buffer.get(), x, y), false);
                    }
                    if (pixels[size_t(y) * surfaceWidth + x] != want)
                        QFAIL(qPrintable(QStringLiteral("round %1 mode %2 width %3 lines %4 columns %5 zoom %6 "
                                                        "flip %7: pixel (%8, %9)")
                                             .arg(round).arg(v.mode).arg(v.width).arg(v.lines).arg(v.columns)
                                             .arg(v.zoomIndex).arg(v.upsideDown).arg(x).arg(y)));
                }
            // Any part, as the window paints what is exposed, is that part of the whole.
            const int left = rng.bounded(surfaceWidth), top = rng.bounded(surfaceHeight);
            const int partWidth = 1 + rng.bounded(surfaceWidth - left), partHeight = 1 + rng.bounded(surfaceHeight - top);
            std::vector<uint32_t> part(size_t(partWidth) * partHeight, 0x12345678u);
            zxSurface ps{part.data(), partWidth, partHeight, partWidth};
            zxShowMemCellsAt(&ps, buffer.get(), int32_t(v.offset), int32_t(length), v.width, v.lines, v.columns,
                             v.ViewFlags(), cells.data(), cellColumns, cellRows, attribute, palette.data(), left, top);
            for (int y = 0; y < partHeight; ++y)
                for (int x = 0; x < partWidth; ++x)
                    if (part[size_t(y) * partWidth + x] != pixels[size_t(top + y) * surfaceWidth + left + x])
                        QFAIL(qPrintable(QStringLiteral("round %1: part at (%2, %3) pixel (%4, %5)")
                                             .arg(round).arg(left).arg(top).arg(x).arg(y)));
        }
    }
};

QTEST_APPLESS_MAIN(tst_screencolours)
#include "tst_screencolours.moc"
