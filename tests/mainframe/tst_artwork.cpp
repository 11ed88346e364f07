// SPDX-License-Identifier: GPL-3.0-or-later
#include <QIcon>
#include <QImage>
#include <QtTest>

// Every picture of the main frame exists, has its size and is not blank.
class tst_artwork : public QObject {
    Q_OBJECT
private slots:
    // The sizes are listed here by hand, so a picture redrawn at another size fails until its row
    // is changed as well.
    void pictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        for (const char *n : {"open", "save", "export", "cut", "copy", "paste", "draw", "magnify", "net", "pan",
                              "toanim", "topleft", "anim_new", "anim_open", "anim_save"})
            QTest::newRow(n) << QStringLiteral("tbr_%1").arg(n) << QSize(16, 16);
        QTest::newRow("coords_position") << "coords_position" << QSize(16, 16);
        QTest::newRow("coords_size") << "coords_size" << QSize(16, 16);
        QTest::newRow("window icon") << "vyrograph" << QSize(32, 32);
        QTest::newRow("splash") << "splash" << QSize(380, 210);
        QTest::newRow("about logo") << "about_logo" << QSize(78, 59);
    }
    void pictures()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const QImage img(QStringLiteral(":/artwork/%1.xpm").arg(name));
        // The image is null both when the name is not among the compiled-in resources and when the
        // picture's data cannot be read.
        QVERIFY2(!img.isNull(), qPrintable(name));
        QCOMPARE(img.size(), size);
        QSet<QRgb> colours;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                colours.insert(img.pixel(x, y));
        // A blank picture has a single colour. Asking for three also turns down one that is a
        // plain shape on a plain ground.
        QVERIFY2(colours.size() >= 3, qPrintable(name));
    }

    // Catches a picture copied under a second name, which the checks of size and colours would let
    // through.
    void toolbarPicturesDiffer()
    {
        QSet<QByteArray> seen;
        for (const char *n : {"open", "save", "export", "cut", "copy", "paste", "draw", "magnify", "net", "pan",
                              "toanim", "topleft", "anim_new", "anim_open", "anim_save"}) {
            const QImage img(QStringLiteral(":/artwork/tbr_%1.xpm").arg(QLatin1String(n)));
            // This constructor copies the bytes, so the entries in seen stay valid after img is
            // gone at the end of each round.
            const QByteArray bits(reinterpret_cast<const char *>(img.constBits()), int(img.sizeInBytes()));
            QVERIFY2(!seen.contains(bits), n);
            seen.insert(bits);
        }
    }
};

QTEST_MAIN(tst_artwork)
#include "tst_artwork.moc"
