// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DisplayCheck.h"

#include <QFileInfo>
#include <QProcess>
#include <QtTest>

// Checks the refusal given when there is no display, first by calling MissingDisplayMessage and
// then by running the built program. The function gets the variables and arguments as parameters,
// so its rows do not depend on the environment of the test run.
class tst_displaycheck : public QObject {
    Q_OBJECT
private slots:
    void message_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("refused");
        const QStringList plain{"vyrograph"};
        QTest::newRow("nothing set") << "" << "" << "" << plain << true;
        // A file name among the arguments does not count as a choice of platform.
        QTest::newRow("nothing set, a file named") << "" << "" << "" << QStringList{"vyrograph", "game.sna"} << true;
        QTest::newRow("X display") << ":0" << "" << "" << plain << false;
        QTest::newRow("Wayland") << "" << "wayland-0" << "" << plain << false;
        QTest::newRow("QT_QPA_PLATFORM") << "" << "" << "offscreen" << plain << false;
        QTest::newRow("-platform") << "" << "" << "" << QStringList{"vyrograph", "-platform", "offscreen"} << false;
        QTest::newRow("-platform=") << "" << "" << "" << QStringList{"vyrograph", "-platform=vnc"} << false;
    }
    void message()
    {
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(QString, platform);
        QFETCH(QStringList, arguments);
        QFETCH(bool, refused);
        const QString m = MissingDisplayMessage(display, wayland, platform, arguments);
        // An empty message means the start may go on.
        QCOMPARE(!m.isEmpty(), refused);
        if (refused) {
            // One line that names the cause and both ways out.
            QVERIFY(!m.contains(QLatin1Char('\n')));
            QVERIFY(m.contains(QLatin1String("DISPLAY nor WAYLAND_DISPLAY")));
            QVERIFY(m.contains(QLatin1String("desktop session")));
            QVERIFY(m.contains(QLatin1String("xvfb-run ./run.sh")));
        }
    }

    // The program itself says it before Qt tries a platform plugin.
    void programSaysSo()
    {
        const QString exe = QStringLiteral(VYR_BINARY_DIR "/vyrograph");
        if (!QFileInfo(exe).isExecutable())
            QSKIP("vyrograph is not built");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removed from the child's environment only. One left set would count as a display or
        // platform, and the program would go past the check.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        p.setProcessEnvironment(env);
        p.start(exe, {QStringLiteral("DEVELOP")});
        // A program that got past the check and stayed open would still be running after 30
        // seconds and fail here.
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        // The whole of standard error must be the message and one line end, so extra output from
        // Qt's plugin loading would fail the comparison too.
        QCOMPARE(err, MissingDisplayMessage({}, {}, {}, {}) + QLatin1Char('\n'));
    }
};

QTEST_GUILESS_MAIN(tst_displaycheck)
#include "tst_displaycheck.moc"
