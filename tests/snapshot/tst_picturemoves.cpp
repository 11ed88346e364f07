// SPDX-License-Identifier: GPL-3.0-or-later
// The wheel and the keys over a real snapshot window: they go through the value boxes and the
// zoom, so the boxes follow and the limits and messages are theirs; the focus frame; menu
// shortcuts from the picture and from a value box; the grid on screen and never in exports.

#include "TestEnv.h"

#include "app/ExtraSettings.h"
#include "app/Program.h"
#include "editing/ImageTools.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

namespace {
void wheel(QWidget *w, QPoint at, int delta, Qt::KeyboardModifiers mods, bool sideways = false)
{
    QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), sideways ? QPoint(delta, 0) : QPoint(0, delta),
                  Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// A 4096-byte file at offset 256, 64 pixels wide (8 bytes a line), 16 lines unless told.
frmSnapshot *open(TestEnv &env, const QString &name = QStringLiteral("Moves.SNA"), int length = 4096, int width = 64,
                  int lines = 16)
{
    g_Config.DefaultOffset = 256;
    g_Config.DefaultWidth = int16_t(width);
    g_Config.DefaultLines = int16_t(lines);
    frmMain *frame = TestFrame();
    frame->show();
    auto *w = new frmSnapshot(TestFrame());
    if (!w->Launch(env.writeFile(name, CountingBytes(length)), name.toLower()))
        return nullptr;
    // Keys and shortcuts go to the active window only.
    frame->activateWindow();
    if (!QTest::qWaitForWindowActive(frame))
        return nullptr;
    return w;
}

void clickPicture(frmSnapshot *w)
{
    UseTool(ToolId::Pan); // a click that changes nothing else
    QTest::mouseClick(w->picImage(), Qt::LeftButton, {}, QPoint(3, 3));
    UseTool(ToolId::Draw);
}
} // namespace

class tst_picturemoves : public QObject {
    Q_OBJECT
private slots:
    void init() { UseTool(ToolId::Draw); }

