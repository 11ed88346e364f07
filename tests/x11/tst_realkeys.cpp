// SPDX-License-Identifier: GPL-3.0-or-later
// Real key presses in a real X server with a window manager (run through under-x.sh): the
// menu shortcuts reach their commands whatever has the keyboard inside a document window.

#include "TestEnv.h"

#include "app/OpenFiles.h"
#include "app/Program.h"
#include "mainframe/frmMain.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QtTest>

namespace {
// Presses keys as a user would: through the X server, into whatever window has the focus.
bool PressKeys(const QString &keys)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}
} // namespace

class tst_realkeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs a real X server: run through tests/x11/under-x.sh");
    }

    void frameKeysWithAWindowOpen_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("Ctrl+W opens an animation") << "ctrl+w" << "Open animation file...";
        QTest::newRow("Ctrl+Shift+O opens a memory image") << "ctrl+shift+o" << "Open memory image...";
    }
    void frameKeysWithAWindowOpen()
    {
        QFETCH(QString, keys);
        QFETCH(QString, dialog);
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->show();
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        OpenSnapshot(env.writeFile("game.sna", CountingBytes(6912)));
        QVERIFY(frame->mdiArea()->activeSubWindow());
        QTest::qWait(100);
        QVERIFY(PressKeys(keys));
        QTRY_VERIFY_WITH_TIMEOUT(!env.prompts.dialogs.isEmpty(), 5000);
        QCOMPARE(env.prompts.dialogs.last().title, dialog);
    }

    // Ctrl+Z in the Offset box undoes the drawing, even after typing there.
    void undoFromTheOffsetBox()
    {
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->show();
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        g_Config.DefaultOffset = 0;
        g_Config.DefaultWidth = 16;
        g_Config.DefaultLines = 4;
        OpenSnapshot(env.writeFile("undo.sna", QByteArray(64, char(0xFF))));
        auto *w = qobject_cast<frmSnapshot *>(frame->ActiveDocument());
        QVERIFY(w);
        // The right button clears a pixel with the Draw tool: one step of the history.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(0.5, 0.5), w->picImage()->mapToGlobal(QPointF(0.5, 0.5)), Qt::RightButton,
                          type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w->picImage(), &e);
        }
        QCOMPARE(int(uchar(w->Document().ByteAt(0))), 0x7F);
        QLineEdit *box = w->txtValue(0);
        box->activateWindow();
        box->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), box, 5000);
        QVERIFY(PressKeys(QStringLiteral("End")));
        QVERIFY(PressKeys(QStringLiteral("BackSpace")));
        QVERIFY(PressKeys(QStringLiteral("0")));
        QTRY_COMPARE_WITH_TIMEOUT(box->text(), QString("0"), 5000);
        QVERIFY(PressKeys(QStringLiteral("ctrl+z")));
        QTRY_COMPARE_WITH_TIMEOUT(int(uchar(w->Document().ByteAt(0))), 0xFF, 5000);
        QCOMPARE(box->text(), QString("0"));
    }
};

QTEST_MAIN(tst_realkeys)
#include "tst_realkeys.moc"
