// SPDX-License-Identifier: GPL-3.0-or-later
// PNG files with transparency, and PNG files written straight from a view's bits: decoded back
// by libpng pixel by pixel against the rendered view and the window's own reading of each point.
#include "snapshot/PngWriter.h"
#include "snapshot/Transparency.h"
#include "snapshot/ViewAddressing.h"
#include "snapshot/ViewBits.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "FileFaults.h"
#include "PngReading.h"
#include "TestPictures.h"
#include "TestViews.h"

#include <random>

namespace {
// Encodes views to PNG along two paths, straight from the memory bits and from rendered pixels
// plus a row of transparency bits, and demands the same bytes from both. The result is also
// decoded and held against an expectation worked out point by point, so an error shared by both
// paths would still show. An encoder hands its output to a sink; here the pieces are gathered into
// one array, and a refusal becomes a marker text that is no PNG. Further tests cover palette size,
// pictures with more than 256 colours, and refusals that must leave the files on disk alone.
QByteArray encoded(const std::function<bool(const ByteSink &)> &encode)
{
    QByteArray out;
    // Output may arrive in several pieces, so each is appended in turn; returning true asks the
    // encoder to go on.
    if (!encode([&](const char *d, qint64 n) {
            out.append(d, qsizetype(n));
            return true;
        }))
        return QByteArray("<refused>");
    return out;
}

// The direct path: the encoder gets the view and its raw bytes and does the rendering, zoom and
// transparency by itself.
QByteArray viewPng(const ViewState &v, const std::vector<uint8_t> &b, int attribute, TransparencyChoice t)
{
    return encoded([&](const ByteSink &sink) { return EncodeViewPng(v, b.data(), attribute, DistinctPalette(), t, sink); });
}

// The file the pixel path writes for the rendered view and its transparency.
QByteArray pixelPathPng(const ViewState &v, const std::vector<uint8_t> &b, int attribute, TransparencyChoice t)
{
    // The last argument, false, keeps the picture at its plain size, because the encoder below
    // enlarges it by the factor it is given. The transparency bits are likewise one per unzoomed
    // pixel and must have the picture's size.
    const ViewPicture picture = RenderViewPicture(v, b.data(), attribute, DistinctPalette(), false);
    const BitRows transparent = TransparentBits(v, b.data(), t);
    return encoded([&](const ByteSink &sink) { return EncodeViewPng(RowsOf(picture), transparent, v.ZoomFactor(), sink); });
}

// Whether picture point (x, y) is transparent, from the window's reading of that point alone.
bool expectedTransparent(const ViewState &v, const std::vector<uint8_t> &b, TransparencyChoice t, int x, int y)
{
    if (t.kind == Transparency::None)
        return false;
    // Ink is ruled out before the kind of transparency matters, so neither Paper nor Mask can ever
    // clear it. The point is given in zoomed coordinates.
    if (PointIsInk(v, b.data(), x, y))
        return false;
    if (t.kind == Transparency::Paper)
        return true;
    const int z = v.ZoomFactor();
    const int line = v.upsideDown ? PictureSize(v).height() - 1 - y / z : y / z;
    const auto mask = MaskAddressOfViewPixel(v, x / z, line);
    // A pixel without a mask address counts as mask bit 0, and the test on mask keeps the buffer
    // from being read in that case. The & binds tighter than the &&, so the bit is isolated first.
    const bool bit = mask && (b[size_t(mask->address)] >> mask->bit) & 1;
    // Works as an exclusive or: a set bit clears the paper normally, an unset bit does when the
    // mask is inverted.
    return bit != t.invertedMask;
}
} // namespace

