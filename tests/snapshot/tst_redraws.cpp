// SPDX-License-Identifier: GPL-3.0-or-later
// The snapshot window is a view of its document: one user action redraws the picture once.
#include "SnapshotWindows.h"
#include "TestEnv.h"

#include "app/Program.h"
#include "editing/ImageTools.h"
#include "editing/ui/frmClip.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QtTest>

// Counts how often the snapshot window redraws while a user action is carried out. Each test
// starts the program in a TestEnv, sets the default view before opening a window, and brings that
// window into the state the action needs. It then reads RedrawCount, performs the action through
// the same menus, boxes and mouse events a user would use, and compares the difference. Whatever
// belongs to the preparation therefore has to happen before the first reading. Each test clears
// the document's changed flag at the end.
class tst_redraws : public QObject {
    Q_OBJECT
private slots:
    void oneActionOneRedraw_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("command"); // for "menu": the menu command chosen
        QTest::newRow("screen mode from the menu") << "menu" << int(Command::ModeScreen);
        QTest::newRow("text mode from the menu") << "menu" << int(Command::ModeText);
        QTest::newRow("byte masks from the menu") << "menu" << int(Command::ModeByteMasks);
        QTest::newRow("zoom from the menu") << "menu" << int(Command::Zoom4);
        QTest::newRow("flip from the menu") << "menu" << int(Command::FlipUpsideDown);
        // Actions that are not menu commands carry -1, which the test never turns into a Command.
        QTest::newRow("offset typed") << "type offset" << -1;
        QTest::newRow("width typed") << "type width" << -1;
        QTest::newRow("columns spinner") << "spin columns" << -1;
        QTest::newRow("address bar step") << "address bar" << -1;
        QTest::newRow("zoom panel click") << "zoom panel" << -1;
        QTest::newRow("cut") << "cut" << -1;
        QTest::newRow("delete") << "delete" << -1;
        QTest::newRow("paste drop") << "paste" << -1;
        QTest::newRow("undo") << "undo" << -1;
        QTest::newRow("redo") << "redo" << -1;
    }
    void oneActionOneRedraw()
    {
        QFETCH(QString, action);
        QFETCH(int, command);
        TestEnv env;
        frmMain *f = env.startProgram();
        f->show();
        // The clip window is a single instance shared by all rows, so what an earlier row cut or
        // copied has to go first.
        frmClip::Instance().Clear();
        g_Config.DefaultWidth = 32;
        g_Config.DefaultLines = 16;
        g_Config.DefaultColumns = 2;
        g_Config.DefaultMode = 0;
        g_Config.DefaultOffset = 0;
        frmSnapshot *w = OpenSnapshotWindow(env, "a.raw", CountingBytes(8000));
        QVERIFY(w);
        QWidget *pic = w->picImage();
        // Paste, undo and redo share this start: copy a net of 8 by 4, begin a paste and move it
        // to (20, 9). For "paste" it is left hanging there, since the drop is the action to be
        // counted.
        if (action == "paste" || action == "undo" || action == "redo") {
            w->Document().GetSelection().SetNet(NetShape{0, 0, 8, 4, true});
            w->Copy(false);
            w->Paste();
            SendMouse(pic, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {20, 9});
        }
        // Undo needs a finished paste, so it is dropped here. Redo also needs that paste undone
        // again.
        if (action == "undo" || action == "redo") {
            SendMouse(pic, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {20, 9});
            SendMouse(pic, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {20, 9});
            if (action == "redo")
                w->Undo();
        }

        // Read only after all the preparation, whose own redraws must not count.
        const int before = w->RedrawCount();
        if (action == "menu") {
            f->Action(Command(command))->trigger();
        } else if (action == "type offset") {
            w->txtValue(0)->setFocus();
            // With the old text selected, the one key replaces it, so the box changes once and not
            // once for clearing and once for typing.
            w->txtValue(0)->selectAll();
            QTest::keyClicks(w->txtValue(0), "7");
        } else if (action == "type width") {
            w->txtValue(1)->selectAll();
            QTest::keyClicks(w->txtValue(1), "4");
        } else if (action == "spin columns") {
            w->scrValue(3)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        } else if (action == "address bar") {
            w->scrAddr()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        } else if (action == "zoom panel") {
            QWidget *bar = w->sbrSnapshot();
            // The click goes to the status bar itself, at the centre of its fourth panel, so the
            // bar has to work out which panel was hit.
            const QPoint at = w->statusPanel(3)->geometry().center();
            SendMouse(bar, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
            SendMouse(bar, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
        } else if (action == "cut" || action == "delete") {
            // The net is set after the count was read, so a redraw caused by selecting would be
            // counted along with the cut or delete.
            w->Document().GetSelection().SetNet(NetShape{0, 0, 24, 10, true});
            if (action == "cut")
                w->Copy(true);
            else
                w->Delete();
        } else if (action == "paste") {
            SendMouse(pic, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {20, 9});
            SendMouse(pic, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {20, 9});
        } else if (action == "undo") {
            f->Action(Command::Undo)->trigger();
        } else if (action == "redo") {
            f->Action(Command::Redo)->trigger();
        }
        QCOMPARE(w->RedrawCount() - before, 1);
        // A changed document brings up a question when its window closes, so the flag is cleared
        // before the environment goes away.
        w->Document().SetChanged(false);
    }

    // Each point of a stroke shows at once: one redraw per mouse move that draws.
    void strokeRedrawsEachMove()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        f->show();
        g_Config.DefaultWidth = 32;
        g_Config.DefaultLines = 16;
        g_Config.DefaultMode = 0;
        g_Config.DefaultOffset = 0;
        auto *w = new frmSnapshot(TestFrame());
        // The file is all zeros, so every bit found set later was drawn by the stroke.
        QVERIFY(w->Launch(env.writeFile("a.raw", QByteArray(64, '\0')), "a.raw"));
        UseTool(ToolId::Draw);
        const int before = w->RedrawCount();
        QWidget *pic = w->picImage();
        SendMouse(pic, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {1, 1});
        // In a Qt move event the button that caused it is NoButton, and the held button stands in
        // the second argument. Without LeftButton there, this would be a plain move and not a
        // stroke.
        for (int x = 2; x < 6; ++x)
            SendMouse(pic, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {double(x), 1});
        SendMouse(pic, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {5, 1});
        // The press draws pixel 1 and the four moves draw pixels 2 to 5, one redraw each. The
        // release at the last point adds none.
        QCOMPARE(w->RedrawCount() - before, 5);
        QCOMPARE(int(w->Document().ByteAt(4)), 0x7C); // line 1, pixels 1 to 5
        w->Document().SetChanged(false);
    }
};

// The tests use real widgets, so this main creates a QApplication first.
QTEST_MAIN(tst_redraws)
#include "tst_redraws.moc"
