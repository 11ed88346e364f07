// SPDX-License-Identifier: GPL-3.0-or-later
// vyrograph-export starts without Qt Gui: its shared-library list names no Qt library but
// Qt Core (each one loaded costs start-up time on every file of a shell loop), no libspectrum,
// which only --memory opens, and no libarchive, which only an archive opens.
#include <QProcess>
#include <QtTest>

class tst_linkage : public QObject {
    Q_OBJECT
private slots:
    void linksNoQtGui()
    {
        const QString exe = qEnvironmentVariable("VYR_EXPORT_EXE");
        QVERIFY2(QFileInfo(exe).isExecutable(), "VYR_EXPORT_EXE not set");
        QProcess p;
        p.start(QStringLiteral("readelf"), {QStringLiteral("-d"), exe});
        if (!p.waitForStarted(10000))
            QSKIP("readelf is not installed");
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QStringList needed;
        for (const QString &line : QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n'))
            if (line.contains("(NEEDED)"))
                needed << line.section('[', 1).section(']', 0, 0);
        QVERIFY2(needed.contains("libc.so.6"), qPrintable(needed.join(' ')));
        for (const QString &lib : needed)
            QVERIFY2((!lib.startsWith("libQt6") || lib == "libQt6Core.so.6") && !lib.startsWith("libspectrum") &&
                         !lib.startsWith("libarchive"),
                     qPrintable(lib));
    }
};

QTEST_MAIN(tst_linkage)
#include "tst_linkage.moc"
