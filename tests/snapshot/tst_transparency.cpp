// SPDX-License-Identifier: GPL-3.0-or-later
// Where each graphic byte's mask lives, the bits of a view's picture, and which pixels are
// transparent: each checked against the point-by-point addressing the window edits through.
#include "snapshot/BitRows.h"
#include "snapshot/Transparency.h"
#include "snapshot/ViewAddressing.h"
#include "snapshot/ViewBits.h"

#include <QtTest>

#include "TestPictures.h"
#include "TestViews.h"

#include <random>

namespace {
// Random views of every mode: fractional widths, several columns, upside down, every zoom,
// some reaching before the file's start or past its end.
std::vector<ViewState> randomViews(int count, uint32_t seed, std::initializer_list<int> modes, qint64 length)
{
    // A fixed seed gives the same views on every run of one build, so a failing view can be
    // reproduced by running the test again.
    std::mt19937 rng(seed);
    const std::vector<int> pick(modes);
    std::vector<ViewState> views;
    for (int i = 0; i < count; ++i) {
        const int mode = pick[rng() % pick.size()];
        // The start address runs from -40 to 1159, the width from 1 to 40 pixels and the lines
        // from 1 to 24. The file length falls up to 299 short of length but does not exceed it, so
        // callers that pass their buffer's size can index the buffer with any address below
        // fileLength.
        views.push_back(MakeView(mode, qint64(rng() % 1200) - 40, 1 + int(rng() % 40), 1 + int(rng() % 24),
                                 1 + int(rng() % 3), 1 + int(rng() % 5), rng() & 1, length - qint64(rng() % 300)));
    }
    return views;
}

// The graphic and mask bit of a picture point as the window reads them, one point at a time.
bool inkAt(const ViewState &v, const std::vector<uint8_t> &b, int x, int y)
{
    return PointIsInk(v, b.data(), x, y);
}
bool maskAt(const ViewState &v, const std::vector<uint8_t> &b, int x, int y)
{
    const int z = v.ZoomFactor();
    const int height = PictureSize(v).height();
    const int line = v.upsideDown ? height - 1 - y / z : y / z;
    const auto at = MaskAddressOfViewPixel(v, x / z, line);
    // A mask byte outside the file has no address and reads as 0. An inverted mask therefore
    // counts such a point as masked out, and transparentPixels expects the same of
    // TransparentBits.
    return at && (b[size_t(at->address)] >> at->bit) & 1;
}

// Every row ends in a newline, the last one too, so expected strings must end in one as well.
QString gridOf(const BitRows &bits)
{
    QString s;
    for (int y = 0; y < bits.height; ++y) {
        for (int x = 0; x < bits.width; ++x)
            s += bits.At(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// The first row sets the width, so later rows must be at least as long or rows[y][x] reads past
// their end.
BitRows bitsOf(const QStringList &rows)
{
    BitRows b = MakeBitRows(int(rows.value(0).size()), int(rows.size()));
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            b.Set(x, y, rows[y][x] == '#');
    return b;
}
} // namespace

// QtTest runs each private slot as a test, and a slot with the _data suffix supplies the table
// rows for the test of the same name.
class tst_transparency : public QObject {
    Q_OBJECT
private slots:
    // The places the layouts give the masks, fractional widths rounded as the graphic bytes are.
    void maskAddresses_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("px");
        QTest::addColumn<int>("line");
        QTest::addColumn<qint64>("graphic");
        QTest::addColumn<qint64>("mask");
        QTest::newRow("line masks: line 2 is byte 4, its mask byte 5") << 3 << 8 << 4 << 1 << 0 << 2 << 4LL << 5LL;
        QTest::newRow("line masks: two bytes a line") << 3 << 16 << 4 << 1 << 9 << 1 << 5LL << 7LL;
        // The first column fills 3 lines * 2 bytes = 6 bytes, so pixel 8, the first of the second
        // column, starts at byte 6.
        QTest::newRow("line masks: second column") << 3 << 8 << 3 << 2 << 8 << 0 << 6LL << 7LL;
        QTest::newRow("line masks: width 12, halves to even") << 3 << 12 << 4 << 1 << 0 << 1 << 3LL << 4LL;
        QTest::newRow("byte masks: pixels 0-7 byte 0, mask 1") << 4 << 16 << 2 << 1 << 3 << 0 << 0LL << 1LL;
        QTest::newRow("byte masks: pixels 8-15 byte 2, mask 3") << 4 << 16 << 2 << 1 << 12 << 0 << 2LL << 3LL;
        QTest::newRow("byte masks: line 1 starts at byte 4") << 4 << 16 << 2 << 1 << 0 << 1 << 4LL << 5LL;
        QTest::newRow("byte masks: second column") << 4 << 8 << 3 << 2 << 8 << 1 << 8LL << 9LL;
        QTest::newRow("byte masks: width 12") << 4 << 12 << 4 << 1 << 8 << 1 << 5LL << 6LL;
    }
    void maskAddresses()
    {
        QFETCH(int, mode);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(int, columns);
        QFETCH(int, px);
        QFETCH(int, line);
        QFETCH(qint64, graphic);
        QFETCH(qint64, mask);
        // The view starts at 0 in a file of 1000 bytes, so all the table's addresses lie inside it
        // and may be dereferenced.
        const ViewState v = MakeView(mode, 0, width, lines, columns, 1, false, 1000);
        QCOMPARE(AddressOfViewPixel(v, px, line)->address, graphic);
        const auto m = MaskAddressOfViewPixel(v, px, line);
        QVERIFY(m.has_value());
        QCOMPARE(m->address, mask);
        // Bits count from the right while pixels run from the left: pixel 9 is second in its byte,
        // hence bit 6.
        QCOMPARE(m->bit, 7 - (px & 7));
    }

    // For any masked view: Byte masks keep the mask in the byte after the graphic byte, Line
    // masks (whole bytes) one line's bytes further on; nothing outside the file or picture.
    void maskFollowsItsGraphicByte()
    {
        const auto views = randomViews(400, 11, {3, 4}, 2000);
        for (const ViewState &v : views) {
            const QSize size = PictureSize(v);
            // Both loops run one step beyond the picture on each side, so the refusal of outside
            // points is tested along all four edges.
            for (int line = -1; line <= size.height(); ++line)
                for (int px = -1; px <= size.width(); ++px) {
                    const auto g = AddressOfViewPixel(v, px, line);
                    const auto m = MaskAddressOfViewPixel(v, px, line);
                    if (px < 0 || line < 0 || px >= size.width() || line >= size.height()) {
                        QVERIFY(!m);
                        continue;
                    }
                    // The mask is demanded only when the graphic byte has an address and the
                    // following byte is still in the file. At the file's edges one of the pair can
                    // exist without the other.
                    if (v.mode == 4 && g && g->address + 1 < v.fileLength) {
                        QVERIFY(m);
                        QCOMPARE(m->address, g->address + 1);
                    }
                    // A fractional width is left out because rounding makes the distance vary from
                    // line to line; at width 12 the mask line begins 1.5 bytes on. The range check
                    // below still covers those views.
                    if (v.mode == 3 && v.width % 8 == 0 && g && g->address + v.width / 8 < v.fileLength) {
                        QVERIFY(m);
                        QCOMPARE(m->address, g->address + v.width / 8);
                    }
                    if (m)
                        QVERIFY(m->address >= 0 && m->address < v.fileLength);
                }
        }
        // Modes without masks have none.
        for (int mode : {0, 1, 2, 5, 6}) {
            QVERIFY(!ModeHasMasks(mode));
            QVERIFY(!MaskAddressOfViewPixel(MakeView(mode, 0, 8, 8, 1, 1, false, 100), 0, 0));
            // The temporary buffer lives until the end of the full expression, long enough for the
            // call that reads it.
            QVERIFY(ViewMaskBits(MakeView(mode, 0, 8, 8, 1, 1, false, 100), NoiseBuffer(100, 1).data()).IsNull());
        }
    }

    // The bits of the picture as shown, at 1:1 and zoomed, are the bits the window reads point
    // by point and the pixels the renderer paints in ink.
    void graphicBitsAreThePicture()
    {
        const std::vector<uint8_t> buffer = NoiseBuffer(2400, 5);
        std::array<uint32_t, 16> palette{};
        // The palette entry has blue in its low byte, while the rendered pixel compared below has
        // it in bits 16 to 23 under full alpha, hence 0xFFFF0000 for ink.
        palette[1] = 0x0000FF;
        const auto views = randomViews(300, 7, {0, 1, 2, 3, 4, 5, 6}, qint64(buffer.size()));
        for (const ViewState &v : views) {
            const BitRows plain = ViewGraphicBits(v, buffer.data());
            const BitRows zoomed = ViewGraphicBits(v, buffer.data(), true);
            QCOMPARE(QSize(plain.width, plain.height), PictureSize(v));
            QCOMPARE(QSize(zoomed.width, zoomed.height), ZoomedPictureSize(v));
            const ViewPicture picture = RenderViewPicture(v, buffer.data(), 1, palette, true); // blue ink on black
            const int z = v.ZoomFactor();
            // Each picture pixel at both ends of its zoomed square.
            for (int y = 0; y < plain.height; ++y)
                for (int x = 0; x < plain.width; ++x)
                    for (int k : {0, z - 1}) {
                        // At zoom 1 both values of k are 0 and name the same point; at zoom 3 they
                        // pick the first and last points on the square's diagonal, which shows up
                        // a square that is shifted or too small.
                        const int zx = x * z + k, zy = y * z + k;
                        const bool ink = inkAt(v, buffer, zx, zy);
                        if (plain.At(x, y) != ink || zoomed.At(zx, zy) != ink
                            || (picture.Row(zy)[zx] == 0xFFFF0000u) != ink)
                            QFAIL(qPrintable(QStringLiteral("mode %1 width %2 point %3,%4").arg(v.mode).arg(v.width).arg(zx).arg(zy)));
                    }
            // Unused bits at the end of a row must be 0. At width 12 the last byte holds 4 pixels,
            // so the mask 0xFF >> 4 = 0x0F picks out the 4 spare bits.
            for (int y = 0; y < plain.height; ++y)
                if (plain.width % 8)
                    QCOMPARE(plain.Row(y)[plain.stride - 1] & (0xFF >> (plain.width % 8)), 0);
        }
    }

    // Transparent: paper every paper pixel; mask where the mask bit is 1 (0 when inverted) and
    // the graphic bit 0. Zoomed and upside down as the picture is.
    void transparentPixels_data()
    {
        // The kind travels as an int and is cast back in the test, so the enum needs no metatype
        // of its own.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("inverted");
        QTest::newRow("paper") << int(Transparency::Paper) << false;
        QTest::newRow("mask") << int(Transparency::Mask) << false;
        QTest::newRow("inverted mask") << int(Transparency::Mask) << true;
    }
    void transparentPixels()
    {
        QFETCH(int, kind);
        QFETCH(bool, inverted);
        const TransparencyChoice choice{Transparency(kind), inverted};
        const std::vector<uint8_t> buffer = NoiseBuffer(2400, 9);
        // Mask transparency gives a null picture in modes without masks, so only modes 3 and 4 are
        // drawn for it.
        const auto views = choice.kind == Transparency::Mask ? randomViews(300, 3, {3, 4}, 2400)
                                                             : randomViews(300, 3, {0, 1, 2, 3, 4, 5, 6}, 2400);
        for (const ViewState &v : views) {
            const BitRows t = TransparentBits(v, buffer.data(), choice, true);
            QCOMPARE(QSize(t.width, t.height), ZoomedPictureSize(v));
            const int z = v.ZoomFactor();
            for (int y = 0; y < t.height; y += z)
                for (int x = 0; x < t.width; x += z)
                    for (int k : {0, z - 1}) {
                        const bool ink = inkAt(v, buffer, x + k, y + k);
                        // Ink stays opaque whatever the mask says. For paper pixels, comparing
                        // with inverted swaps the meaning: mask bit 1 is transparent when inverted
                        // is false, mask bit 0 when it is true.
                        const bool expected = choice.kind == Transparency::Paper
                                                  ? !ink
                                                  : !ink && maskAt(v, buffer, x + k, y + k) != inverted;
                        if (t.At(x + k, y + k) != expected)
                            QFAIL(qPrintable(QStringLiteral("mode %1 width %2 columns %3 point %4,%5")
                                                 .arg(v.mode).arg(v.width).arg(v.columns).arg(x + k).arg(y + k)));
                    }
        }
    }

    // A small Byte masks sprite read as a person would: 8 pixels, graphic byte then mask byte.
    void maskedSpriteAsAGrid()
    {
        // Line 0: graphic 00111100, mask 11000011; line 1: graphic 01000010, mask 10000001.
        const std::vector<uint8_t> buffer{0x3C, 0xC3, 0x42, 0x81};
        const ViewState v = MakeView(4, 0, 8, 2, 1, 1, false, 4);
        QCOMPARE(gridOf(TransparentBits(v, buffer.data(), {Transparency::Mask, false})), QString("##....##\n#......#\n"));
        QCOMPARE(gridOf(TransparentBits(v, buffer.data(), {Transparency::Mask, true})), QString("........\n..####..\n"));
        QCOMPARE(gridOf(TransparentBits(v, buffer.data(), {Transparency::Paper, false})), QString("##....##\n#.####.#\n"));
        ViewState flipped = v;
        flipped.upsideDown = true;
        flipped.zoomIndex = 2;
        QCOMPARE(gridOf(TransparentBits(flipped, buffer.data(), {Transparency::Mask, false}, true)),
                 QString("##............##\n##............##\n####........####\n####........####\n"));
        // Choosing no transparency yields a null picture, not one filled with zeros.
        QVERIFY(TransparentBits(v, buffer.data(), {Transparency::None, false}).IsNull());
    }

    void namesAndRefusals()
    {
        QCOMPARE(TransparencyNamed("none"), std::optional(Transparency::None));
        QCOMPARE(TransparencyNamed("paper"), std::optional(Transparency::Paper));
        QCOMPARE(TransparencyNamed("mask"), std::optional(Transparency::Mask));
        // Names match by exact case, and an unknown or empty name gives an empty optional.
        QVERIFY(!TransparencyNamed("Paper"));
        QVERIFY(!TransparencyNamed(""));
        for (Transparency t : {Transparency::None, Transparency::Paper, Transparency::Mask})
            QCOMPARE(TransparencyNamed(TransparencyName(t)), std::optional(t));
        for (int mode = 0; mode < 7; ++mode) {
            const ViewState v = MakeView(mode, 0, 16, 8, 1, 1, false, 100);
            const std::string mask = TransparencyRefusal(v, {Transparency::Mask, false});
            // An empty refusal means the choice is allowed. The null QString() compares equal to
            // the empty string converted from it.
            QCOMPARE(QString::fromStdString(mask),
                     mode == 3 || mode == 4 ? QString() : QString("transparency by mask needs the Line masks or Byte masks mode"));
            QVERIFY(TransparencyRefusal(v, {Transparency::Paper, false}).empty());
            QVERIFY(TransparencyRefusal(v, {}).empty());
            // A refused choice must also produce no bits, so the message and the drawing code
            // agree on which modes have masks.
            if (!mask.empty())
                QVERIFY(TransparentBits(v, NoiseBuffer(100, 2).data(), {Transparency::Mask, false}).IsNull());
        }
    }

    // Alpha for the windows' images: 0 where transparent, 255 elsewhere, at the zoom.
    void alphaFromTransparency()
    {
        const BitRows t = bitsOf({"#..", ".#."});
        // Alpha starts at 0 in every pixel, so the opaque ones must have it raised to 255 while
        // the colour bits 0x123456 stay as they were.
        std::vector<uint32_t> pixels(6 * 4, 0x00123456u);
        QVERIFY(ApplyTransparency(pixels.data(), 6, 4, 6, t, 2));
        const char *expected[] = {"##....", "##....", "..##..", "..##.."};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                QCOMPARE(pixels[size_t(y * 6 + x)], expected[y][x] == '#' ? 0x00123456u : 0xFF123456u);
        // The image must measure exactly the bits times the zoom: 3 * 2 = 6 wide, so 5 is refused,
        // as is a null picture.
        QVERIFY(!ApplyTransparency(pixels.data(), 5, 4, 6, t, 2));
        QVERIFY(!ApplyTransparency(pixels.data(), 6, 4, 6, BitRows(), 2));
    }

    // Copies between pictures at any bit position, clipped to both.
    void copyingBits_data()
    {
        QTest::addColumn<int>("fromX");
        QTest::addColumn<int>("toX");
        QTest::addColumn<int>("toY");
        QTest::addColumn<QString>("expected");
        QTest::newRow("on byte boundaries") << 0 << 8 << 0 << "........###.#.#...\n........#.#.###...\n..................\n";
        QTest::newRow("to an odd place") << 0 << 3 << 1 << "..................\n...###.#.#........\n...#.#.###........\n";
        QTest::newRow("from an odd place") << 2 << 0 << 0 << "#.#.#.............\n#.###.............\n..................\n";
        // From column 12 only 6 of the 18 columns remain, so the first 6 source pixels land, and
        // the second source row falls below the picture.
        QTest::newRow("clipped at the right and bottom") << 0 << 12 << 2 << "..................\n..................\n............###.#.\n";
        // Negative targets drop the source's first two columns and first row, so the top left
        // pixel comes from source column 2 of row 1.
        QTest::newRow("clipped at the left and top") << 0 << -2 << -1 << "#.###.............\n..................\n..................\n";
    }
    void copyingBits()
    {
        QFETCH(int, fromX);
        QFETCH(int, toX);
        QFETCH(int, toY);
        QFETCH(QString, expected);
        const BitRows from = bitsOf({"###.#.#...", "#.#.###..."});
        BitRows to = MakeBitRows(18, 3);
        // The copied width shrinks by fromX, so the requested area ends at the source's right edge
        // and any clipping comes from the target.
        CopyBits(from, fromX, 0, 10 - fromX, 2, to, toX, toY);
        QCOMPARE(gridOf(to), expected);
        // Of the 18 columns, 2 fall in the third byte. Its low 6 bits are padding and must remain
        // 0 after a copy that reaches the right edge.
        QCOMPARE(to.Row(0)[2] & 0x3F, 0);
    }

    void croppingAndMagnifying()
    {
        const BitRows b = bitsOf({"#..#.", ".##.#"});
        QCOMPARE(gridOf(CroppedBits(b, 1, 0, 3, 2)), QString("..#\n##.\n"));
        // Unlike CopyBits, cropping does not clip: columns 3 to 5 of a picture 5 wide give a null
        // result.
        QVERIFY(CroppedBits(b, 3, 0, 3, 1).IsNull());
        QVERIFY(CroppedBits(b, 0, 0, 0, 1).IsNull());
        QCOMPARE(gridOf(MagnifiedBits(b, 2)), QString("##....##..\n##....##..\n..####..##\n..####..##\n"));
        QCOMPARE(gridOf(MagnifiedBits(b, 1)), gridOf(b));
        QVERIFY(MakeBitRows(0, 3).IsNull());
        QCOMPARE(gridOf(MakeBitRows(3, 1, true)), QString("###\n"));
        // The leftmost pixel is the top bit, so 3 filled pixels are 11100000; filling leaves the
        // padding bits at 0.
        QCOMPARE(MakeBitRows(3, 1, true).Row(0)[0], uint8_t(0xE0));
    }
};

// The tests run without a GUI application. The class is declared in a source file, so moc's output
// has to be included after it.
QTEST_GUILESS_MAIN(tst_transparency)
#include "tst_transparency.moc"
