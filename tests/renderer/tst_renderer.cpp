// SPDX-License-Identifier: GPL-3.0-or-later
#include "renderer/vyr.h"
#include "renderer/vyrKernels.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QtTest>
#include <memory>
#include <vector>

namespace {
// Palette entry i: red 10 + i, green 100 + i, blue 200 + i.
std::array<uint32_t, 16> TestPalette()
{
    // The 16 entries differ in every colour byte, so a pixel painted from the wrong entry cannot
    // match the expected colour by chance.
    std::array<uint32_t, 16> p{};
    for (uint32_t i = 0; i < 16; ++i)
        p[i] = (10 + i) + 256 * (100 + i) + 65536 * (200 + i);
    return p;
}

// The pixel expected for a palette entry: alpha 0xFF, red in bits 16 to 23 and blue lowest,
// whereas the palette keeps red lowest. Entry 1 is 0x00C9650B in the palette and 0xFF0B65C9 on the
// surface, so comparing against this also checks that the renderer swaps red and blue.
uint32_t Surface(int entry)
{
    return 0xFF000000u | uint32_t(10 + entry) << 16 | uint32_t(100 + entry) << 8 | uint32_t(200 + entry);
}

// A caller-owned surface with a sentinel-filled margin to the right of each row.
struct Canvas {
    // Members are initialised in the order they are declared, and pixels is sized from stride, so
    // stride has to stay declared before it.
    int width, height, stride;
    std::vector<uint32_t> pixels;
    Canvas(int w, int h, int margin = 0) : width(w), height(h), stride(w + margin),
        pixels(size_t(stride) * h, 0x12345678u) {}
    // The returned surface only borrows the vector's memory: it must not outlive the Canvas, and
    // pixels must not be resized while it is in use.
    zxSurface surface() { return zxSurface{pixels.data(), width, height, stride}; }
    // Counts by stride and checks no bounds, so x from width to stride - 1 reads the margin. The
    // sentinel has alpha 0x12, which no Surface() colour has, so an unpainted pixel never passes
    // for ink or paper.
    uint32_t at(int x, int y) const { return pixels[size_t(y) * stride + x]; }
};

// The picture as text: '#' ink, '.' paper, '?' anything else; rows joined by '|'.
QString Grid(const Canvas &c, uint32_t ink, uint32_t paper)
{
    // Ink is tested first, so when ink and paper are the same colour the whole picture reads as
    // '#'. The loops stop at width and leave the margin out.
    QString s;
    for (int y = 0; y < c.height; ++y) {
        if (y)
            s += '|';
        for (int x = 0; x < c.width; ++x)
            s += c.at(x, y) == ink ? '#' : c.at(x, y) == paper ? '.' : '?';
    }
    return s;
}

// Packs the flags argument: the mode in the low four bits, the zoom index in the next three,
// upside down in bit 7. Flags(3, 2, true) is 3 + 32 + 128 = 163. A mode above 15 or an index above
// 7 would spill into the next field. Index z stands for a zoom of 1 << (z - 1), so index 1 is the
// 1:1 picture.
int Flags(int mode, int zoomIndex, bool upsideDown)
{
    return mode + 16 * zoomIndex + (upsideDown ? 128 : 0);
}
} // namespace

