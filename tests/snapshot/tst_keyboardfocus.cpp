// SPDX-License-Identifier: GPL-3.0-or-later
// Where the keyboard focus sits in a snapshot window, and whether the menu shortcuts reach
// their commands from there or stay with a value box the user is editing.

#include "TestEnv.h"

#include "app/Program.h"
#include "editing/ImageTools.h"
#include "editing/ui/frmClip.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QtTest>

namespace {
void mouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A file of set bits, so a cut or a delete shows in the bytes.
frmSnapshot *openInked(TestEnv &env, const QString &name)
{
    frmMain *frame = TestFrame();
    frame->show();
    auto *w = new frmSnapshot(TestFrame());
    if (!w->Launch(env.writeFile(name, QByteArray(64, char(0xFF))), name.toLower()))
        return nullptr;
    return w;
}

// Nets view pixels 0..7 of lines 0 and 1: bytes 16 and 18 at offset 16, width 16. The
// window's own handlers, so the focus stays where the case under test put it.
void netTopLeft(frmSnapshot *w)
{
    UseTool(ToolId::Net);
    w->picImage_MouseDown(1, 0, 0.5, 0.5);
    w->picImage_MouseMove(1, 0, 8.5, 2.5);
    w->picImage_MouseUp(1, 0, 8.5, 2.5);
}
} // namespace