    // Events as the user makes them, against the view fields and the boxes.
    void eventsMoveTheView_data()
    {
        // input: "wheel" (delta) or "key" (key code); start: offset, width, zoom.
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("startOffset");
        QTest::addColumn<int>("startWidth");
        QTest::addColumn<int>("startZoom");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("zoom");
        const int none = 0, ctrl = int(Qt::ControlModifier), shift = int(Qt::ShiftModifier), alt = int(Qt::AltModifier);
        QTest::newRow("wheel towards the user") << "wheel" << -120 << none << 256 << 64 << 1 << 264 << 64 << 1;
        QTest::newRow("wheel away") << "wheel" << 120 << none << 256 << 64 << 1 << 248 << 64 << 1;
        QTest::newRow("wheel at the start") << "wheel" << 120 << none << 0 << 64 << 1 << 0 << 64 << 1;
        QTest::newRow("wheel at the end") << "wheel" << -120 << none << 4095 << 64 << 1 << 4095 << 64 << 1;
        QTest::newRow("half a notch does nothing") << "wheel" << -60 << none << 256 << 64 << 1 << 256 << 64 << 1;
        QTest::newRow("shift+wheel: a byte") << "wheel" << -120 << shift << 256 << 64 << 1 << 257 << 64 << 1;
        QTest::newRow("ctrl+wheel: zoom in") << "wheel" << 120 << ctrl << 256 << 64 << 1 << 256 << 64 << 2;
        QTest::newRow("ctrl+wheel at 16") << "wheel" << 120 << ctrl << 256 << 64 << 5 << 256 << 64 << 5;
        QTest::newRow("ctrl+wheel out at 1") << "wheel" << -120 << ctrl << 256 << 64 << 1 << 256 << 64 << 1;
        QTest::newRow("alt+wheel: wider") << "wheel" << 120 << alt << 256 << 64 << 1 << 256 << 72 << 1;
        QTest::newRow("alt+wheel turned sideways") << "wheel" << -1 << alt << 256 << 64 << 1 << 256 << 56 << 1;
        QTest::newRow("alt+wheel at 256") << "wheel" << 120 << alt << 256 << 256 << 1 << 256 << 256 << 1;
        QTest::newRow("alt+wheel at 8") << "wheel" << -120 << alt << 256 << 8 << 1 << 256 << 8 << 1;
        QTest::newRow("right") << "key" << int(Qt::Key_Right) << none << 256 << 64 << 1 << 257 << 64 << 1;
        QTest::newRow("left at the start") << "key" << int(Qt::Key_Left) << none << 0 << 64 << 1 << 0 << 64 << 1;
        QTest::newRow("down") << "key" << int(Qt::Key_Down) << none << 256 << 64 << 1 << 264 << 64 << 1;
        QTest::newRow("up") << "key" << int(Qt::Key_Up) << none << 256 << 64 << 1 << 248 << 64 << 1;
        QTest::newRow("page down") << "key" << int(Qt::Key_PageDown) << none << 256 << 64 << 1 << 384 << 64 << 1;
        QTest::newRow("page up") << "key" << int(Qt::Key_PageUp) << none << 256 << 64 << 1 << 128 << 64 << 1;
        QTest::newRow("home") << "key" << int(Qt::Key_Home) << none << 256 << 64 << 1 << 0 << 64 << 1;
        QTest::newRow("end") << "key" << int(Qt::Key_End) << none << 256 << 64 << 1 << 4096 - 128 << 64 << 1;
        QTest::newRow("ctrl+right") << "key" << int(Qt::Key_Right) << ctrl << 256 << 64 << 1 << 256 << 72 << 1;
        QTest::newRow("ctrl+left") << "key" << int(Qt::Key_Left) << ctrl << 256 << 64 << 1 << 256 << 56 << 1;
        QTest::newRow("plus") << "key" << int(Qt::Key_Plus) << none << 256 << 64 << 2 << 256 << 64 << 3;
        QTest::newRow("minus") << "key" << int(Qt::Key_Minus) << none << 256 << 64 << 2 << 256 << 64 << 1;
    }
    void eventsMoveTheView()
    {
        QFETCH(QString, input);
        QFETCH(int, code);
        QFETCH(int, modifiers);
        QFETCH(int, startOffset);
        QFETCH(int, startWidth);
        QFETCH(int, startZoom);
        QFETCH(int, offset);
        QFETCH(int, width);
        QFETCH(int, zoom);
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = open(env);
        QVERIFY(w);
        w->txtValue(0)->setText(QString::number(startOffset));
        w->txtValue(1)->setText(QString::number(startWidth));
        QVERIFY(w->SetZoom(int16_t(startZoom)));
        const int redraws = w->RedrawCount();
        if (input == "wheel") {
            wheel(w->picImage(), QPoint(2, 2), code, Qt::KeyboardModifiers(modifiers), code == -1);
            if (code == -1) // the sideways turn of a whole notch
                wheel(w->picImage(), QPoint(2, 2), -119, Qt::KeyboardModifiers(modifiers), true);
        } else {
            clickPicture(w);
            QCOMPARE(QApplication::focusWidget(), w->picImage());
            QTest::keyClick(w->picImage(), Qt::Key(code), Qt::KeyboardModifiers(modifiers));
        }
        QCOMPARE(int(w->GetOffset()), offset);
        QCOMPARE(int(w->GetWidth()), width);
        QCOMPARE(int(w->GetZoom()), zoom);
        QCOMPARE(w->txtValue(0)->text(), QString::number(offset));
        QCOMPARE(w->txtValue(1)->text(), QString::number(width));
        QCOMPARE(w->statusPanel(3)->text(), QString::number(1 << (zoom - 1)) + "x");
        QCOMPARE(w->picImage()->size(), ZoomedPictureSize(w->Document().View()));
        // One render for a move, none for a move that changed nothing.
        const bool moved = offset != startOffset || width != startWidth || zoom != startZoom;
        QCOMPARE(w->RedrawCount() - redraws, moved ? 1 : 0);
        QVERIFY2(env.prompts.asked.isEmpty(), qPrintable(env.prompts.lastText()));
    }