// Each slot draws known bytes into a Canvas and compares the pixels with a hand-written picture,
// with a rule worked out in the test, or with another drawing. Slots ending in _data supply the
// rows for the slot of the same name. The later comparisons take a plain 1:1 or whole drawing as
// their reference, so they lean on modes() and its neighbours to show that such a drawing is right
// in itself.
class tst_renderer : public QObject {
    Q_OBJECT
private slots:
    void colours_data()
    {
        // The expected entries follow from the attribute's bits: 0 to 2 give the ink, 3 to 5 the
        // paper, and bit 6 adds 8 to both. 64 | 2 << 3 | 5 therefore gives ink 5 + 8 = 13 and
        // paper 2 + 8 = 10. Bit 7 must change nothing, neither swapping the two nor reaching the
        // entry number.
        QTest::addColumn<int>("attribute");
        QTest::addColumn<int>("ink");
        QTest::addColumn<int>("paper");
        QTest::newRow("white on blue") << (1 << 3 | 7) << 7 << 1;
        QTest::newRow("bright") << (64 | 2 << 3 | 5) << 13 << 10;
        QTest::newRow("flash ignored") << (128 | 6 << 3 | 0) << 0 << 6;
        QTest::newRow("bright flash") << (255) << 15 << 15;
    }
    void colours()
    {
        QFETCH(int, attribute);
        QFETCH(int, ink);
        QFETCH(int, paper);
        const auto palette = TestPalette();
        const uint8_t bytes[] = {0xA5};
        Canvas c(8, 1);
        zxSurface s = c.surface();
        zxShowMem(&s, bytes, 0, 1, 8, 1, 1, Flags(0, 1, false), attribute, palette.data());
        // The last row has ink and paper both 15, where Grid could only answer '#'. The text check
        // is skipped there, and the loop below still compares the colours themselves.
        if (ink != paper)
            QCOMPARE(Grid(c, Surface(ink), Surface(paper)), QStringLiteral("#.#..#.#"));
        for (int x = 0; x < 8; ++x)
            QCOMPARE(c.at(x, 0), ((0xA5 >> (7 - x)) & 1) ? Surface(ink) : Surface(paper));
    }