class tst_keyboardfocus : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        frmClip::Instance().Clear();
        UseTool(ToolId::Draw);
    }

    void shortcutsAndFocus_data()
    {
        // focus: where the user left it; key: the shortcut pressed.
        // Expected: bytes 16 and 18, the offset, the Offset box's text, whether the Save As
        // dialog came up and whether the program waits to place a pasted block.
        QTest::addColumn<QByteArray>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("byte16");
        QTest::addColumn<int>("byte18");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("offsetText");
        QTest::addColumn<bool>("saveAsAsked");
        QTest::addColumn<bool>("placing");
        const int ctrl = int(Qt::ControlModifier), none = 0;
        for (const char *focus : {"new window", "picture clicked", "activated again"}) {
            const QByteArray f(focus);
            QTest::newRow(f + ", cut") << f << int(Qt::Key_X) << ctrl << 0x00 << 0x00 << 16 << QString("16") << false << false;
            QTest::newRow(f + ", copy") << f << int(Qt::Key_C) << ctrl << 0xFF << 0xFF << 16 << QString("16") << false << false;
            QTest::newRow(f + ", paste") << f << int(Qt::Key_V) << ctrl << 0xFF << 0xFF << 16 << QString("16") << false << true;
            QTest::newRow(f + ", delete") << f << int(Qt::Key_Delete) << none << 0x00 << 0x00 << 16 << QString("16") << false
                                          << false;
            QTest::newRow(f + ", save as") << f << int(Qt::Key_A) << ctrl << 0xFF << 0xFF << 16 << QString("16") << true
                                           << false;
        }
        // A box the user clicked into keeps the text keys: its whole text is selected.
        const QByteArray box("offset box clicked");
        QTest::newRow("offset box clicked, cut") << box << int(Qt::Key_X) << ctrl << 0xFF << 0xFF << 0 << QString() << false
                                                 << false;
        QTest::newRow("offset box clicked, paste") << box << int(Qt::Key_V) << ctrl << 0xFF << 0xFF << 16 << QString("16")
                                                   << false << false;
        QTest::newRow("offset box clicked, delete") << box << int(Qt::Key_Delete) << none << 0xFF << 0xFF << 0 << QString()
                                                    << false << false;
        // Every other shortcut reaches its command: Ctrl+A is Save as, not select all.
        QTest::newRow("offset box clicked, save as") << box << int(Qt::Key_A) << ctrl << 0xFF << 0xFF << 16
                                                     << QString("16") << true << false;
        QTest::newRow("offset box tabbed into, cut") << QByteArray("offset box tabbed into") << int(Qt::Key_X)
                                                     << ctrl << 0xFF << 0xFF << 0 << QString() << false << false;
    }
    void shortcutsAndFocus()
    {
        QFETCH(QByteArray, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, byte16);
        QFETCH(int, byte18);
        QFETCH(int, offset);
        QFETCH(QString, offsetText);
        QFETCH(bool, saveAsAsked);
        QFETCH(bool, placing);

        TestEnv env;
        frmMain *frame = env.startProgram();
        g_Config.DefaultOffset = 16;
        g_Config.DefaultWidth = 16;
        g_Config.DefaultLines = 4;
        frmSnapshot *w = openInked(env, "Ink.SNA");
        QVERIFY(w);
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        netTopLeft(w);
        if (key == Qt::Key_V) {
            w->Copy(false); // something to paste
            UseTool(ToolId::Net);
        }
        QWidget *expected = w->scrAddr();
        if (focus == "picture clicked") {
            QTest::mouseClick(w->txtValue(1), Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), w->txtValue(1));
            UseTool(ToolId::Pan); // a click that changes nothing else
            mouse(w->picImage(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {40.5, 3.5});
            mouse(w->picImage(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {40.5, 3.5});
            UseTool(ToolId::Net);
            expected = w->picImage();
        } else if (focus == "activated again") {
            frmSnapshot *other = openInked(env, "Other.SNA");
            QVERIFY(other);
            QCOMPARE(QApplication::focusWidget(), other->scrAddr());
            frame->mdiArea()->setActiveSubWindow(w->subWindow());
        } else if (focus == "offset box clicked") {
            QTest::mouseClick(w->txtValue(0), Qt::LeftButton);
            QCoreApplication::processEvents(); // the box selects its text after the click
            expected = w->txtValue(0);
        } else if (focus == "offset box tabbed into") {
            for (int k = 0; k < 20 && QApplication::focusWidget() != w->txtValue(0); ++k)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCoreApplication::processEvents();
            expected = w->txtValue(0);
        }
        QCOMPARE(frame->mdiArea()->activeSubWindow(), w->subWindow());
        QCOMPARE(QApplication::focusWidget(), expected);
        QCOMPARE(w->txtValue(0)->text(), QString("16"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QCOMPARE(int(uchar(w->Document().ByteAt(16))), byte16);
        QCOMPARE(int(uchar(w->Document().ByteAt(18))), byte18);
        QCOMPARE(int(uchar(w->Document().ByteAt(17))), 0xFF);
        QCOMPARE(w->GetOffset(), offset);
        QCOMPARE(w->txtValue(0)->text(), offsetText);
        const bool asked = !env.prompts.dialogs.isEmpty() && env.prompts.dialogs.last().title == "Save snapshot file as...";
        QCOMPARE(asked, saveAsAsked);
        QCOMPARE(CurrentToolId() == ToolId::PastePlacement, placing);
        // Copy and cut leave something to paste, and the paste command says so.
        if (key == Qt::Key_C || key == Qt::Key_X)
            QCOMPARE(frame->Action(Command::Paste)->isEnabled(), expected != w->txtValue(0));
    }

    // Ctrl+Z and Ctrl+Shift+Z in the Offset box take the drawing's history, never the box's text.
    void undoInTheOffsetBoxUndoesTheDrawing()
    {
        TestEnv env;
        frmMain *frame = env.startProgram();
        g_Config.DefaultOffset = 16;
        g_Config.DefaultWidth = 16;
        g_Config.DefaultLines = 4;
        frmSnapshot *w = openInked(env, "Undo.SNA");
        QVERIFY(w);
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        UseTool(ToolId::Draw);
        mouse(w->picImage(), QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {0.5, 0.5});
        mouse(w->picImage(), QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, {0.5, 0.5});
        QCOMPARE(int(uchar(w->Document().ByteAt(16))), 0x7F);
        QLineEdit *box = w->txtValue(0);
        QTest::mouseClick(box, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_6);
        QCOMPARE(box->text(), QString("16"));
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(int(uchar(w->Document().ByteAt(16))), 0xFF);
        QCOMPARE(box->text(), QString("16"));
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(int(uchar(w->Document().ByteAt(16))), 0x7F);
        QCOMPARE(box->text(), QString("16"));
        QCOMPARE(QApplication::focusWidget(), box);
    }

    // The focus frame lies outside the picture: the picture's pixels are the same with and
    // without the focus, and the frame shows around the picture's area.
    void focusFrameLeavesThePictureAlone()
    {
        TestEnv env;
        frmMain *frame = env.startProgram();
        g_Config.DefaultWidth = 16;
        g_Config.DefaultLines = 4;
        frmSnapshot *w = openInked(env, "Frame.SNA");
        QVERIFY(w);
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QCOMPARE(QApplication::focusWidget(), w->scrAddr());
        const QImage unfocused = w->picImage()->grab().toImage();
        const QPoint beside = w->picContainer()->geometry().topLeft() + QPoint(-2, 10);
        const QRgb bareBeside = w->grab().toImage().pixel(beside);
        w->picImage()->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), w->picImage());
        QCoreApplication::processEvents();
        QCOMPARE(w->picImage()->grab().toImage(), unfocused);
        const QRgb highlight = w->picImage()->palette().color(QPalette::Highlight).rgb();
        QVERIFY(bareBeside != highlight);
        QCOMPARE(w->grab().toImage().pixel(beside), highlight);
    }

    void panelsShowTheirTips_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("tip");
        QTest::newRow("path") << 1 << "Full path of snapshot file";
        QTest::newRow("size") << 2 << "Size of snapshot file";
        QTest::newRow("zoom") << 3 << "Current zoom.  Click here to adjust.";
        QTest::newRow("attribute") << 4 << "Current attribute settings.  Click here to adjust.";
    }
    void panelsShowTheirTips()
    {
        QFETCH(int, panel);
        QFETCH(QString, tip);
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = openInked(env, "Tips.SNA");
        QVERIFY(w);
        QLabel *label = w->statusPanel(panel);
        // The point the pointer rests on: right of the swatches on the attribute panel, which
        // the bar cuts at the window's least width.
        const QPoint inside(panel == 4 ? 41 : label->width() / 2, label->height() / 2);
        QCOMPARE(w->sbrSnapshot()->childAt(label->mapTo(w->sbrSnapshot(), inside)), label);
        QHelpEvent help(QEvent::ToolTip, inside, label->mapToGlobal(inside));
        QApplication::sendEvent(label, &help);
        // The path panel's tip holds the whole path too, however much of it the panel shows.
        QCOMPARE(QToolTip::text(), panel == 1 ? tip + "\n" + env.path("Tips.SNA") : tip);
        QToolTip::hideText();
    }

    void zoomPanelStillTakesClicks()
    {
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = openInked(env, "Zoom.SNA");
        QVERIFY(w);
        QTest::mouseClick(w->statusPanel(3), Qt::LeftButton);
        QCOMPARE(w->GetZoom(), int16_t(2));
        QTest::mouseClick(w->statusPanel(3), Qt::RightButton);
        QCOMPARE(w->GetZoom(), int16_t(1));
        QTest::mouseClick(w->statusPanel(1), Qt::LeftButton);
        QTest::mouseClick(w->statusPanel(4), Qt::LeftButton, {}, QPoint(41, 5));
        QCOMPARE(w->GetZoom(), int16_t(1));
        QCOMPARE(w->statusPanel(3)->text(), QString("1x"));
    }
};

QTEST_MAIN(tst_keyboardfocus)
#include "tst_keyboardfocus.moc"