    // The zoom's own limit: a picture past 32767 pixels is refused with its message.
    void zoomKeepsTheLargestPictureRule()
    {
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = open(env);
        QVERIFY(w);
        w->txtValue(1)->setText("2100"); // 2100 x 16 = 33600 pixels across at zoom 16
        QVERIFY(w->SetZoom(4));
        wheel(w->picImage(), QPoint(1, 1), 120, Qt::ControlModifier);
        QCOMPARE(int(w->GetZoom()), 4);
        QCOMPARE(env.prompts.asked.size(), 1);
        QCOMPARE(env.prompts.lastTitle(), QString("Snapshot"));
        QCOMPARE(env.prompts.lastText(), Navigation::PictureTooLargeMessage());
        QCOMPARE(w->picImage()->pos(), QPoint(0, 0)); // not moved for a zoom not applied
    }

    // Modes that fix the width leave it alone.
    void widthKeysInScreenMode()
    {
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = open(env, "Screen.SNA", 6912);
        QVERIFY(w);
        w->SetMode(1, 1);
        const int16_t before = w->GetWidth();
        wheel(w->picImage(), QPoint(1, 1), 120, Qt::AltModifier);
        clickPicture(w);
        QTest::keyClick(w->picImage(), Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(w->GetWidth(), before);
    }

    // Ctrl+wheel keeps the picture point under the pointer where it was (a picture larger
    // than its area, so it can move).
    void zoomKeepsThePointUnderThePointer()
    {
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = open(env, "Moves.SNA", 4096, 512, 384);
        QVERIFY(w);
        const QPoint pointer(37, 11); // picture pixel (37, 11) at 1:1
        wheel(w->picImage(), pointer, 120, Qt::ControlModifier);
        QCOMPARE(int(w->GetZoom()), 2);
        const QPoint inPicture = w->picImage()->mapFrom(w->picContainer(), pointer);
        QCOMPARE(inPicture / 2, QPoint(37, 11));
        // Twice more, at the point where the pointer now rests over the picture.
        wheel(w->picImage(), inPicture, 120, Qt::ControlModifier);
        QCOMPARE(w->picImage()->mapFrom(w->picContainer(), pointer) / 4, QPoint(37, 11));
        // And back out to where it began.
        wheel(w->picContainer(), pointer, -240, Qt::ControlModifier);
        QCOMPARE(int(w->GetZoom()), 1);
        QCOMPARE(w->picImage()->pos(), QPoint(0, 0));
    }

    // After any zoom the picture covers its area as far as it can: no empty space at the
    // bottom or right while picture remains beyond the top or left.
    void zoomLeavesThePictureCoveringItsArea_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("wheel in twice, out once at the lower right") << "wheel";
        QTest::newRow("menu zoom out after panning to the corner") << "menu";
        QTest::newRow("minus key after panning to the corner") << "key";
    }
    void zoomLeavesThePictureCoveringItsArea()
    {
        QFETCH(QString, how);
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = open(env, "Screen.SNA", 6912, 256, 192);
        QVERIFY(w);
        QWidget *box = w->picContainer();
        const QPoint corner(box->width() - 6, box->height() - 6);
        if (how == "wheel") {
            wheel(box, corner, 120, Qt::ControlModifier);
            wheel(box, corner, 120, Qt::ControlModifier);
            QCOMPARE(int(w->GetZoom()), 3);
            wheel(box, corner, -120, Qt::ControlModifier);
            QCOMPARE(int(w->GetZoom()), 2);
        } else {
            QVERIFY(w->SetZoom(3));
            w->SetPosition(-30000, -30000); // as far right and down as it goes
            if (how == "menu") {
                TestFrame()->Action(ZoomCommand(2))->trigger();
            } else {
                clickPicture(w);
                QTest::keyClick(w->picImage(), Qt::Key_Minus);
            }
            QCOMPARE(int(w->GetZoom()), 2);
        }
        const QRect picture = w->picImage()->geometry();
        QVERIFY2(picture.left() <= 0 && picture.top() <= 0, qPrintable(QString("%1,%2").arg(picture.left()).arg(picture.top())));
        QVERIFY2(picture.right() >= box->width() - 1 && picture.bottom() >= box->height() - 1,
                 qPrintable(QString("%1,%2").arg(picture.right()).arg(picture.bottom())));
    }

