// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ConfigFile.h"
#include "app/ConfigRecord.h"
#include "app/ProgramFolders.h"
#include "app/Program.h"
#include "help/HelpPrompt.h"
#include "help/HelpTextIndex.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
void WriteText(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

// An install tree in a temporary folder: <root>/bin is the program's folder,
// <root>/share/vyrograph the data folder, <root>/home/.config the user's.
class tst_programfolders : public QObject {
    Q_OBJECT
    // A new tree for every row: the help reader remembers a file it has read by its path.
    std::unique_ptr<QTemporaryDir> m_root;
    QString bin() const { return m_root->filePath(QStringLiteral("bin")); }
    QString share() const { return m_root->filePath(QStringLiteral("share/vyrograph")); }
    QString userConfig() const
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
            .filePath(QStringLiteral("VYR.CFG"));
    }

private slots:
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        QVERIFY(QDir().mkpath(bin()));
        qputenv("XDG_CONFIG_HOME", m_root->filePath(QStringLiteral("home/.config")).toLocal8Bit());
        SetProgramDir(bin());
        // Each row a second after the last, so the help file is looked at afresh.
        static qint64 now = 0;
        now += HelpFileCache::CheckIntervalMs;
        SetMonotonicClock([] { return now; });
    }
    void cleanup()
    {
        SetProgramDir(QString());
        SetMonotonicClock({});
    }

    void layout_data()
    {
        QTest::addColumn<QString>("besideProgram"); // help file name beside the program, or none
        QTest::addColumn<QString>("inShare");       // help file name in the data folder, or none
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("helpDir");       // "bin" or "share"
        QTest::newRow("build folder") << "VYRHELP.DAT" << "" << false << "bin";
        QTest::newRow("installed") << "" << "VYRHELP.DAT" << true << "share";
        QTest::newRow("installed, lower-case name") << "" << "vyrhelp.dat" << true << "share";
        QTest::newRow("both: the one beside wins") << "VYRHELP.DAT" << "VYRHELP.DAT" << false << "bin";
        QTest::newRow("neither: as today, the missing-file text") << "" << "" << false << "bin";
    }
    void layout()
    {
        QFETCH(QString, besideProgram);
        QFETCH(QString, inShare);
        QFETCH(bool, installed);
        QFETCH(QString, helpDir);
        if (!besideProgram.isEmpty())
            WriteText(QDir(bin()).filePath(besideProgram), "\"001\",\"beside\"\n");
        if (!inShare.isEmpty())
            WriteText(QDir(share()).filePath(inShare), "\"001\",\"shared\"\n");

        QCOMPARE(RunsInstalled(), installed);
        QCOMPARE(HelpFileDir(), helpDir == QLatin1String("bin") ? bin() : share());
        QCOMPARE(ConfigWritePath(),
                 installed ? userConfig() : QDir(bin()).filePath(QStringLiteral("VYR.CFG")));
        // Vyrograph.ini follows VYR.CFG.
        QCOMPARE(SettingsWritePath(QStringLiteral("Vyrograph.ini")),
                 QFileInfo(ConfigWritePath()).dir().filePath(QStringLiteral("Vyrograph.ini")));
        const QString text = LookUpHelpText(1, HelpFileDir());
        if (besideProgram.isEmpty() && inShare.isEmpty())
            QCOMPARE(text, HelpFileMissing);
        else
            QCOMPARE(text, QString(installed ? "shared" : "beside"));
    }

    // Installed, the settings go to the user's folder and come back from there, even with
    // a writable program folder and a VYR.CFG lying beside the program.
    void installedSettingsLiveWithTheUser()
    {
        WriteText(QDir(share()).filePath(QStringLiteral("VYRHELP.DAT")), "\"001\",\"x\"\n");
        WriteText(QDir(bin()).filePath(QStringLiteral("VYR.CFG")), QByteArray(ConfigRecord::Size, '\0'));
        QCOMPARE(ExistingConfigPath(), QString());
        WriteText(QDir(bin()).filePath(QStringLiteral("Vyrograph.ini")), "[view]\n");
        QCOMPARE(ExistingSettingsPath(QStringLiteral("Vyrograph.ini")), QString());

        ConfigRecord record;
        record.SetDefaults(0, 0, 9000, 6000);
        record.DefaultWidth = 24;
        QString error;
        QVERIFY2(WriteConfigFile(record, &error), qPrintable(error));
        QVERIFY(QFileInfo(userConfig()).isFile());
        QCOMPARE(QFileInfo(QDir(bin()).filePath(QStringLiteral("VYR.CFG"))).size(), qint64(ConfigRecord::Size));
        QCOMPARE(ExistingConfigPath(), userConfig());
        ConfigRecord back;
        back.SetDefaults(0, 0, 9000, 6000);
        QCOMPARE(ReadConfigFile(back), ConfigLoadResult::Loaded);
        QCOMPARE(back.DefaultWidth, int16_t(24));
    }
};

QTEST_GUILESS_MAIN(tst_programfolders)
#include "tst_programfolders.moc"