    void modes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("grid");
        // Bytes 0 to 7 each have one bit set, a place further right each time, so a grid shows
        // which byte was read for each cell. The explicit length keeps the closing zero byte,
        // which would otherwise end the string early.
        const QByteArray counting("\x80\x40\x20\x10\x08\x04\x02\x01\xF0\x0F\xFF\x00", 12);
        // Column 0 takes bytes 0 and 1 downwards and column 1 goes on with bytes 2 and 3, so the
        // top row shows 0x80 beside 0x20.
        QTest::newRow("graphics two columns") << 0 << 8 << 2 << 2 << counting
                                              << "#.........#.....|.#.........#....";
        // Every picture line is followed by a mask line of the same size: the two rows come from
        // bytes 0 and 2, and bytes 1 and 3 must not appear.
        QTest::newRow("line masks hide the mask line") << 3 << 8 << 2 << 1 << counting
                                                       << "#.......|..#.....";
        // Here each picture byte is followed by its mask byte, so a 16 pixel line uses four bytes:
        // the first row shows bytes 0 and 2, the second bytes 4 and 6.
        QTest::newRow("byte masks hide the mask byte") << 4 << 16 << 2 << 1 << counting
                                                       << "#.........#.....|....#.........#.";
        // A character cell is eight bytes in a row, one for each of its lines. The second cell
        // therefore starts at byte 8, and the top row shows bytes 0 and 8 while the next shows 1
        // and 9.
        QTest::newRow("text cells") << 2 << 16 << 2 << 1 << QByteArray(counting).append(QByteArray(20, 0))
                                    << "#.......####....|.#..........####";
        // Width 4: the nearest addresses are 0, 0, 1 (column 0) and 1, 2, 2 (column 1); the bit
        // follows the pixel's place across the whole picture, so column 1 shows low halves.
        QTest::newRow("fractional width") << 0 << 4 << 3 << 2 << counting
                                          << "#.......|#.......|.#......";
    }
    void modes()
    {
        QFETCH(int, mode);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(int, columns);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, grid);
        const auto palette = TestPalette();
        Canvas c(width * columns, lines);
        zxSurface s = c.surface();
        zxShowMem(&s, reinterpret_cast<const uint8_t *>(bytes.constData()), 0, int32_t(bytes.size()), width,
                  lines, columns, Flags(mode, 1, false), 1 << 3 | 2, palette.data());
        QCOMPARE(Grid(c, Surface(2), Surface(1)), grid);
    }

    // A sprite stored as a game keeps it, written here straight from the layout's rule: Columns
    // keeps byte k of line l at k x lines + l (column c after c x bytes x lines), Zigzag keeps
    // odd lines right to left, each byte in its own bit order.
    void spriteStoredByTheLayoutRule_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("grid");
        // The picture is 48 pixels by 3 lines, so width x columns has to be 48 in every row below.
        // The same picture is then cut up in different ways, and the grid expected back is the one
        // that was stored.
        const QString arrows = "#..............##......#.......#...............#|"
                               ".#............#.##....#.#.....#.#.............#.|"
                               "..#..........#...##..#...#...#...#...........#..";
        QTest::newRow("columns 16 wide, 2 columns") << 5 << 16 << 3 << arrows;
        QTest::newRow("columns 24 wide, 2 columns") << 5 << 24 << 2 << arrows;
        QTest::newRow("zigzag 16 wide, 3 columns") << 6 << 16 << 3 << arrows;
        QTest::newRow("zigzag 24 wide, 2 columns") << 6 << 24 << 2 << arrows;
        QTest::newRow("zigzag one byte wide") << 6 << 8 << 6 << arrows;
    }
    void spriteStoredByTheLayoutRule()
    {
        QFETCH(int, mode);
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(QString, grid);
        const QStringList rows = grid.split('|');
        const int lines = int(rows.size());
        const int bytesPerLine = width / 8;
        QByteArray bytes(bytesPerLine * lines * columns, '\0');
        // Turns the text into stored bytes, one byte for each column c, line l and byte k counted
        // from the left, with the leftmost pixel in the high bit.
        for (int c = 0; c < columns; ++c)
            for (int l = 0; l < lines; ++l)
                for (int k = 0; k < bytesPerLine; ++k) {
                    uint8_t b = 0;
                    for (int p = 0; p < 8; ++p)
                        if (rows[l][c * width + 8 * k + p] == '#')
                            b |= uint8_t(0x80 >> p);
                    const int inColumn = mode == 5 ? k * lines + l
                                                   : l * bytesPerLine + ((l & 1) ? bytesPerLine - 1 - k : k);
                    bytes[c * bytesPerLine * lines + inColumn] = char(b);
                }
        const auto palette = TestPalette();
        Canvas canvas(width * columns, lines);
        zxSurface s = canvas.surface();
        zxShowMem(&s, reinterpret_cast<const uint8_t *>(bytes.constData()), 0, int32_t(bytes.size()), width,
                  lines, columns, Flags(mode, 1, false), 1 << 3 | 2, palette.data());
        QCOMPARE(Grid(canvas, Surface(2), Surface(1)), grid);
    }

    void screenMode()
    {
        // 256 x 192 pixels at eight to a byte make 6144 bytes. Only five bits are set, each at a
        // place where a different part of the address changes.
        std::vector<uint8_t> screen(6144, 0);
        screen[0] = 0x80;    // (0, 0)
        screen[256] = 0x40;  // (1, 1)
        screen[32] = 0x01;   // (7, 8)
        screen[2048] = 0x80; // (0, 64)
        screen[6143] = 0x01; // (255, 191)
        const auto palette = TestPalette();
        Canvas c(256, 192);
        zxSurface s = c.surface();
        zxShowMem(&s, screen.data(), 0, 6144, 256, 192, 1, Flags(1, 1, false), 7, palette.data());
        int inked = 0;
        for (int y = 0; y < 192; ++y)
            for (int x = 0; x < 256; ++x)
                inked += c.at(x, y) == Surface(7);
        // The count together with the five positions below proves that nothing else was inked. The
        // positions alone would miss a pixel painted twice in different places.
        QCOMPARE(inked, 5);
        QCOMPARE(c.at(0, 0), Surface(7));
        QCOMPARE(c.at(1, 1), Surface(7));
        QCOMPARE(c.at(7, 8), Surface(7));
        QCOMPARE(c.at(0, 64), Surface(7));
        QCOMPARE(c.at(255, 191), Surface(7));
    }

    void screenOffset_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("offset");
        QTest::newRow("origin") << 0 << 0 << 0;
        QTest::newRow("pixel line 1") << 0 << 1 << 256;
        QTest::newRow("character row 1") << 0 << 8 << 32;
        QTest::newRow("second third") << 0 << 64 << 2048;
        QTest::newRow("last pixel") << 255 << 191 << 6143;
        QTest::newRow("inside a byte") << 13 << 0 << 1;
    }
    void screenOffset()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, offset);
        QCOMPARE(zxScreenOffset(x, y), offset);
    }

    // Zoom replicates each 1:1 pixel into a square; upside down mirrors the rows.
    void zoomAndFlip_data()
    {
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<bool>("upsideDown");
        for (int z = 1; z <= 5; ++z) {
            QTest::addRow("zoom %d", z) << z << false;
            QTest::addRow("zoom %d upside down", z) << z << true;
        }
    }
    void zoomAndFlip()
    {
        QFETCH(int, zoomIndex);
        QFETCH(bool, upsideDown);
        // Indexes 1 to 5 give zooms of 1, 2, 4, 8 and 16.
        const int zoom = 1 << (zoomIndex - 1);
        const auto palette = TestPalette();
        std::vector<uint8_t> bytes(40);
        // The factor is odd, so no two of the 40 bytes are equal, and a line or column taken from
        // the wrong address shows up.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 37 + 11);
        const int width = 13, lines = 5, columns = 3; // a fractional width cuts bytes at column edges
        // The reference picture, drawn at 1:1 and the right way up from the same bytes and offset.
        // Everything below is compared with it.
        Canvas base(width * columns, lines);
        zxSurface bs = base.surface();
        zxShowMem(&bs, bytes.data(), 1, 40, width, lines, columns, Flags(0, 1, false), 0x0E, palette.data());
        Canvas big(width * columns * zoom, lines * zoom);
        zxSurface s = big.surface();
        zxShowMem(&s, bytes.data(), 1, 40, width, lines, columns, Flags(0, zoomIndex, upsideDown), 0x0E,
                  palette.data());
        for (int y = 0; y < big.height; ++y) {
            const int line = upsideDown ? lines - 1 - y / zoom : y / zoom;
            for (int x = 0; x < big.width; ++x)
                QCOMPARE(big.at(x, y), base.at(x / zoom, line));
        }
    }

    // The renderer draws only into the surface it is given, paints what lies beyond the
    // picture as paper and never touches the bytes past a row's width.
    void clipsToTheSurface_data()
    {
        QTest::addColumn<int>("surfaceWidth");
        QTest::addColumn<int>("surfaceHeight");
        QTest::addColumn<int>("zoomIndex");
        // The picture is 32 x 8 before zoom. At index 2 it is 64 x 16, so the 21 x 7 surface cuts
        // it on both sides, while the 70 x 50 one has room to spare to the right and below. The 5
        // x 80 surface at index 3 is narrower than the picture but taller than its 32 rows.
        QTest::newRow("smaller") << 21 << 7 << 2;
        QTest::newRow("one pixel") << 1 << 1 << 5;
        QTest::newRow("larger") << 70 << 50 << 2;
        QTest::newRow("narrow and tall") << 5 << 80 << 3;
    }
    void clipsToTheSurface()
    {
        QFETCH(int, surfaceWidth);
        QFETCH(int, surfaceHeight);
        QFETCH(int, zoomIndex);
        const int zoom = 1 << (zoomIndex - 1);
        const auto palette = TestPalette();
        // The view needs only 32 of these 64 bytes and all of them are 0xFF, so every pixel inside
        // the picture is ink and paper can only mean a place outside it.
        const std::vector<uint8_t> bytes(64, 0xFF);
        const int width = 16, lines = 8, columns = 2;
        Canvas c(surfaceWidth, surfaceHeight, 3);
        zxSurface s = c.surface();
        zxShowMem(&s, bytes.data(), 0, 64, width, lines, columns, Flags(0, zoomIndex, false), 0x0F, palette.data());
        for (int y = 0; y < surfaceHeight; ++y) {
            for (int x = 0; x < surfaceWidth; ++x) {
                const bool inPicture = x < width * columns * zoom && y < lines * zoom;
                QCOMPARE(c.at(x, y), inPicture ? Surface(7) : Surface(1));
            }
            for (int x = surfaceWidth; x < c.stride; ++x)
                QCOMPARE(c.at(x, y), 0x12345678u);
        }
    }

    // Bytes before 0 and at or beyond the length are paper and never read (an exact-size
    // heap buffer makes any such read a sanitizer report).
    void neverReadsOutside_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("inkPixels");
        // 16 x 4 view in one column, every byte of the buffer 0xFF.
        QTest::newRow("graphics before start") << 0 << -3 << 8 << 5 * 8;
        // Each count is the number of view bytes that exist, times eight. A Graphics view of 16 x
        // 4 spans eight bytes: from offset 6 these are 6 to 13, and a length of 8 leaves only 6
        // and 7. The mask modes spread further: line masks from offset 0 use 0, 1, 4, 5 and so on,
        // of which a length of 5 keeps three.
        QTest::newRow("graphics past end") << 0 << 6 << 8 << 2 * 8;
        QTest::newRow("graphics far past end") << 0 << 1000000 << 8 << 0;
        QTest::newRow("graphics most negative") << 0 << INT32_MIN << 8 << 0;
        // Adding any position in the view to this offset overflows 32 bits. An address that
        // wrapped round would be negative or land inside the buffer.
        QTest::newRow("graphics most positive") << 0 << INT32_MAX << 8 << 0;
        QTest::newRow("line masks past end") << 3 << 0 << 5 << 3 * 8;
        QTest::newRow("byte masks past end") << 4 << 1 << 5 << 2 * 8;
        QTest::newRow("text past end") << 2 << 0 << 10 << 6 * 8;
        QTest::newRow("screen on a short buffer") << 1 << 0 << 2 << 2 * 8;
        QTest::newRow("empty buffer") << 0 << 0 << 0 << 0;
        QTest::newRow("columns before start") << 5 << -3 << 8 << 5 * 8;
        QTest::newRow("columns most positive") << 5 << INT32_MAX << 8 << 0;
        QTest::newRow("zigzag past end") << 6 << 3 << 8 << 5 * 8;
        QTest::newRow("zigzag most negative") << 6 << INT32_MIN << 8 << 0;
    }
    void neverReadsOutside()
    {
        QFETCH(int, mode);
        QFETCH(int, offset);
        QFETCH(int, length);
        QFETCH(int, inkPixels);
        const auto palette = TestPalette();
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[size_t(length)]);
        std::fill_n(bytes.get(), length, 0xFF);
        // Screen has a fixed 256 x 192 picture, so its canvas must match; the other modes share
        // the 16 x 4 view that the table's counts assume.
        const int width = mode == 1 ? 256 : 16, lines = mode == 1 ? 192 : 4;
        Canvas c(width, lines);
        zxSurface s = c.surface();
        zxShowMem(&s, length ? bytes.get() : nullptr, offset, length, width, lines, 1, Flags(mode, 1, false),
                  0x0F, palette.data());
        int inked = 0;
        for (uint32_t p : c.pixels) {
            // The canvas has no margin, so each pixel belongs to the picture and has to be
            // painted. A sentinel left behind fails here.
            QVERIFY(p == Surface(7) || p == Surface(1));
            inked += p == Surface(7);
        }
        QCOMPARE(inked, inkPixels);
    }

    void refusesWhatItCannotDraw()
    {
        // The order matters: the calls that must leave the surface alone come first, while the
        // sentinel is still there to prove it. The later ones have a usable surface and palette
        // and must paint paper. The single byte is 0xFF, so drawing it would show as '#'.
        const auto palette = TestPalette();
        const uint8_t byte = 0xFF;
        Canvas c(8, 1);
        zxSurface s = c.surface();
        zxShowMem(&s, &byte, 0, 1, 8, 1, 1, Flags(0, 1, false), 7, nullptr); // no palette: untouched
        QCOMPARE(c.at(0, 0), 0x12345678u);
        zxShowMem(nullptr, &byte, 0, 1, 8, 1, 1, Flags(0, 1, false), 7, palette.data());
        zxSurface bad{c.pixels.data(), 8, 1, 4}; // stride shorter than a row
        zxShowMem(&bad, &byte, 0, 1, 8, 1, 1, Flags(0, 1, false), 7, palette.data());
        QCOMPARE(c.at(0, 0), 0x12345678u);
        zxShowMem(&s, &byte, 0, 1, 8, 1, 1, Flags(9, 1, false), 7, palette.data()); // unknown mode: paper
        QCOMPARE(Grid(c, Surface(7), Surface(0)), QStringLiteral("........"));
        zxShowMem(&s, &byte, 0, 1, 0, 1, 1, Flags(0, 1, false), 7, palette.data()); // no width: paper
        QCOMPARE(Grid(c, Surface(7), Surface(0)), QStringLiteral("........"));
        zxShowMem(&s, &byte, 0, 1, 1 << 21, 1, 1, Flags(0, 1, false), 7, palette.data()); // beyond any window
        QCOMPARE(Grid(c, Surface(7), Surface(0)), QStringLiteral("........"));
    }

    // A part of the picture drawn on its own has the pixels the whole picture has there,
    // wherever the part starts (inside a byte, a zoomed pixel or a column) and ends.
    void partsAreThePicturesPixels_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("graphics whole bytes") << 0 << 16 << 3;
        QTest::newRow("graphics fractional width") << 0 << 13 << 3;
        QTest::newRow("screen") << 1 << 256 << 1;
        QTest::newRow("text") << 2 << 24 << 1;
        QTest::newRow("line masks") << 3 << 11 << 2;
        QTest::newRow("byte masks") << 4 << 24 << 2;
        QTest::newRow("columns") << 5 << 16 << 3;
        QTest::newRow("zigzag") << 6 << 21 << 2;
    }
    void partsAreThePicturesPixels()
    {
        QFETCH(int, mode);
        QFETCH(int, width);
        QFETCH(int, columns);
        const auto palette = TestPalette();
        // No period of 256 bytes, which would hide a Screen line read from the wrong third.
        std::vector<uint8_t> bytes(7000);
        // Without the last term the values repeat every 256 bytes. With it byte 0 is 11, while
        // byte 2048, where the second third of a screen starts, is 11 + 8 x 101 taken modulo 256,
        // which is 51.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 37 + 11 + (i >> 8) * 101);
        const int lines = mode == 1 ? 192 : 9;
        const int length = int(bytes.size()) - 100; // the last lines run out of bytes
        // A fixed seed gives the same parts on every run, so a failure can be repeated. next(n)
        // returns 0 to n - 1, needs n above zero, and drops the low eight bits because they repeat
        // soonest in this kind of generator.
        uint32_t seed = 99;
        auto next = [&seed](int n) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 8) % uint32_t(n));
        };
        for (int zoomIndex = 1; zoomIndex <= 5; ++zoomIndex) {
            const int zoom = 1 << (zoomIndex - 1);
            for (bool upsideDown : {false, true}) {
                const int flags = Flags(mode, zoomIndex, upsideDown);
                Canvas whole(width * columns * zoom, lines * zoom);
                zxSurface ws = whole.surface();
                // Drawn with the same flags as the parts, so flip and zoom are already in it and
                // pixels can be compared place for place.
                zxShowMem(&ws, bytes.data(), 5, length, width, lines, columns, flags, 0x0E, palette.data());
                for (int round = 0; round < 12; ++round) {
                    // Parts reach past the picture's right and bottom edges too; some are narrow and
                    // tall, so that many lines go down together.
                    const int left = next(whole.width + 8), top = round % 3 == 0 ? 0 : next(whole.height + 4);
                    const int w = 1 + next(whole.width);
                    const int h = 1 + next(round % 3 == 0 ? whole.height : std::min(whole.height, 40));
                    Canvas part(w, h, 2);
                    zxSurface ps = part.surface();
                    // left and top count zoomed pixels of the finished picture, not bytes or lines
                    // of the view. As left can be up to 7 past the right edge, some parts may hold
                    // nothing but paper.
                    zxShowMemAt(&ps, bytes.data(), 5, length, width, lines, columns, flags, 0x0E, palette.data(),
                                left, top);
                    for (int y = 0; y < h; ++y) {
                        for (int x = 0; x < w; ++x) {
                            const bool inside = left + x < whole.width && top + y < whole.height;
                            const uint32_t want = inside ? whole.at(left + x, top + y) : Surface(1);
                            if (part.at(x, y) != want)
                                QFAIL(qPrintable(QStringLiteral("zoom %1 flip %2 part %3,%4 %5x%6: pixel %7,%8")
                                                     .arg(zoom).arg(upsideDown).arg(left).arg(top).arg(w).arg(h)
                                                     .arg(x).arg(y)));
                        }
                        for (int x = w; x < part.stride; ++x)
                            QCOMPARE(part.at(x, y), 0x12345678u);
                    }
                }
            }
        }
    }

    // Every kernel, forced, with and without non-temporal stores, paints exactly the plain
    // kernel's pixels: whole pictures and parts of them, in one colour and in a colour per cell,
    // into surfaces whose rows start anywhere (the fast stores want aligned rows, and fall back).
    void everyKernelPaintsThePlainPixels_data()
    {
        QTest::addColumn<int>("kernel");
        QTest::addColumn<bool>("streamed");
        for (int k = 0; k < vyr::KernelCount; ++k) {
            QTest::addRow("%s", vyr::KernelName(k)) << k << false;
            QTest::addRow("%s streamed", vyr::KernelName(k)) << k << true;
        }
    }
    void everyKernelPaintsThePlainPixels()
    {
        QFETCH(int, kernel);
        QFETCH(bool, streamed);
        if (!vyr::KernelAvailable(kernel))
            QSKIP("this machine cannot run the kernel");
        // QFAIL returns from the function at once, so the override has to be undone by a guard;
        // otherwise a forced kernel would stay in force for the tests that follow.
        const auto restore = qScopeGuard([] {
            vyr::UseKernel(-1);
            vyr::SetStreamingFrom(-1);
        });
        // Each data row starts again from this seed and no draw depends on the kernel, so all
        // kernels face the same 300 cases. Adding, removing or moving a draw changes every case
        // after it.
        QRandomGenerator rng(20270101);
        const auto palette = TestPalette();
        for (int round = 0; round < 300; ++round) {
            // A screen in its own colours, the view the program draws most, every fifth round.
            const bool screen = round % 5 == 0;
            const int mode = screen ? 1 : rng.bounded(7);
            const int zoomIndex = 1 + rng.bounded(5);
            const int zoom = 1 << (zoomIndex - 1);
            const bool upsideDown = rng.bounded(2);
            // One width in three is anything from 1 to 70, which cuts bytes at the edges. The
            // others are whole bytes, 8 to 64 pixels.
            const int width = mode == 1 ? 256 : rng.bounded(3) == 0 ? 1 + rng.bounded(70) : 8 * (1 + rng.bounded(8));
            const int lines = mode == 1 ? 192 : 1 + rng.bounded(rng.bounded(3) == 0 ? 300 : 20);
            const int columns = mode == 1 || mode == 2 ? 1 : 1 + rng.bounded(4);
            const int length = 1 + rng.bounded(rng.bounded(2) ? 64 : 9000);
            // Runs from -30 to length + 29, so views start before the data, inside it and past its
            // end.
            const int offset = rng.bounded(length + 60) - 30;
            std::unique_ptr<uint8_t[]> bytes(new uint8_t[size_t(length)]);
            for (int i = 0; i < length; ++i)
                bytes[size_t(i)] = uint8_t(rng.bounded(256));
            const bool cells = screen || rng.bounded(2);
            // Two times in three each side has the usual 32 or 24 cells. Otherwise it can be
            // anything down to zero, so the grid may be smaller than the picture or empty.
            const int cellColumns = rng.bounded(3) ? 32 : rng.bounded(40), cellRows = rng.bounded(3) ? 24 : rng.bounded(30);
            std::vector<uint8_t> attributes(size_t(cellColumns * cellRows));
            for (uint8_t &a : attributes)
                a = uint8_t(rng.bounded(256));
            const int attribute = rng.bounded(256);
            // A whole picture or a part of it, no larger than checking allows.
            const int64_t pictureWidth = int64_t(width) * columns * zoom, pictureHeight = int64_t(lines) * zoom;
            const int surfaceWidth = int(std::min<int64_t>(1 + rng.bounded(int(std::min<int64_t>(pictureWidth + 9, 1200))), 1200));
            const int surfaceHeight = int(std::min<int64_t>(1 + rng.bounded(int(std::min<int64_t>(pictureHeight + 5, 300))), 300));
            // Half the parts start at the left edge; the others start at any zoomed pixel of the
            // picture, the cap permitting, but never beyond it.
            const int64_t left = rng.bounded(2) ? 0 : rng.bounded(int(std::min<int64_t>(pictureWidth, 5000)));
            const int64_t top = rng.bounded(2) ? 0 : rng.bounded(int(std::min<int64_t>(pictureHeight, 3000)));
            // A margin of 0, 7 or 14 pixels, so that rows of one surface can differ in their
            // alignment.
            const int stride = surfaceWidth + rng.bounded(3) * 7;
            const int shift = rng.bounded(4); // the surface's first pixel, from a 64-byte boundary
            auto draw = [&](int k, bool stream) {
                vyr::UseKernel(k);
                vyr::SetStreamingFrom(stream ? 0 : INT64_MAX);
                // The 20 spare pixels cover the worst start: up to 15 to reach the boundary and up
                // to 3 of shift.
                std::vector<uint32_t> pixels(size_t(stride) * surfaceHeight + 20, 0x12345678u);
                // Counts in four-byte pixels, 16 to a 64-byte block. An address 16 bytes past a
                // boundary is pixel 4, so 12 are skipped; the outer remainder turns 16 into 0 when
                // the start is already aligned.
                uint32_t *first = pixels.data() + (16 - (reinterpret_cast<uintptr_t>(pixels.data()) / 4) % 16) % 16 + shift;
                zxSurface s{first, surfaceWidth, surfaceHeight, stride};
                const int flags = Flags(mode, zoomIndex, upsideDown);
                if (cells)
                    zxShowMemCellsAt(&s, bytes.get(), offset, length, width, lines, columns, flags, attributes.data(),
                                     cellColumns, cellRows, attribute, palette.data(), left, top);
                else
                    zxShowMemAt(&s, bytes.get(), offset, length, width, lines, columns, flags, attribute,
                                palette.data(), left, top);
                // Copies from the first pixel on, so the padding in front, which can differ
                // between two allocations, does not count. The margins are included, so a kernel
                // that writes past the end of a row differs from the plain one as well.
                return std::vector<uint32_t>(first, first + size_t(stride) * surfaceHeight);
            };
            const auto plain = draw(vyr::KernelPlain, false);
            const auto drawn = draw(kernel, streamed);
            if (drawn != plain)
                QFAIL(qPrintable(QStringLiteral("round %1: mode %2 zoom %3 flip %4 width %5 lines %6 columns %7 "
                                                "offset %8 length %9 cells %10 part %11,%12 %13x%14")
                                     .arg(round).arg(mode).arg(zoom).arg(upsideDown).arg(width).arg(lines)
                                     .arg(columns).arg(offset).arg(length).arg(cells).arg(left).arg(top)
                                     .arg(surfaceWidth).arg(surfaceHeight)));
        }
    }

    // A view millions of pixels across costs only the surface it is drawn into.
    void hugeViewOnASmallSurface()
    {
        const auto palette = TestPalette();
        std::vector<uint8_t> bytes(4096, 0xFF);
        bytes[0] = 0x7F; // line 0 of column 0: its first pixel is paper
        Canvas c(24, 6, 2);
        zxSurface s = c.surface();
        // Line l of column 0 is at address l - (lines - 1), which puts the last line on byte 0.
        // Column 1 is 1 << 20 bytes further on, far past the 4096 that exist, so the other two
        // columns in sight are paper. The furthest columns have addresses near 1 << 40, beyond 32
        // bits.
        const int lines = 1 << 20;
        zxShowMem(&s, bytes.data(), -(lines - 1), 4096, 8, lines, 1 << 20, Flags(0, 1, true), 7,
                  palette.data());
        // Upside down, the bottom row of the picture is line 0; the surface shows the top:
        // lines lines-1 .. lines-6, at addresses 0 down to -5 (none but 0 exists).
        QCOMPARE(Grid(c, Surface(7), Surface(0)).left(24), QStringLiteral(".#######................"));
        for (int x = 24; x < c.stride; ++x)
            QCOMPARE(c.at(x, 5), 0x12345678u);
    }
};

// Runs the slots without creating an application object, so a test added here must not rely on one
// or on its event loop.
QTEST_APPLESS_MAIN(tst_renderer)
#include "tst_renderer.moc"
