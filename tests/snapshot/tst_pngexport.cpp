// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/PngWriter.h"
#include "snapshot/ViewAddressing.h"
#include "snapshot/ViewExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "BmpReading.h"
#include "FileFaults.h"
#include "TestViews.h"

namespace {
// Saves rendered views and made-up pictures as PNG and compares them, once decoded, with the
// bitmap written from the same picture at the same zoom. Seeded bytes go through MakeView and
// RenderView to a picture, both writers save it, and the two files come back as RGB32 images that
// must be equal. Bit depth and colour type are read from the raw PNG bytes, since the decoded
// image no longer shows them. The other tests compare sink output with file output and check what
// a failed save leaves behind. Slots share no state; a _data slot feeds its namesake through
// column names and types that must match the QFETCH calls.
QByteArray noise(int n, uint32_t seed)
{
    QByteArray b(n, Qt::Uninitialized);
    for (char &c : b) {
        // The unsigned product wraps modulo 2^32 by definition, so a seed gives the same bytes on
        // every run and a failing row can be repeated.
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 16);
    }
    return b;
}

std::array<uint32_t, 16> testPalette()
{
    // The low byte, i * 17, differs for each index, so no two entries are equal and a swapped
    // index shows up as a wrong colour. Entry 1 is 17, 242 and 29 from the low byte up, which is
    // 0x1DF211.
    std::array<uint32_t, 16> p{};
    for (int i = 0; i < 16; ++i)
        p[size_t(i)] = uint32_t((i * 17) | ((255 - i * 13) << 8) | ((i * 29 % 256) << 16));
    return p;
}

// A picture of exactly n colours, every colour used, in a pattern that changes every pixel.
QImage colouredPicture(int w, int h, int n)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Counts pixels row after row and wraps at n, so all n colours appear only if w * h is
            // at least n; 37 x 9 gives 333 pixels, enough for 257. The green part keeps colours
            // past 255 apart: k = 0 is (0, 0, 255) and k = 256 is (0, 40, 199).
            const int k = (x + y * w) % n;
            img.setPixel(x, y, qRgb(k % 256, k / 256 * 40, 255 - k % 200));
        }
    return img;
}

// The colour type starts at -1 because 0 is a valid PNG type (greyscale), so an unreadable header
// can't pass for one.
struct PngHeader {
    int width = 0, height = 0, depth = 0, colourType = -1;
};
PngHeader headerOf(const QByteArray &png)
{
    PngHeader h;
    // 33 bytes are the 8-byte signature plus the whole IHDR chunk: length 4, name 4, data 13,
    // checksum 4. The size check comes first so that the fixed offsets below stay inside the
    // array.
    if (png.size() < 33 || !png.startsWith("\x89PNG\r\n\x1a\n") || png.mid(12, 4) != "IHDR")
        return h;
    h.width = int(qFromBigEndian<quint32>(png.constData() + 16));
    h.height = int(qFromBigEndian<quint32>(png.constData() + 20));
    h.depth = uchar(png[24]);
    h.colourType = uchar(png[25]);
    return h;
}

QImage decoded(const QByteArray &bytes, const char *format)
{
    QImage img;
    if (!img.loadFromData(bytes, format))
        return {};
    // QImage equality also compares the format, so palette and true colour pictures are brought to
    // one format before they meet.
    return img.convertToFormat(QImage::Format_RGB32);
}
} // namespace

