// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/RawExportOrder.h"
#include "snapshot/ViewExport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "BmpReading.h"
#include "FileFaults.h"
#include "TestViews.h"


namespace {
// A picture whose every pixel differs from its neighbours.
QImage distinctPicture(int w, int h)
{
    // Red depends on x alone and green on y alone. Both factors are odd, so neither repeats within
    // 256 steps and no two pixels of the pictures used here are alike: (1, 0) is 37, 0, 11 and (0,
    // 1) is 0, 53, 33. A swapped or shifted row or column therefore shows up.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 37 % 256, y * 53 % 256, (x + 3 * y) * 11 % 256));
    return img;
}



// Values wrap after 255, so byte 300 would hold 44. Within any 256 bytes each value is unique,
// which makes a wrong order visible.
QByteArray countingBytes(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(i);
    return b;
}
} // namespace

class tst_export : public QObject {
    Q_OBJECT
private slots:
    void bmpIsThePictureMagnified_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("zoom");
        QTest::newRow("1:1") << 16 << 3 << 1;
        // Five pixels take 15 bytes, and a BMP row is padded to a multiple of 4, here 16.
        QTest::newRow("odd width, row padding") << 5 << 4 << 1;
        QTest::newRow("odd width zoomed") << 7 << 2 << 2;
        QTest::newRow("zoom 4") << 24 << 8 << 4;
        QTest::newRow("zoom 8") << 9 << 5 << 8;
        QTest::newRow("zoom 16") << 3 << 2 << 16;
        QTest::newRow("one pixel at 16") << 1 << 1 << 16;
    }
    void bmpIsThePictureMagnified()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, zoom);
        QTemporaryDir dir;
        const QString path = dir.filePath("View.BMP");
        const QImage picture = distinctPicture(width, height);
        QString error;
        QVERIFY2(WriteViewBmp(path, picture, zoom, &error), qPrintable(error));
        const QByteArray bytes = ReadWholeFile(path);
        const QImage decoded = DecodeBmp24(bytes);
        QVERIFY(!decoded.isNull());
        QCOMPARE(decoded.size(), QSize(width * zoom, height * zoom));
        // The integer division maps each zoom by zoom square back to its source pixel: at zoom 4,
        // columns 4 to 7 all come from column 1.
        for (int y = 0; y < decoded.height(); ++y)
            for (int x = 0; x < decoded.width(); ++x)
                QCOMPARE(decoded.pixel(x, y), picture.pixel(x / zoom, y / zoom));
        // Any bitmap reader takes it.
        QImage viaQt;
        QVERIFY(viaQt.loadFromData(bytes, "BMP"));
        // QImage equality also needs equal formats, hence the conversion before comparing.
        QCOMPARE(viaQt.convertToFormat(QImage::Format_RGB32), decoded);
    }

    void bmpReplacesAnExistingFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("v.bmp");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Far longer than the new bitmap, so old bytes left at the end would show in the size.
        f.write(QByteArray(100000, 'x'));
        f.close();
        QVERIFY(WriteViewBmp(path, distinctPicture(4, 4), 1));
        // 54 bytes of headers and 4 rows of 4 * 3 = 12 bytes, which need no padding, make 102.
        QCOMPARE(ReadWholeFile(path).size(), 54 + 4 * 12);
    }

    void bmpRefusals_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no picture") << "null" << "there is no picture to save";
        QTest::newRow("missing folder") << "nofolder" << "the folder does not exist";
        QTest::newRow("folder in the place") << "folder" << "a folder of that name is in the way";
        // This reason is the system's own text for a write past the file size limit, unlike the
        // others.
        QTest::newRow("file size limit") << "limit" << "File too large";
    }
    void bmpRefusals()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString path = dir.filePath("old.bmp");
        const QByteArray old = "old bitmap bytes";
        if (fault == "nofolder") {
            path = dir.filePath("none/old.bmp");
        } else if (fault == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("old.bmp"));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        QString error;
        bool ok = false;
        {
            // The limit lives only in this block, so it is gone before the results are read and
            // checked. The 512 x 384 picture needs over 589,000 bytes and cannot fit in 5000.
            std::unique_ptr<FileSizeLimit> limit;
            if (fault == "limit")
                limit = std::make_unique<FileSizeLimit>(5000);
            ok = WriteViewBmp(path, fault == "null" ? QImage() : distinctPicture(256, 192), 2, &error);
        }
        QVERIFY(!ok);
        QCOMPARE(error, path + ": " + reason);
        // Only these two cases start with an old file at the path, and it must survive untouched.
        if (fault == "null" || fault == "limit")
            QCOMPARE(ReadWholeFile(path), old);
        // Hidden entries are counted as well, so a temporary file left behind by the failed write
        // would be noticed. What remains is the old file or the folder in its place, or nothing
        // when the target folder was missing.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
                 fault == "nofolder" ? 0 : 1);
    }

    // The file holds the export order's bytes; zoom and upside down change nothing, and the
    // progress comes after each line with the share written before it.
    void rawWritesTheExportOrder_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<int>>("progress");
        QTest::newRow("graphics") << 0 << qint64(0) << 16 << 2 << 2 << 100 << QList<int>{0, 50};
        // Shares are cut to whole percents: 0, 100 / 3 = 33 and 200 / 3 = 66. An empty list in
        // this column means that the exact values are not compared, only their number and order.
        QTest::newRow("graphics three lines") << 0 << qint64(5) << 8 << 3 << 1 << 100 << QList<int>{0, 33, 66};
        QTest::newRow("line masks") << 3 << qint64(0) << 8 << 3 << 1 << 100 << QList<int>{0, 33, 66};
        QTest::newRow("byte masks") << 4 << qint64(0) << 16 << 1 << 1 << 100 << QList<int>{0};
        QTest::newRow("text") << 2 << qint64(1) << 16 << 16 << 1 << 300 << QList<int>{};
        QTest::newRow("screen") << 1 << qint64(7) << 256 << 192 << 1 << 7000 << QList<int>{};
        // Only 10 bytes are left from offset 90, fewer than 8 lines of 4 bytes need.
        QTest::newRow("past the end") << 0 << qint64(90) << 32 << 8 << 2 << 100 << QList<int>{};
    }
    void rawWritesTheExportOrder()
    {
        QFETCH(int, mode);
        QFETCH(qint64, offset);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(int, columns);
        QFETCH(int, length);
        QFETCH(QList<int>, progress);
        const QByteArray buffer = countingBytes(length);
        const ViewState plain = MakeView(mode, offset, width, lines, columns, 1, false, length);
        // Computed once from the view at zoom 1 and not flipped, then compared with the file of
        // all six combinations of zoom and flip.
        const QByteArray expected = RawExportBytes(plain, reinterpret_cast<const uint8_t *>(buffer.constData()));
        QTemporaryDir dir;
        for (int zoom : {1, 3, 5}) {
            for (bool flip : {false, true}) {
                const QString path = dir.filePath(QStringLiteral("View%1%2.RAW").arg(zoom).arg(flip));
                QList<int> seen;
                QString error;
                QVERIFY2(WriteViewRaw(path, MakeView(mode, offset, width, lines, columns, zoom, flip, length), buffer,
                                      [&](int percent) { seen << percent; }, &error),
                         qPrintable(error));
                QCOMPARE(ReadWholeFile(path), expected);
                // One progress call for each exported line.
                QCOMPARE(seen.size(), RawExportLineCount(plain));
                if (!progress.isEmpty())
                    QCOMPARE(seen, progress);
                // Equal neighbours are allowed, since with more than 100 lines some share a
                // percent. 100 is never reported, because a call gives the share before its own
                // line.
                for (int i = 1; i < seen.size(); ++i)
                    QVERIFY(seen[i] >= seen[i - 1] && seen[i] < 100);
            }
        }
        // The expected bytes come from the export code too, so the size is checked independently:
        // 256 * 192 / 8 = 6144.
        if (mode == 1) {
            QCOMPARE(expected.size(), 6144);
        }
    }

    void rawFailureKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("screen.raw");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old raw");
        f.close();
        QString error;
        bool ok = true;
        int calls = 0;
        {
            // The screen export needs 6144 bytes, so it breaks off partway.
            FileSizeLimit limit(4000);
            ok = WriteViewRaw(path, MakeView(1, 0, 256, 192, 1, 1, false, 6912), countingBytes(6912),
                              [&](int) { ++calls; }, &error);
        }
        QVERIFY(!ok);
        QCOMPARE(error, path + ": File too large");
        // A screen line is 32 bytes, so 125 lines fill the 4000 exactly and the next one fails
        // before its progress call. The count holds only while each line reaches the file before
        // its progress is reported.
        QCOMPARE(calls, 4000 / 32);
        QCOMPARE(ReadWholeFile(path), QByteArray("old raw"));
    }
};

// No application object is created; writing pictures and files here needs none.
QTEST_APPLESS_MAIN(tst_export)
#include "tst_export.moc"
