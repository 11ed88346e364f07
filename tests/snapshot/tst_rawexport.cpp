// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestViews.h"

#include "renderer/vyrLayout.h"
#include "snapshot/RawExportOrder.h"

#include <QRandomGenerator>
#include <QtTest>
#include <memory>

namespace {

// A buffer whose byte at i is i (mod 256), so the bytes written name their addresses.
std::vector<uint8_t> Counting(qint64 length)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    // The cast keeps the low eight bits, so the pattern starts again every 256 bytes: address 300
    // holds 44.
    for (qint64 i = 0; i < length; ++i)
        bytes[size_t(i)] = uint8_t(i);
    return bytes;
}

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b += char(v);
    return b;
}
} // namespace

// Checks the bytes of the raw export against three references: hand-written tables, a screen built
// line by line, and the rendered picture itself. The pattern of Counting makes each expected byte
// an address, so a wrong order shows up as a wrong number. Each test builds a ViewState and a
// plain buffer, so no window is involved.
class tst_rawexport : public QObject {
    Q_OBJECT
private slots:
    void order_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("columns");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QByteArray>("expected");
        // Width 16 is two bytes a line, so the first column takes addresses 0 to 3 and the second
        // starts at 4. The export goes across the whole view: row 0 is 0, 1 then 4, 5, and row 1
        // is 2, 3 then 6, 7.
        QTest::newRow("graphics two columns") << 0 << qint64(0) << 16 << 2 << 2 << qint64(100)
                                              << Bytes({0, 1, 4, 5, 2, 3, 6, 7});
        // In mode 3 every second line is left out: with one byte a line, three lines come from
        // addresses 0, 2 and 4.
        QTest::newRow("line masks") << 3 << qint64(0) << 8 << 3 << 1 << qint64(100) << Bytes({0, 2, 4});
        QTest::newRow("byte masks") << 4 << qint64(0) << 16 << 1 << 1 << qint64(100) << Bytes({0, 2});
        // In mode 4 every second byte is left out, so a 16-pixel line uses up four addresses. Two
        // lines make a column of eight, which is why the second column starts at 8.
        QTest::newRow("byte masks two columns") << 4 << qint64(0) << 16 << 2 << 2 << qint64(100)
                                                << Bytes({0, 2, 8, 10, 4, 6, 12, 14});
        // In mode 2 the eight bytes of a cell lie one below the other. Row 0 takes 0 and 8, row 1
        // takes 1 and 9, and the second row of cells starts at 16.
        QTest::newRow("text two cells") << 2 << qint64(0) << 16 << 16 << 1 << qint64(100)
                                        << Bytes({0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15,
                                                  16, 24, 17, 25, 18, 26, 19, 27, 20, 28, 21, 29, 22, 30, 23, 31});
        QTest::newRow("zeros past the end") << 0 << qint64(3) << 8 << 4 << 1 << qint64(5) << Bytes({3, 4, 0, 0});
        // Addresses -2 and -1 give zeros; the third zero is the real byte at address 0.
        QTest::newRow("zeros before the start") << 0 << qint64(-2) << 8 << 4 << 1 << qint64(5) << Bytes({0, 0, 0, 1});
        QTest::newRow("offset past the end") << 0 << qint64(50) << 16 << 1 << 1 << qint64(5) << Bytes({0, 0});
        // Both write the view's reading order, row by row, not their memory order.
        QTest::newRow("columns two columns") << 5 << qint64(0) << 16 << 3 << 2 << qint64(100)
                                             << Bytes({0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11});
        QTest::newRow("columns 24 wide") << 5 << qint64(10) << 24 << 3 << 1 << qint64(100)
                                         << Bytes({10, 13, 16, 11, 14, 17, 12, 15, 18});
        QTest::newRow("zigzag two columns") << 6 << qint64(0) << 16 << 3 << 2 << qint64(100)
                                            << Bytes({0, 1, 6, 7, 3, 2, 9, 8, 4, 5, 10, 11});
        QTest::newRow("zigzag 24 wide") << 6 << qint64(0) << 24 << 3 << 1 << qint64(100)
                                        << Bytes({0, 1, 2, 5, 4, 3, 6, 7, 8});
        // The second line runs backwards, from address 3 to 2. Address 3 is past a length of 3, so
        // the zero comes before the 2.
        QTest::newRow("zigzag zeros past the end") << 6 << qint64(0) << 16 << 2 << 1 << qint64(3)
                                                   << Bytes({0, 1, 0, 2});
        QTest::newRow("width 12 rounds up") << 0 << qint64(0) << 12 << 2 << 1 << qint64(100) << Bytes({0, 1, 2, 2});
    }
    void order()
    {
        QFETCH(int, mode);
        QFETCH(qint64, offset);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(int, columns);
        QFETCH(qint64, length);
        QFETCH(QByteArray, expected);
        const ViewState v = MakeView(mode, offset, width, lines, columns, 1, false, length);
        const std::vector<uint8_t> buffer = Counting(length);
        const QByteArray bytes = RawExportBytes(v, buffer.data());
        QCOMPARE(bytes, expected);
        // The length is worked out from the view alone and has to agree with what the export
        // really produces.
        QCOMPARE(RawExportLength(v), qint64(expected.size()));
    }

    void screenInPlainLineOrder()
    {
        // Each screen line holds its own line number in all 32 bytes, at display-file positions.
        std::vector<uint8_t> screen(6144 + 10);
        const qint64 offset = 10;
        for (int y = 0; y < 192; ++y) {
            const int base = ((y & 0xC0) << 5) | ((y & 7) << 8) | ((y & 0x38) << 2);
            std::fill_n(screen.begin() + offset + base, 32, uint8_t(y));
        }
        ViewState v = MakeView(1, offset, 64, 10, 3, 1, false, qint64(screen.size())); // the mode's own size wins
        v.zoomIndex = 4;
        v.upsideDown = true; // neither zoom nor upside down changes the export
        QCOMPARE(RawExportLineCount(v), 192);
        QCOMPARE(RawExportLineLength(v), qint64(32));
        const QByteArray bytes = RawExportBytes(v, screen.data());
        QCOMPARE(bytes.size(), 6144);
        for (int y = 0; y < 192; ++y)
            QCOMPARE(bytes.mid(y * 32, 32), QByteArray(32, char(y)));
        QCOMPARE(RawExportLine(v, screen.data(), 191), QByteArray(32, char(191)));
        // Lines count from 0, so 192 is the first one past the end and gives an empty array.
        QCOMPARE(RawExportLine(v, screen.data(), 192), QByteArray());
    }

    void ignoresZoomAndUpsideDown()
    {
        const std::vector<uint8_t> buffer = Counting(64);
        ViewState plain = MakeView(0, 4, 16, 4, 2, 1, false, 64);
        ViewState shown = plain;
        shown.zoomIndex = 5;
        shown.upsideDown = true;
        QCOMPARE(RawExportBytes(shown, buffer.data()), RawExportBytes(plain, buffer.data()));
    }

    // The export is the 1:1 picture as a 1-bit bitmap: every 8-pixel group that lies in one
    // column is the byte the picture shows there.
    void matchesThePicture()
    {
        // The fixed seed makes every run try the same 300 views, so a failing round can be
        // repeated.
        QRandomGenerator rng(4242);
        std::array<uint32_t, 16> palette{};
        palette[1] = 0xFFFFFF; // ink white on black paper
        for (int round = 0; round < 300; ++round) {
            ViewState v;
            v.mode = rng.bounded(vyr::ModeCount);
            v.columns = 1 + rng.bounded(16);
            // About half the rounds stay at 40 pixels or less, where column borders often fall
            // inside a byte; the others go up to 999.
            v.width = 1 + rng.bounded(rng.bounded(2) ? 999 : 40);
            v.lines = 1 + rng.bounded(40);
            v.zoomIndex = 1 + rng.bounded(5);
            v.upsideDown = rng.bounded(2);
            const qint64 length = 1 + rng.bounded(3000);
            v.fileLength = length;
            // The offset runs from -20 to length + 19, so views start before the buffer, inside it
            // and past its end.
            v.offset = qint64(rng.bounded(int(length) + 40)) - 20;
            // The allocation is exactly the file length, with no spare bytes: a read outside the
            // view's valid range is a read outside the allocation.
            std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t(length)]);
            for (qint64 i = 0; i < length; ++i)
                buffer[size_t(i)] = uint8_t(rng.bounded(256));

            // The picture is drawn upright while the export below gets v with its random flip.
            // They can only match because the export ignores the flip.
            ViewState upright = v;
            upright.upsideDown = false;
            const QImage picture = RenderView(upright, buffer.get(), 1, palette, false);
            const QByteArray raw = RawExportBytes(v, buffer.get());
            // Each row is padded to whole bytes: a picture 36 pixels wide takes (36 + 7) / 8 = 5
            // bytes a row.
            QCOMPARE(raw.size(), qsizetype(picture.height() * ((picture.width() + 7) / 8)));
            const qint64 perLine = RawExportLineLength(v);
            for (int y = 0; y < picture.height(); ++y) {
                for (qint64 xb = 0; xb < perLine; ++xb) {
                    const int first = int(8 * xb);
                    // The last group of a row can be shorter than eight pixels; its padding bits
                    // are not compared.
                    const int last = std::min(first + 8, picture.width());
                    const int widthOf = v.mode == 1 ? 256 : v.width;
                    // With 12-pixel columns, the group of pixels 8 to 15 starts in column 0 and
                    // ends in column 1, so no single byte stands for it. Modes 1 and 2 are
                    // compared in full.
                    if (v.mode != 1 && v.mode != 2 && first / widthOf != (last - 1) / widthOf)
                        continue; // the group spans two columns
                    const uint8_t byte = uint8_t(raw[qsizetype(y * perLine + xb)]);
                    for (int x = first; x < last; ++x) {
                        const bool ink = picture.pixel(x, y) == qRgb(255, 255, 255);
                        // The leftmost pixel is the highest bit: x equal to first shifts by 7.
                        QCOMPARE(ink, bool((byte >> (7 - (x - first))) & 1));
                    }
                }
            }
        }
    }
};

// No application object is created, so nothing here may use widgets or an event loop.
QTEST_APPLESS_MAIN(tst_rawexport)
#include "tst_rawexport.moc"
