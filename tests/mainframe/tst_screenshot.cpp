#include "TestEnv.h"

#include "app/vyr_main.h"
#include "mainframe/frmMain.h"
#include "snapshot/frmSnapshot.h"

#include <QMdiSubWindow>
#include <QPainter>
#include <QtTest>

namespace {
// A small memory image: a title, four copies of a sprite and a run of code-like bytes,
// laid out for the default view (256 pixels a line, 32 bytes a line).
QByteArray Fixture()
{
    QImage ink(256, 192, QImage::Format_RGB32);
    ink.fill(Qt::black);
    QPainter p(&ink);
    const QImage splash(QStringLiteral(":/artwork/splash.xpm"));
    p.drawImage(QPoint(20, 6), splash.copy(QRect(82, 28, 216, 28)));
    const QImage logo(QStringLiteral(":/artwork/about_logo.xpm"));
    for (int i = 0; i < 4; ++i)
        p.drawImage(QPoint(24 + i * 56, 50), logo.copy(QRect(4, 3, 32, 32)));
    p.end();

    QByteArray bytes(32 * 192 + 1024, 0);
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 256; ++x) {
            if (ink.pixelColor(x, y).value() > 40)
                bytes[y * 32 + x / 8] = char(uchar(bytes[y * 32 + x / 8]) | (0x80 >> (x % 8)));
        }
    }
    quint32 r = 12345;
    for (int i = 32 * 100; i < bytes.size(); ++i) { // code: no pattern to the eye
        r = r * 1103515245u + 12345u;
        bytes[i] = char((r >> 16) & (i % 7 == 0 ? 0xFF : 0xC3));
    }
    return bytes;
}
} // namespace

// The frame as the README shows it: one snapshot window open. With VYR_SCREENSHOT set
// (scripts/screenshot.sh does) the picture is written to that path.
class tst_screenshot : public QObject {
    Q_OBJECT
private slots:
    void frameWithOneSnapshot()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        f->resize(880, 600);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        const QString path = env.writeFile("demo/sprites.sna", Fixture());
        env.prompts.files.enqueue(path);
        f->menu_open_Click();
        QCoreApplication::processEvents();
        auto *w = qobject_cast<frmSnapshot *>(f->ActiveDocument());
        QVERIFY(w);
        if (QMdiSubWindow *sub = w->subWindow())
            sub->setGeometry(12, 10, 700, 480);
        f->Item(QStringLiteral("menu_zoom2"))->trigger();
        f->ShowCoords(0, 96, 61);
        f->ShowCoords(1, 0, 0);
        QCoreApplication::processEvents();
        const QImage shot = f->grab().toImage();
        QCOMPARE(shot.size(), f->size());
        // The picture shows the sprite's white pixels somewhere inside the window.
        const QImage picture = w->picImage()->grab().toImage();
        int ink = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                ink += picture.pixelColor(x, y) != picture.pixelColor(0, 0);
        QVERIFY(ink > 500);
        const QByteArray out = qgetenv("VYR_SCREENSHOT");
        if (!out.isEmpty())
            QVERIFY(shot.save(QString::fromLocal8Bit(out)));
    }
};

QTEST_MAIN(tst_screenshot)
#include "tst_screenshot.moc"
