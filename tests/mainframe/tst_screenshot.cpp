// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestEnv.h"

#include "app/Program.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QtTest>

namespace {
const int FontOffset = 27 + 0x3D00; // where a 48K snapshot holds the character set of the ROM copy

// A 48K snapshot whose memory holds a character set, as games keep theirs: 96 characters
// from the space to the last, 8 bytes each, top line first. The glyphs are drawn here
// from a monospaced font at 8 x 8 pixels, with strokes as thick as a television needs.
QByteArray Fixture()
{
    QByteArray bytes(27 + 49152, 0);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(9);
    font.setStyleStrategy(QFont::NoAntialias);
    for (int c = 0; c < 96; ++c) {
        QImage cell(8, 8, QImage::Format_RGB32);
        cell.fill(Qt::black);
        QPainter p(&cell);
        p.setFont(font);
        p.setPen(Qt::white);
        const QString glyph(QChar(32 + c));
        // Capitals from line 1 to 6 on a baseline at line 7, descenders in line 7.
        p.drawText(QPoint((7 - QFontMetrics(font).horizontalAdvance(glyph)) / 2, 7), glyph);
        p.end();
        for (int y = 0; y < 8; ++y) {
            uchar row = 0;
            for (int x = 0; x < 8; ++x)
                if (qGray(cell.pixel(x, y)) > 128)
                    row |= uchar(0x80 >> x);
            bytes[FontOffset + c * 8 + y] = char(row | ((row >> 1) & ~(row << 1))); // strokes two pixels wide, gaps kept
        }
    }
    return bytes;
}

void Type(QLineEdit *box, const QString &keys)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, keys);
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
        f->resize(800, 400);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        // Opened by a relative name, so the status bar shows no temporary folder.
        env.writeFile(QStringLiteral("games/zorbit.sna"), Fixture());
        const QString previous = QDir::currentPath();
        QDir::setCurrent(env.dir());
        env.prompts.files.enqueue(QStringLiteral("games/zorbit.sna"));
        f->menu_open_Click();
        QCoreApplication::processEvents();
        QDir::setCurrent(previous);
        auto *w = qobject_cast<frmSnapshot *>(f->ActiveDocument());
        QVERIFY(w);
        if (QMdiSubWindow *sub = w->subWindow())
            sub->setGeometry(12, 10, 720, 290);
        // The character set in Text mode: 16 characters a row, 6 rows.
        Type(w->txtValue(0), QString::number(FontOffset));
        Type(w->txtValue(1), QStringLiteral("128"));
        Type(w->txtValue(2), QStringLiteral("48"));
        f->Action(Command::ModeText)->trigger();
        f->Action(Command::Zoom4)->trigger();
        QCOMPARE(w->GetOffset(), FontOffset);
        QCOMPARE(w->GetWidth(), int16_t(128));
        QCOMPARE(w->GetLines(), int16_t(48));
        QCOMPARE(w->statusPanel(1)->text(), QStringLiteral("games/zorbit.sna"));
        w->picImage()->setFocus();
        f->ShowCoords(0, 40, 13);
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
