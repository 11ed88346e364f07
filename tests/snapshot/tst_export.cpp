#include "snapshot/ViewExport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "FileFaults.h"


namespace {
quint32 le32(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 le16(const QByteArray &b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

// Our own reading of a 24-bit bottom-up bitmap, so the test does not trust the writer's idea
// of the format; checks the header fields on the way.
QImage decodeBmp(const QByteArray &b)
{
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || le32(b, 2) != quint32(b.size()) || le32(b, 10) != 54
        || le32(b, 14) != 40 || le16(b, 26) != 1 || le16(b, 28) != 24 || le32(b, 30) != 0)
        return {};
    const int w = int(le32(b, 18));
    const int h = int(le32(b, 22));
    const int rowBytes = (w * 3 + 3) / 4 * 4;
    if (qint64(rowBytes) * h + 54 != b.size() || le32(b, 34) != quint32(rowBytes * h))
        return {};
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const uchar *>(b.constData()) + 54 + qint64(h - 1 - y) * rowBytes;
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
        for (int pad = w * 3; pad < rowBytes; ++pad)
            if (row[pad] != 0)
                return {};
    }
    return img;
}

// A picture whose every pixel differs from its neighbours.
QImage distinctPicture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 37 % 256, y * 53 % 256, (x + 3 * y) * 11 % 256));
    return img;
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
        const QImage decoded = decodeBmp(bytes);
        QVERIFY(!decoded.isNull());
        QCOMPARE(decoded.size(), QSize(width * zoom, height * zoom));
        for (int y = 0; y < decoded.height(); ++y)
            for (int x = 0; x < decoded.width(); ++x)
                QCOMPARE(decoded.pixel(x, y), picture.pixel(x / zoom, y / zoom));
        // Any bitmap reader takes it.
        QImage viaQt;
        QVERIFY(viaQt.loadFromData(bytes, "BMP"));
        QCOMPARE(viaQt.convertToFormat(QImage::Format_RGB32), decoded);
    }

    void bmpReplacesAnExistingFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("v.bmp");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100000, 'x'));
        f.close();
        QVERIFY(WriteViewBmp(path, distinctPicture(4, 4), 1));
        QCOMPARE(ReadWholeFile(path).size(), 54 + 4 * 12);
    }

    void bmpRefusals_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no picture") << "null" << "there is no picture to save";
        QTest::newRow("missing folder") << "nofolder" << "the folder does not exist";
        QTest::newRow("folder in the place") << "folder" << "a folder of that name is in the way";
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
            std::unique_ptr<FileSizeLimit> limit;
            if (fault == "limit")
                limit = std::make_unique<FileSizeLimit>(5000);
            ok = WriteViewBmp(path, fault == "null" ? QImage() : distinctPicture(256, 192), 2, &error);
        }
        QVERIFY(!ok);
        QCOMPARE(error, path + ": " + reason);
        if (fault == "null" || fault == "limit")
            QCOMPARE(ReadWholeFile(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
                 fault == "nofolder" ? 0 : 1);
    }
};

QTEST_APPLESS_MAIN(tst_export)
#include "tst_export.moc"