class tst_pngexport : public QObject {
    Q_OBJECT
private slots:
    // The PNG of a rendered view shows exactly the pixels of the bitmap export of the same
    // view, as a 1-bit palette picture.
    void pngEqualsTheBitmap_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("columns");
        // The index is not the factor: as the row names show, index 3 is zoom 4 and index 5 is
        // zoom 16, a doubling at each step from index 1.
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<bool>("upsideDown");
        QTest::addColumn<int>("attribute");
        QTest::newRow("graphics") << 0 << 16 << 24 << 3 << 1 << false << 56;
        QTest::newRow("odd width, bits padded") << 0 << 13 << 5 << 1 << 1 << false << 15;
        QTest::newRow("odd width zoomed") << 0 << 3 << 7 << 2 << 2 << false << 15;
        QTest::newRow("upside down zoom 4") << 0 << 24 << 9 << 2 << 3 << true << 71;
        QTest::newRow("screen") << 1 << 256 << 192 << 1 << 1 << false << 56;
        QTest::newRow("text") << 2 << 16 << 16 << 1 << 2 << false << 9;
        QTest::newRow("line masks") << 3 << 16 << 8 << 2 << 1 << false << 56;
        QTest::newRow("byte masks zoom 16") << 4 << 8 << 4 << 1 << 5 << false << 56;
        QTest::newRow("ink equals paper") << 0 << 8 << 8 << 1 << 1 << false << 9 * 9;
    }
    void pngEqualsTheBitmap()
    {
        QFETCH(int, mode);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(int, columns);
        QFETCH(int, zoomIndex);
        QFETCH(bool, upsideDown);
        QFETCH(int, attribute);
        const QByteArray buffer = noise(7000, uint32_t(mode * 31 + width));
        const ViewState v = MakeView(mode, 3, width, lines, columns, zoomIndex, upsideDown, buffer.size());
        // Rendered once and given to both writers, which do the enlarging themselves from the
        // factor passed to them.
        const QImage picture =
            RenderView(v, reinterpret_cast<const uint8_t *>(buffer.constData()), attribute, testPalette(), false);
        QTemporaryDir dir;
        QString error;
        QVERIFY2(WriteViewBmp(dir.filePath("v.bmp"), picture, v.ZoomFactor(), &error), qPrintable(error));
        QVERIFY2(WriteViewPng(dir.filePath("v.png"), picture, v.ZoomFactor(), &error), qPrintable(error));
        const QByteArray png = ReadWholeFile(dir.filePath("v.png"));
        const QImage fromBmp = DecodeBmp24(ReadWholeFile(dir.filePath("v.bmp")));
        const QImage fromPng = decoded(png, "PNG");
        // Two null images compare equal, so without these checks a failure to decode both files
        // would pass as a match.
        QVERIFY(!fromBmp.isNull());
        QVERIFY(!fromPng.isNull());
        QCOMPARE(fromPng, fromBmp);
        const PngHeader h = headerOf(png);
        QCOMPARE(QSize(h.width, h.height), ZoomedPictureSize(v));
        // A view in two colours needs one bit a pixel, whatever its width; the rows with widths 13
        // and 3 end inside a byte.
        QCOMPARE(h.depth, 1);
        QCOMPARE(h.colourType, 3); // palette
    }

    // More colours than ink and paper take the smallest palette that holds them; past 256
    // the pixels are written as they are.
    void colourCountsChooseTheDepth_data()
    {
        QTest::addColumn<int>("colours");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("colourType");
        // The rows sit on both sides of each limit: 2 bits hold 4 colours, 4 bits hold 16, 8 bits
        // hold 256. In the last row the type changes from palette to 2 (red, green, blue), and the
        // depth of 8 then counts bits per channel.
        QTest::newRow("1") << 1 << 1 << 3;
        QTest::newRow("3") << 3 << 2 << 3;
        QTest::newRow("4") << 4 << 2 << 3;
        QTest::newRow("5") << 5 << 4 << 3;
        QTest::newRow("16") << 16 << 4 << 3;
        QTest::newRow("17") << 17 << 8 << 3;
        QTest::newRow("256") << 256 << 8 << 3;
        QTest::newRow("257") << 257 << 8 << 2;
    }
    void colourCountsChooseTheDepth()
    {
        QFETCH(int, colours);
        QFETCH(int, depth);
        QFETCH(int, colourType);
        // Enlarging repeats pixels without adding colours, so the expected depth is the same at
        // both zooms. Widths 37 and 111 leave the last byte of a row partly filled at 1, 2 and 4
        // bits a pixel.
        for (int zoom : {1, 3}) {
            const QImage picture = colouredPicture(37, 9, colours);
            QTemporaryDir dir;
            QString error;
            QVERIFY2(WriteViewBmp(dir.filePath("c.bmp"), picture, zoom, &error), qPrintable(error));
            QVERIFY2(WriteViewPng(dir.filePath("c.png"), picture, zoom, &error), qPrintable(error));
            const QByteArray png = ReadWholeFile(dir.filePath("c.png"));
            QCOMPARE(decoded(png, "PNG"), DecodeBmp24(ReadWholeFile(dir.filePath("c.bmp"))));
            QCOMPARE(headerOf(png).depth, depth);
            QCOMPARE(headerOf(png).colourType, colourType);
        }
    }

    // The bytes a sink receives are the file's bytes.
    void encodingGivesTheFileBytes()
    {
        const QImage picture = colouredPicture(20, 6, 2);
        // The last field is the distance between rows in pixels, not bytes, hence the division by
        // 4. The rows point into the image's memory, so the picture has to stay alive and
        // unchanged while they are used.
        const PixelRows rows{reinterpret_cast<const uint32_t *>(picture.constBits()), picture.width(), picture.height(),
                             picture.bytesPerLine() / 4};
        QByteArray sunk;
        QVERIFY(EncodeViewPng(rows, 2, [&](const char *d, qint64 n) { sunk.append(d, n); return true; }));
        QTemporaryDir dir;
        QVERIFY(WriteViewPng(dir.filePath("s.png"), rows, 2));
        QCOMPARE(ReadWholeFile(dir.filePath("s.png")), sunk);
        // A sink that stops ends the encoding with no reason of the writer's own.
        QString reason = "unset";
        // The reason is filled beforehand so that the comparison proves the encoder emptied it,
        // and not merely that it left it alone.
        QVERIFY(!EncodeViewPng(rows, 2, [](const char *, qint64) { return false; }, &reason));
        QCOMPARE(reason, QString());
    }

    void pngRefusals_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no picture") << "null" << "there is no picture to save";
        QTest::newRow("missing folder") << "nofolder" << "the folder does not exist";
        QTest::newRow("folder in the place") << "folder" << "a folder of that name is in the way";
        // This reason is the system's own text for the error EFBIG, unlike the three above it.
        QTest::newRow("file size limit") << "limit" << "File too large";
    }
    void pngRefusals()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString path = dir.filePath("old.png");
        const QByteArray old = "old picture bytes";
        // Nothing is created here, so the temporary folder must still be empty at the end; that
        // also shows the writer doesn't make the missing folder.
        if (fault == "nofolder") {
            path = dir.filePath("none/old.png");
        } else if (fault == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("old.png"));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        QString error;
        bool ok = false;
        {
            // The inner block ends the limit's life before the files are read back. The old file
            // is written before it starts, so only the save under test meets the limit.
            std::unique_ptr<FileSizeLimit> limit;
            if (fault == "limit")
                limit = std::make_unique<FileSizeLimit>(3000);
            // Many colours at a large zoom: far more than the limit even compressed.
            ok = WriteViewPng(path, fault == "null" ? QImage() : colouredPicture(256, 192, 257), 4, &error);
        }
        QVERIFY(!ok);
        QCOMPARE(error, path + ": " + reason);
        // In these two cases a file already stood at the path, and a save that fails must leave
        // its bytes untouched.
        if (fault == "null" || fault == "limit")
            QCOMPARE(ReadWholeFile(path), old);
        // Hidden entries are counted too, so a temporary file left behind by a failed save would
        // raise the number above one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
                 fault == "nofolder" ? 0 : 1);
    }
};

// QImage works without a window system, so a plain core application is enough here.
QTEST_GUILESS_MAIN(tst_pngexport)
#include "tst_pngexport.moc"