class tst_pngtransparency : public QObject {
    Q_OBJECT
private slots:
    // Every pixel read back by libpng: transparent ones have alpha 0, the others alpha 255
    // and the colour the view shows there. The palette holds one transparent entry, first.
    void transparentPixelByPixel_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<bool>("upsideDown");
        QTest::addColumn<bool>("screenColours");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("inverted");
        // Follows from the number of palette entries. Paper transparency leaves the clear entry
        // and ink, 1 bit; a mask adds opaque paper, three entries and so 2 bits. Screen colours
        // fit in 4 bits with up to 16 entries, but the clear entry on top makes 17 and forces 8.
        QTest::addColumn<int>("depth");
        const int none = int(Transparency::None), paper = int(Transparency::Paper), mask = int(Transparency::Mask);
        QTest::newRow("graphics, paper") << 0 << 16 << 24 << 3 << 1 << false << false << paper << false << 1;
        QTest::newRow("graphics, paper, upside down zoom 4") << 0 << 24 << 9 << 2 << 3 << true << false << paper << false << 1;
        QTest::newRow("graphics, odd width, paper") << 0 << 13 << 5 << 2 << 2 << false << false << paper << false << 1;
        QTest::newRow("screen, paper") << 1 << 256 << 192 << 1 << 1 << false << false << paper << false << 1;
        QTest::newRow("screen colours, paper, upside down") << 1 << 256 << 192 << 1 << 2 << true << true << paper << false << 8;
        QTest::newRow("screen colours, none") << 1 << 256 << 192 << 1 << 1 << false << true << none << false << 4;
        QTest::newRow("text, paper, zoom 2") << 2 << 16 << 16 << 1 << 2 << false << false << paper << false << 1;
        QTest::newRow("line masks, mask") << 3 << 16 << 8 << 2 << 1 << false << false << mask << false << 2;
        QTest::newRow("line masks, inverted mask, upside down") << 3 << 16 << 8 << 2 << 2 << true << false << mask << true << 2;
        QTest::newRow("line masks, paper") << 3 << 24 << 6 << 1 << 1 << false << false << paper << false << 1;
        QTest::newRow("byte masks, mask, zoom 8") << 4 << 16 << 4 << 2 << 4 << false << false << mask << false << 2;
        QTest::newRow("byte masks, odd width, mask, upside down zoom 16") << 4 << 12 << 5 << 3 << 5 << true << false << mask << false << 2;
        QTest::newRow("byte masks, inverted mask") << 4 << 8 << 16 << 1 << 1 << false << false << mask << true << 2;
        QTest::newRow("columns, paper") << 5 << 16 << 8 << 2 << 2 << false << false << paper << false << 1;
        QTest::newRow("zigzag, paper, upside down") << 6 << 16 << 8 << 2 << 1 << true << false << paper << false << 1;
        QTest::newRow("graphics, none") << 0 << 16 << 8 << 2 << 3 << true << false << none << false << 1;
    }
    void transparentPixelByPixel()
    {
        QFETCH(int, mode);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(int, columns);
        QFETCH(int, zoomIndex);
        QFETCH(bool, upsideDown);
        QFETCH(bool, screenColours);
        QFETCH(int, kind);
        QFETCH(bool, inverted);
        QFETCH(int, depth);
        const TransparencyChoice t{Transparency(kind), inverted};
        const std::vector<uint8_t> buffer = NoiseBuffer(7000, uint32_t(mode * 31 + width));
        // The view is given a length 40 bytes short of the vector's, so the two sizes are not the
        // same number.
        ViewState v = MakeView(mode, 3, width, lines, columns, zoomIndex, upsideDown, qint64(buffer.size()) - 40);
        v.screenColours = screenColours;
        const int attribute = 56 + 64; // bright black ink on white paper
        const QByteArray png = viewPng(v, buffer, attribute, t);
        const DecodedPng d = DecodePng(png);
        QVERIFY(d.ok);
        QCOMPARE(QSize(d.width, d.height), ZoomedPictureSize(v));
        QCOMPARE(d.colourType, 3); // palette
        QCOMPARE(d.bitDepth, depth);
        const QStringList chunks = t.kind == Transparency::None ? QStringList{"IHDR", "PLTE", "pHYs"}
                                                                : QStringList{"IHDR", "PLTE", "tRNS", "pHYs"};
        // Only the start of the list is compared, as the image data follows. The order matters:
        // PNG requires tRNS after the palette and before the image data.
        QCOMPARE(d.chunks.mid(0, chunks.size()), chunks);
        if (t.kind != Transparency::None)
            QCOMPARE(d.transparency, QByteArray(1, '\0'));
        QCOMPARE(PngcheckComplaint(png), QString());

        // With true the picture comes already enlarged, so it can be indexed with the file's own x
        // and y.
        const ViewPicture shown = RenderViewPicture(v, buffer.data(), attribute, DistinctPalette(), true);
        int transparentSeen = 0;
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x) {
                const bool clear = expectedTransparent(v, buffer, t, x, y);
                // For a clear pixel just the alpha byte is compared, as its colour is unseen; for
                // the others alpha 255 is put on top of the view's colour and the whole value must
                // match.
                const uint32_t expected = clear ? 0u : (shown.Row(y)[x] | 0xFF000000u);
                const uint32_t got = clear ? d.At(x, y) & 0xFF000000u : d.At(x, y);
                transparentSeen += clear;
                if (got != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, not %4")
                                         .arg(x).arg(y).arg(got, 8, 16, QChar('0')).arg(expected, 8, 16, QChar('0'))));
            }
        // Guards against an empty test: a row that asks for transparency has to meet at least one
        // clear pixel, and a row with None must meet none.
        QCOMPARE(transparentSeen > 0, t.kind != Transparency::None);
        // From the pixels, the same file.
        QCOMPARE(png, pixelPathPng(v, buffer, attribute, t));
    }

    // Without transparency the file from the bits is byte for byte the file from the rendered
    // pixels, in every mode, size and zoom.
    void fromTheBitsIsTheSameFile()
    {
        // A fixed seed, so a failure comes back at the same view number when the same build is run
        // again.
        std::mt19937 rng(17);
        for (int i = 0; i < 300; ++i) {
            const std::vector<uint8_t> buffer = NoiseBuffer(3000, uint32_t(i));
            // Covers the seven modes 0 to 6, widths 1 to 60, 1 to 40 lines, 1 to 3 columns and the
            // five zoom indexes. The second argument runs from -50 to 1949 and the last from 2101
            // to 3000, so odd positions and lengths are tried as well as neat ones.
            ViewState v = MakeView(int(rng() % 7), qint64(rng() % 2000) - 50, 1 + int(rng() % 60), 1 + int(rng() % 40),
                                   1 + int(rng() % 3), 1 + int(rng() % 5), rng() & 1, 3000 - qint64(rng() % 900));
            v.screenColours = rng() & 1;
            v.flashSwapped = rng() & 1;
            const int attribute = int(rng() % 256);
            // An empty choice stands for no transparency.
            const QByteArray png = viewPng(v, buffer, attribute, {});
            if (png != pixelPathPng(v, buffer, attribute, {}))
                QFAIL(qPrintable(QStringLiteral("view %1: mode %2 width %3 lines %4 columns %5 zoom %6")
                                     .arg(i).arg(v.mode).arg(v.width).arg(v.lines).arg(v.columns).arg(v.ZoomFactor())));
        }
    }

    // As few palette entries as the picture needs: paper alone in a picture with no ink, and
    // no tRNS chunk when no pixel is transparent.
    void smallestPalette_data()
    {
        QTest::addColumn<int>("fill");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("trns");
        QTest::newRow("all ink, paper transparent: nothing is") << 0xFF << int(Transparency::Paper) << 1 << false;
        QTest::newRow("all paper, paper transparent") << 0x00 << int(Transparency::Paper) << 1 << true;
        QTest::newRow("ink and paper, paper transparent") << 0x0F << int(Transparency::Paper) << 2 << true;
        // Even bytes 0x10 give both ink and paper, while the mask bytes are set to 0 below. No
        // paper is cleared, so two opaque entries remain and no tRNS.
        QTest::newRow("byte masks, mask 0: all opaque") << 0x10 << int(Transparency::Mask) << 2 << false;
    }
    void smallestPalette()
    {
        QFETCH(int, fill);
        QFETCH(int, kind);
        QFETCH(int, entries);
        QFETCH(bool, trns);
        std::vector<uint8_t> buffer(64, uint8_t(fill));
        // In mode 4 the odd bytes are the masks; clearing them leaves the fill pattern in the
        // graphic bytes alone.
        if (Transparency(kind) == Transparency::Mask)
            for (size_t i = 1; i < buffer.size(); i += 2)
                buffer[i] = 0;
        const ViewState v = MakeView(Transparency(kind) == Transparency::Mask ? 4 : 0, 0, 16, 8, 1, 1, false, 64);
        const DecodedPng d = DecodePng(viewPng(v, buffer, 7, {Transparency(kind), false}));
        QVERIFY(d.ok);
        // A palette entry takes three bytes: red, green and blue.
        QCOMPARE(d.palette.size(), 3 * entries);
        QCOMPARE(d.chunks.contains("tRNS"), trns);
        // One entry still takes one bit a pixel, the smallest depth PNG has.
        QCOMPARE(d.bitDepth, 1);
    }

    // Pictures that are not two colours a cell (the clipboard's images): beyond 256 colours
    // with transparent pixels the file holds red, green, blue and alpha.
    void manyColoursWithTransparency()
    {
        const int w = 37, h = 9;
        std::vector<uint32_t> pixels(size_t(w * h));
        // The product wraps, and an odd multiplier gives different low 24 bits for different small
        // i. All 333 pixels therefore have their own colour, well past the 256 a palette can hold.
        for (int i = 0; i < w * h; ++i)
            pixels[size_t(i)] = 0xFF000000u | uint32_t(i * 2654435761u & 0xFFFFFFu);
        BitRows clear = MakeBitRows(w, h);
        // One clear pixel in each row, at x = 0, 3, 6 up to 24, so a mixed-up row or column would
        // be noticed.
        for (int y = 0; y < h; ++y)
            clear.Set(y * 3, y, true);
        for (int zoom : {1, 3}) {
            const QByteArray png = encoded(
                [&](const ByteSink &sink) { return EncodeViewPng(PixelRows{pixels.data(), w, h, w}, clear, zoom, sink); });
            const DecodedPng d = DecodePng(png);
            QVERIFY(d.ok);
            // Type 6 is red, green, blue and alpha.
            QCOMPARE(d.colourType, 6);
            QCOMPARE(PngcheckComplaint(png), QString());
            for (int y = 0; y < d.height; ++y)
                for (int x = 0; x < d.width; ++x) {
                    const bool transparent = clear.At(x / zoom, y / zoom);
                    const uint32_t c = pixels[size_t(y / zoom * w + x / zoom)];
                    // Unlike in the palette test, the colour beneath is compared too: a clear
                    // pixel keeps its red, green and blue, and only its alpha becomes 0.
                    QCOMPARE(d.At(x, y), transparent ? (c & 0x00FFFFFFu) : c);
                }
        }
    }

    void refusals()
    {
        QTemporaryDir dir;
        const std::vector<uint8_t> buffer = NoiseBuffer(100, 1);
        const ViewState graphics = MakeView(0, 0, 8, 8, 1, 1, false, 100);
        QString reason;
        // The sink accepts everything, so the refusal can only be the encoder's own, caused by
        // asking for a mask in graphics mode.
        QVERIFY(!EncodeViewPng(graphics, buffer.data(), 7, DistinctPalette(), {Transparency::Mask, false},
                               [](const char *, qint64) { return true; }, &reason));
        QCOMPARE(reason, QString("transparency by mask needs the Line masks or Byte masks mode"));
        QString error;
        const QString path = dir.filePath("m.png");
        QVERIFY(!WriteViewPng(path, graphics, buffer.data(), 7, DistinctPalette(), {Transparency::Mask, false}, &error));
        // The file writer puts the path in front of the same reason the encoder gives.
        QCOMPARE(error, path + ": transparency by mask needs the Line masks or Byte masks mode");
        QVERIFY(!QFile::exists(path));

        std::vector<uint32_t> pixels(64, 0xFF000000u);
        // The picture has 8 rows and the transparency 7; a mismatch is refused before any file
        // appears.
        QVERIFY(!WriteViewPng(path, PixelRows{pixels.data(), 8, 8, 8}, MakeBitRows(8, 7), 1, &error));
        QCOMPARE(error, path + ": the transparency does not fit the picture");
        QVERIFY(!QFile::exists(path));

        // Written through the safe writer: a failure leaves the old file as it was.
        const QString old = dir.filePath("old.png");
        {
            QFile f(old);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old picture");
        }
        {
            // The limit ends with this block, so the later save to the same path can succeed.
            FileSizeLimit limit(200);
            const ViewState big = MakeView(4, 0, 256, 64, 1, 5, false, 100);
            // The temporary noise buffer lives until the whole call has finished, so its data
            // pointer stays valid for the writer.
            QVERIFY(!WriteViewPng(old, big, NoiseBuffer(8000, 3).data(), 7, DistinctPalette(), {Transparency::Mask, false}, &error));
        }
        QCOMPARE(error, old + ": File too large");
        QCOMPARE(ReadWholeFile(old), QByteArray("old picture"));
        QVERIFY(WriteViewPng(old, MakeView(4, 0, 16, 8, 1, 2, true, 100), buffer.data(), 7, DistinctPalette(),
                             {Transparency::Mask, true}, &error));
        // After the failed attempt a good save replaces the old file, with exactly the bytes a
        // sink receives.
        QCOMPARE(ReadWholeFile(old), viewPng(MakeView(4, 0, 16, 8, 1, 2, true, 100), buffer, 7, {Transparency::Mask, true}));
        // Hidden files are listed as well: neither the refusals, the failure nor the success may
        // leave a temporary file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"old.png"});
    }
};

QTEST_GUILESS_MAIN(tst_pngtransparency)
#include "tst_pngtransparency.moc"
