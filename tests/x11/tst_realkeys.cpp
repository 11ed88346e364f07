// SPDX-License-Identifier: GPL-3.0-or-later
// Real key presses in a real X server with a window manager (run through under-x.sh): the
// menu shortcuts reach their commands whatever has the keyboard inside a document window.

#include "TestEnv.h"

#include "app/OpenFiles.h"
#include "mainframe/frmMain.h"

#include <QApplication>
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
};

QTEST_MAIN(tst_realkeys)
#include "tst_realkeys.moc"
