// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestEnv.h"

#include "app/Program.h"
#include "mainframe/Startup.h"
#include "mainframe/frmMain.h"

#include <QtTest>

// Checks the program's startup path: the wait behind the splash screen, and the state of the main
// window once it has been built. The wait test swaps in a fake clock through SetMonotonicClock,
// which is shared by the whole process, so cleanup() resets it after each run. The window tests
// each make their own TestEnv and take the frame from startProgram(), so no window state passes
// from one to the next.
class tst_startup : public QObject {
    Q_OBJECT
private slots:
    // The clock set by splashWait captures that method's locals by reference, so it must not stay
    // installed after the method returns, even when a failed QCOMPARE returns early.
    void cleanup() { SetMonotonicClock({}); }

    // Each call of the fake clock moves time on by `step` ms from `now`.
    void splashWait_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<qint64>("step");
        QTest::addColumn<int>("rounds");
        // The wait ends at 1000 + 3000 = 4000. Readings 1500 to 3900 are the 25 below it, and the
        // next one ends the loop, so the count also fixes one clock reading per round.
        QTest::newRow("fast initialise: waits out 3 s") << qint64(1000) << qint64(1500) << qint64(100) << 25;
        QTest::newRow("slow initialise: no wait") << qint64(1000) << qint64(6000) << qint64(100) << 0;
        QTest::newRow("exactly 3 s: no wait") << qint64(0) << qint64(3000) << qint64(100) << 0;
        // Six readings, 86399000 to 86401500, lie below 86402000. The clock runs on past 86400000,
        // the milliseconds in a day, without wrapping.
        QTest::newRow("across midnight") << qint64(86399000) << qint64(86399000) << qint64(500) << 6;
    }
    void splashWait()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, now);
        QFETCH(qint64, step);
        QFETCH(int, rounds);
        qint64 t = now;
        SetMonotonicClock([&] { const qint64 v = t; t += step; return v; });
        int processed = 0;
        WaitForSplash(start, [&] { ++processed; });
        QCOMPARE(processed, rounds);
    }

    void initialiseBuildsTheFrame()
    {
        TestEnv env;
        frmMain *frame = env.startProgram();
        QVERIFY(frame);
        QCOMPARE(frame->windowTitle(), QString("Vyrograph"));
        QCOMPARE(AppVersion, QString("2.00      "));
        QCOMPARE(int(CurrentToolId()), 2);
        QCOMPARE(BitMask[7], int16_t(128));
        QCOMPARE(frame->statusPanel(1)->text(), QString()); // no window to name yet
        QCOMPARE(frame->lblCoords(0)->text(), QString("0,0"));
        QCOMPARE(frame->lblCoords(1)->text(), QString("0,0"));
        QVERIFY(!frame->isVisible()); // loaded, not shown
    }

    void coordinateDisplayStaysAtTheRight_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 900;
        QTest::newRow("narrow") << 150; // no room beside the buttons: behind the extension
    }
    void coordinateDisplayStaysAtTheRight()
    {
        QFETCH(int, width);
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->show();
        // Lifts the frame's own minimum, which could otherwise keep it wider than the 150 asked
        // for.
        frame->setMinimumSize(0, 0);
        frame->resize(width, 400);
        QCoreApplication::processEvents();
        if (width < Px(2715))
            QVERIFY(!frame->picCoords()->isVisible());
        else
            QCOMPARE(frame->picCoords()->x(), frame->width() - Px(2715));
    }

    void showCoordsFormatsPlainNumbers()
    {
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->ShowCoords(0, 12, 7);
        frame->ShowCoords(1, -5, 2);
        QCOMPARE(frame->lblCoords(0)->text(), QString("12,7"));
        QCOMPARE(frame->lblCoords(1)->text(), QString("-5,2"));
    }

    void notAvailableYet()
    {
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->NotAvailableYet();
        QCOMPARE(env.prompts.lastText(), QString("Sorry, this option is not available yet."));
        QCOMPARE(env.prompts.lastTitle(), QString("VYR V2.00"));
        QCOMPARE(env.prompts.asked.last().icon, Prompter::Icon::Information);
    }
};

QTEST_MAIN(tst_startup)
#include "tst_startup.moc"