    // A storm of wheel events with every modifier leaves a view the boxes and the picture agree on.
    void wheelStorm()
    {
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = open(env, "Storm.SNA", 3000);
        QVERIFY(w);
        w->txtValue(1)->setText("16");
        w->txtValue(2)->setText("4");
        QRandomGenerator random(22);
        const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
                                              Qt::ControlModifier | Qt::AltModifier};
        for (int i = 0; i < 10000; ++i) {
            const int delta = int(random.bounded(-400, 401));
            const QPoint at(int(random.bounded(-5, 300)), int(random.bounded(-5, 200)));
            wheel(w->picContainer(), at, delta, mods[random.bounded(5)], random.bounded(8) == 0);
        }
        const SnapshotDocument &d = w->Document();
        QVERIFY(d.GetOffset() >= 0 && d.GetOffset() < 3000);
        QVERIFY(d.GetWidth() >= 8 && d.GetWidth() <= 256);
        QVERIFY(d.GetZoom() >= 1 && d.GetZoom() <= 5);
        QCOMPARE(w->txtValue(0)->text(), QString::number(d.GetOffset()));
        QCOMPARE(w->txtValue(1)->text(), QString::number(d.GetWidth()));
        QCOMPARE(w->picImage()->size(), ZoomedPictureSize(d.View()));
        QCOMPARE(w->picImage()->image().size(), PictureSize(d.View()));
        QVERIFY(w->picImage()->x() <= 0 && w->picImage()->y() <= 0);
        QVERIFY2(env.prompts.asked.isEmpty(), qPrintable(env.prompts.lastText()));
    }

    // Clicking the picture gives it the focus and a frame around it; leaving takes the frame away.
    void focusFrame()
    {
        TestEnv env;
        frmMain *frame = env.startProgram();
        frmSnapshot *w = open(env);
        QVERIFY(w);
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        const QImage before = w->picImage()->grab().toImage();
        clickPicture(w);
        QCOMPARE(QApplication::focusWidget(), w->picImage());
        // The frame lies just outside the picture's area, on the window.
        QCOMPARE(w->picImage()->grab().toImage(), before);
        const QRect box = w->picContainer()->geometry();
        const QColor highlight = w->picImage()->palette().color(QPalette::Highlight);
        const auto marked = [&] {
            const QImage window = w->grab().toImage();
            int n = 0;
            for (int x = box.left(); x <= box.right(); ++x)
                n += QColor(window.pixel(x, box.top() - 2)) == highlight;
            return n;
        };
        QCOMPARE(marked(), box.width());
        QTest::mouseClick(w->txtValue(1), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w->txtValue(1));
        QCOMPARE(marked(), 0);
        QCOMPARE(w->picImage()->grab().toImage(), before);
    }

    // Menu shortcuts reach their commands from the picture and from a value box; the box
    // keeps its own keys (the caret keys, and the text keys tested with the focus rules).
    void shortcutsWhateverHasTheFocus_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("gridAfter");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("zoom");
        const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("picture, grid") << "picture" << int(Qt::Key_G) << ctrlShift << true << 256 << 1;
        QTest::newRow("offset box, grid") << "offset box" << int(Qt::Key_G) << ctrlShift << true << 256 << 1;
        QTest::newRow("address bar, grid") << "address bar" << int(Qt::Key_G) << ctrlShift << true << 256 << 1;
        QTest::newRow("picture, right") << "picture" << int(Qt::Key_Right) << 0 << false << 257 << 1;
        QTest::newRow("offset box, right moves the caret") << "offset box" << int(Qt::Key_Right) << 0 << false << 256 << 1;
        QTest::newRow("offset box, end moves the caret") << "offset box" << int(Qt::Key_End) << 0 << false << 256 << 1;
        QTest::newRow("picture, plus") << "picture" << int(Qt::Key_Plus) << 0 << false << 256 << 2;
    }
    void shortcutsWhateverHasTheFocus()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, gridAfter);
        QFETCH(int, offset);
        QFETCH(int, zoom);
        TestEnv env;
        frmMain *frame = env.startProgram();
        frmSnapshot *w = open(env);
        QVERIFY(w);
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        if (focus == "picture") {
            clickPicture(w);
            QCOMPARE(QApplication::focusWidget(), w->picImage());
        } else if (focus == "offset box") {
            QTest::mouseClick(w->txtValue(0), Qt::LeftButton);
            QCoreApplication::processEvents();
            QCOMPARE(QApplication::focusWidget(), w->txtValue(0));
        } else {
            QCOMPARE(QApplication::focusWidget(), w->scrAddr());
        }
        QVERIFY(!g_Settings.grid);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(g_Settings.grid, gridAfter);
        QCOMPARE(frame->Action(Command::Grid)->isChecked(), gridAfter);
        QCOMPARE(w->picImage()->gridShown(), gridAfter);
        QCOMPARE(int(w->GetOffset()), offset);
        QCOMPARE(int(w->GetZoom()), zoom);
        QCOMPARE(w->txtValue(0)->text(), QString::number(offset));
    }

    // The grid shows on screen at zoom 4 and above, on the picture's pixel edges, and never
    // reaches an export.
    void gridOnScreenOnly()
    {
        TestEnv env;
        frmMain *frame = env.startProgram();
        frmSnapshot *w = open(env);
        QVERIFY(w);
        QVERIFY(w->SetZoom(3)); // 4x
        const QString plainBmp = env.path("plain.bmp"), gridBmp = env.path("grid.bmp");
        const QString plainRaw = env.path("plain.raw"), gridRaw = env.path("grid.raw");
        env.prompts.files.enqueue(plainBmp);
        w->ExportViewToBMP();
        env.prompts.files.enqueue(plainRaw);
        w->ExportViewToRaw();
        const QImage without = w->picImage()->grab().toImage();

        frame->Action(Command::Grid)->trigger();
        QVERIFY(frame->Action(Command::Grid)->isChecked());
        const QImage with = w->picImage()->grab().toImage();
        env.prompts.files.enqueue(gridBmp);
        w->ExportViewToBMP();
        env.prompts.files.enqueue(gridRaw);
        w->ExportViewToRaw();
        QVERIFY2(env.prompts.asked.isEmpty(), qPrintable(env.prompts.lastText()));
        QCOMPARE(env.readFile("grid.bmp"), env.readFile("plain.bmp"));
        QCOMPARE(env.readFile("grid.raw"), env.readFile("plain.raw"));
        QVERIFY(!env.readFile("grid.bmp").isEmpty());

        // A weak line at x = 4, a strong one at x = 32, none inside a pixel.
        const int y = 2;
        QVERIFY(with.pixel(4, y) != without.pixel(4, y));
        QVERIFY(with.pixel(32, y) != without.pixel(32, y));
        QVERIFY(with.pixel(32, y) != with.pixel(4, y));
        QCOMPARE(with.pixel(5, y), without.pixel(5, y));
        QCOMPARE(with.pixel(33, y), without.pixel(33, y));
        // Where two strong lines cross, the pixel is marked like the rest of either line.
        QCOMPARE(with.pixel(32, 32), with.pixel(32, 33));
        QVERIFY(with.pixel(32, 32) != without.pixel(32, 32) || without.pixel(32, 32) != without.pixel(32, 33));

        // Below zoom 4 there is none, on or off.
        QVERIFY(w->SetZoom(2));
        const QImage atTwo = w->picImage()->grab().toImage();
        frame->Action(Command::Grid)->trigger();
        QCOMPARE(w->picImage()->grab().toImage(), atTwo);
        QVERIFY(!frame->Action(Command::Grid)->isChecked());
        QCOMPARE(w->picImage()->grab().toImage(), atTwo);
    }
};

QTEST_MAIN(tst_picturemoves)
#include "tst_picturemoves.moc"
