// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestEnv.h"

#include "app/ConfigFile.h"
#include "app/ConfigRecord.h"
#include "app/RecentFiles.h"
#include "app/RecordCodec.h"
#include "app/Program.h"
#include "mainframe/Startup.h"
#include "mainframe/frmMain.h"

#include <QtTest>

namespace {
// Gives the low byte first: 256 becomes 00 01. Masking also works for negative values, so -1
// becomes FF FF.
QByteArray le16(int v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char((v >> 8) & 0xFF)); }
// Two 16-bit halves, the low one first. The wide parameter lets unsigned 32-bit values and -1
// through alike.
QByteArray le32(qint64 v) { return le16(int(v & 0xFFFF)) + le16(int((v >> 16) & 0xFFFF)); }

// Builds the expected default record by hand, without Encode(), so that a mistake in the encoder
// can't cancel itself out. The parts add up to 10 + 16 + 12 + 400 + 4 + 4 + 14 + 64 + 2 = 526
// bytes. Other tests patch single fields at fixed offsets, which follow from this order.
QByteArray defaultRecordBytes(const ConfigRecord &r)
{
    QByteArray b = "2.00      ";
    // The window's place and size are taken from the record passed in, since this function has no
    // fixed values for them.
    b += le32(r.MainTop) + le32(r.MainLeft) + le32(r.MainWidth) + le32(r.MainHeight);
    // Six 16-bit toolbar flags, each -1.
    b += QByteArray(12, char(0xFF));
    // Four recent names of 100 bytes each, all blank.
    b += QByteArray(400, ' ');
    for (int v : {0, 1})
        b += le16(v);
    // DefaultOffset starts at byte 442: 10 + 16 + 12 + 400 + 4.
    b += le32(0);
    // These 16-bit fields start at byte 446 with DefaultWidth; DefaultMode follows at 454 and
    // LargeChange at 458.
    for (int v : {256, 192, 1, 15, 0, 1, 1})
        b += le16(v);
    const int rgb[16][3] = {{0, 0, 0},     {0, 0, 208},   {208, 0, 0},     {208, 0, 208},
                            {0, 208, 0},   {0, 208, 208}, {208, 208, 0},   {208, 208, 208},
                            {0, 0, 0},     {0, 0, 255},   {255, 0, 0},     {255, 0, 255},
                            {0, 255, 0},   {0, 255, 255}, {255, 255, 0},   {255, 255, 255}};
    // Red goes in the lowest byte: 208, 0, 0 is stored as D0 00 00 00, and 0, 0, 208 as 00 00 D0
    // 00.
    for (auto &c : rgb)
        b += le32(c[0] + 256 * c[1] + 65536 * c[2]);
    b += le16(0);
    return b;
}
} // namespace

// Most tests follow one path: put a VYR.CFG into a fresh TestEnv, start the program, look at
// g_Config, and where saving matters call ShutDown and read the file again. g_Config is global, so
// a test must start the program before it relies on the values there.
class tst_config : public QObject {
    Q_OBJECT
private slots:
    void firstRunWritesTheDefaultRecord()
    {
        TestEnv env;
        env.startProgram();
        QVERIFY(env.prompts.asked.isEmpty()); // a first run passes the version check silently
        // The record is written on the way out, so the file can be read just after this call.
        ShutDown(TestFrame());
        const QByteArray written = env.readFile("VYR.CFG");
        QCOMPARE(written.size(), 526);
        QCOMPARE(written, defaultRecordBytes(g_Config));
    }

    void recordRoundTrips()
    {
        ConfigRecord r;
        r.SetDefaults(1, 2, 3, 4);
        r.Version = "2.00      ";
        // Seven values for six stored flags: the elements are counted from 1, and element 0 has no
        // place in the record.
        r.ToolbarGroups = {0, -1, 0, 1, -1, 0, 7};
        r.RecentFiles[1] = FixedText("/x/a.sna", 100);
        // Exactly as long as the field, so no blank is left to mark its end.
        r.RecentFiles[4] = FixedText(QString(100, 'z'), 100);
        r.AutoloadFiles = 1;
        r.PromptToSave = 0;
        r.DefaultOffset = 123456;
        r.DefaultWidth = 64;
        r.DefaultLines = 8;
        r.DefaultColumns = 16;
        r.DefaultAttribute = 199;
        r.DefaultMode = 4;
        r.SmallChange = 8;
        r.LargeChange = 4;
        r.Palette[3] = 0x123456;
        r.HelpAssistant = -1;
        const QByteArray bytes = r.Encode();
        QCOMPARE(bytes.size(), 526);
        ConfigRecord back;
        QVERIFY(back.Decode(bytes));
        // Encoding again compares all the stored fields at once. The single checks below then show
        // that the decoded members hold the right values and signs, which equal bytes alone would
        // not prove.
        QCOMPARE(back.Encode(), bytes);
        QCOMPARE(back.DefaultOffset, 123456);
        QCOMPARE(back.ToolbarGroups[3], int16_t(1));
        QCOMPARE(back.Palette[3], 0x123456u);
        QCOMPARE(back.HelpAssistant, int16_t(-1));
        QCOMPARE(back.RecentFiles[1].trimmed(), QString("/x/a.sna"));
    }

    void versionRule_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<bool>("reset");
        QTest::newRow("exact") << QByteArray("2.00      ") << false;
        QTest::newRow("leading blanks") << QByteArray("   2.00   ") << false;
        // The version is compared as text, apart from blanks around it: "2.0" counts as another
        // version although the number is the same.
        QTest::newRow("2.0") << QByteArray("2.0       ") << true;
        QTest::newRow("2.01") << QByteArray("2.01      ") << true;
        QTest::newRow("blank") << QByteArray("          ") << true;
    }
    void versionRule()
    {
        QFETCH(QByteArray, version);
        QFETCH(bool, reset);
        TestEnv env;
        ConfigRecord r;
        r.SetDefaults(0, 0, 0, 0);
        // A width other than the default 256 shows which way it went: 64 means the record was
        // kept, 256 that it was reset.
        r.DefaultWidth = 64;
        QByteArray bytes = r.Encode();
        // The version is the first field. Each row gives exactly 10 bytes, so the fields behind it
        // stay where they are.
        bytes.replace(0, 10, version);
        env.writeFile("VYR.CFG", bytes);
        env.startProgram();
        QCOMPARE(g_Config.DefaultWidth, int16_t(reset ? 256 : 64));
        if (reset) {
            QCOMPARE(env.prompts.asked.size(), 1);
            QCOMPARE(env.prompts.lastText(), QString("This is a new version of VYR.  Your settings have been reset."));
            QCOMPARE(env.prompts.lastTitle(), QString("Version change"));
            QCOMPARE(env.prompts.asked.last().icon, Prompter::Icon::Information);
            QCOMPARE(g_Config.Version, AppVersion);
        } else {
            QVERIFY(env.prompts.asked.isEmpty());
        }
    }

    // The default flags are -1, but a record may also hold 1, and that must show the group too.
    void toolbarFlagOneCountsAsShown()
    {
        TestEnv env;
        ConfigRecord r;
        r.SetDefaults(0, 0, 0, 0);
        r.ToolbarGroups[6] = 1;
        env.writeFile("VYR.CFG", r.Encode());
        frmMain *frame = env.startProgram();
        // isVisible() is false for a child while its window is hidden, so the frame has to be
        // shown before the check.
        frame->show();
        QVERIFY(frame->picCoords()->isVisible());
    }

    void shortOrDamagedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        ConfigRecord good;
        good.SetDefaults(0, 0, 0, 0);
        const QByteArray full = good.Encode();
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << full.left(300);
        // One byte less than the full 526, the closest miss.
        QTest::newRow("one short") << full.left(525);
        // A valid version is put back in front, here and in the zero case, so that the version
        // rule doesn't reset the record and the bad fields themselves have to be dealt with. With
        // all bytes FF each 16-bit field reads as -1.
        QByteArray garbage(526, char(0xFF));
        garbage.replace(0, 10, "2.00      ");
        QTest::newRow("all FF") << garbage;
        QByteArray zeros(526, 0);
        zeros.replace(0, 10, "2.00      ");
        QTest::newRow("all zero") << zeros;
        // A good record with four fields spoiled, so bad values are also met among good ones.
        QByteArray wild = full;
        wild.replace(446, 2, le16(-5));   // DefaultWidth
        wild.replace(454, 2, le16(9));    // DefaultMode
        wild.replace(458, 2, le16(0));    // LargeChange
        wild.replace(442, 4, le32(-1));   // DefaultOffset
        QTest::newRow("fields out of range") << wild;
    }
    void shortOrDamagedFiles()
    {
        QFETCH(QByteArray, bytes);
        TestEnv env;
        env.writeFile("VYR.CFG", bytes);
        env.startProgram();
        const ConfigRecord &c = g_Config;
        // The test asks for usable values, not for particular ones: whatever the file holds, the
        // program must start with each of these fields in its range.
        QVERIFY(c.DefaultWidth >= 8 && c.DefaultWidth <= 256);
        QVERIFY(c.DefaultLines >= 1 && c.DefaultLines <= 512);
        QVERIFY(c.DefaultColumns >= 1 && c.DefaultColumns <= 16);
        QVERIFY(c.DefaultMode >= 0 && c.DefaultMode <= 6);
        QVERIFY(c.DefaultAttribute >= 0 && c.DefaultAttribute <= 255);
        QVERIFY(c.DefaultOffset >= 0);
        QVERIFY(c.SmallChange > 0 && c.LargeChange > 0);
    }

    // Columns and Zigzag are modes like the others; beyond them a value falls back to Graphics.
    void defaultModeRange_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("loaded");
        QTest::newRow("byte masks") << 4 << 4;
        QTest::newRow("columns") << 5 << 5;
        QTest::newRow("zigzag") << 6 << 6;
        QTest::newRow("one past zigzag") << 7 << 0;
        QTest::newRow("negative") << -1 << 0;
    }
    void defaultModeRange()
    {
        QFETCH(int, stored);
        QFETCH(int, loaded);
        TestEnv env;
        ConfigRecord r;
        r.SetDefaults(0, 0, 0, 0);
        QByteArray bytes = r.Encode();
        bytes.replace(454, 2, le16(stored));
        env.writeFile("VYR.CFG", bytes);
        env.startProgram();
        QCOMPARE(int(g_Config.DefaultMode), loaded);
        // And it is written back as it was loaded.
        ShutDown(TestFrame());
        // A stored 7 is thus 0 in the file after one run; the value out of range doesn't survive
        // there.
        ConfigRecord back;
        QVERIFY(back.Decode(env.readFile("VYR.CFG")));
        QCOMPARE(int(back.DefaultMode), loaded);
    }

    void saveKeepsBytesAfterTheRecord_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::newRow("short tail") << QByteArray("TAIL-BYTES");
        // Longer than one copy piece, and not a whole number of them.
        QTest::newRow("tail over several pieces") << CountingBytes(3 * (1 << 20) + 7);
    }
    void saveKeepsBytesAfterTheRecord()
    {
        QFETCH(QByteArray, tail);
        TestEnv env;
        ConfigRecord r;
        r.SetDefaults(0, 0, 0, 0);
        env.writeFile("VYR.CFG", r.Encode() + tail);
        env.startProgram();
        // Changes a field so that the save has a new value to write; the check at the end proves
        // that the record was updated and not just left alone together with its tail.
        g_Config.DefaultLines = 64;
        ShutDown(TestFrame());
        const QByteArray after = env.readFile("VYR.CFG");
        QCOMPARE(after.size(), 526 + tail.size());
        QVERIFY(after.mid(526) == tail);
        ConfigRecord back;
        // Decode is given the file with its tail and must read the record from the front.
        QVERIFY(back.Decode(after));
        QCOMPARE(back.DefaultLines, int16_t(64));
    }

    void configFoundWhateverItsCase()
    {
        TestEnv env;
        ConfigRecord r;
        r.SetDefaults(0, 0, 0, 0);
        r.DefaultLines = 32;
        // The name is in small letters, so on a file system that tells case apart it is found just
        // when the search ignores case.
        env.writeFile("vyr.cfg", r.Encode());
        env.startProgram();
        QCOMPARE(g_Config.DefaultLines, int16_t(32));
    }

    void recentFileCutTo100AfterRestart()
    {
        TestEnv env;
        env.startProgram();
        // 121 characters with the slash. The name that comes back is the slash and 99 letters.
        const QString longPath = "/" + QString(120, 'a');
        g_Config.RecentFiles[1] = longPath;
        ShutDown(TestFrame());
        // Carries out deletions put off with deleteLater(). No event loop runs between the two
        // starts, so objects of the first run waiting for deletion would otherwise still be there
        // during the second.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        env.startProgram();
        QCOMPARE(g_Config.RecentFiles[1], longPath.left(100));
    }

    // A recent name outside Latin-1 survives a restart whole.
    void recentFileOutsideLatin1AfterRestart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("read");
        const QString cyrillic = QString::fromUtf8("/home/user/снимок.sna");
        QTest::newRow("Cyrillic") << cyrillic << cyrillic;
        const QString greek = QString::fromUtf8("/tmp/στιγμιότυπο.sna");
        QTest::newRow("Greek") << greek << greek;
        // Blank in VYR.CFG, whole in Vyrograph.ini.
        const QString tooLong = "/" + QString(70, QChar(0x0436));
        QTest::newRow("too long for the field: kept beside it") << tooLong << tooLong;
    }
    void recentFileOutsideLatin1AfterRestart()
    {
        QFETCH(QString, name);
        QFETCH(QString, read);
        TestEnv env;
        env.startProgram();
        g_Config.RecentFiles[1] = FixedText(name, 100);
        ShutDown(TestFrame());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        env.startProgram();
        // Compared without trimming, so the name must come back without the blanks that filled the
        // field.
        QCOMPARE(g_Config.RecentFiles[1], read);
    }

    // A name from the recent list longer than the field survives whole; a record that another
    // program wrote since keeps its own name.
    void recentFileKeptWholeBesideTheRecord_data()
    {
        QTest::addColumn<bool>("otherProgramWrote");
        QTest::newRow("ours") << false;
        QTest::newRow("record written since by another program") << true;
    }
    void recentFileKeptWholeBesideTheRecord()
    {
        QFETCH(bool, otherProgramWrote);
        TestEnv env;
        env.startProgram();
        // 155 characters, too long for the field even when counted in characters.
        const QString name = "/" + QString(150, QChar(0x0436)) + ".sna";
        AddRecentFile(name, name);
        ShutDown(TestFrame());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(QFileInfo::exists(env.path("Vyrograph.ini")));
        // Puts another name in the record while Vyrograph.ini still holds the long one. The name
        // kept there no longer belongs to this record and must not replace the newer one.
        if (otherProgramWrote) {
            ConfigRecord r;
            QVERIFY(r.Decode(env.readFile("VYR.CFG")));
            r.RecentFiles[1] = "c:\\games\\jet.sna";
            env.writeFile("VYR.CFG", r.Encode());
        }
        env.startProgram();
        QCOMPARE(g_Config.RecentFiles[1], otherProgramWrote ? QString("c:\\games\\jet.sna") : name);
        // The name must be right both in the record in memory and through RecentFileName().
        QCOMPARE(RecentFileName(1), otherProgramWrote ? QString("c:\\games\\jet.sna") : name);
    }

    // Names the record holds exactly make no Vyrograph.ini.
    void noIniForNamesTheRecordHolds()
    {
        TestEnv env;
        env.startProgram();
        // Being outside Latin-1 is not enough to need the .ini: this name is short enough for the
        // record to hold.
        AddRecentFile(QString::fromUtf8("/home/снимок.sna"), QString());
        AddRecentFile("/" + QString(120, 'a'), QString()); // cut, as the record always did
        ShutDown(TestFrame());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!QFileInfo::exists(env.path("Vyrograph.ini")));
    }

    void setDefaultPaletteChangesOnlyThePalette()
    {
        TestEnv env;
        env.startProgram();
        // Both values differ from the defaults, so the checks show that the palette was restored
        // and that the line count was left alone.
        g_Config.DefaultLines = 40;
        g_Config.Palette[5] = 1;
        SetDefaultPalette();
        QCOMPARE(g_Config.DefaultLines, int16_t(40));
        QCOMPARE(g_Config.Palette, DefaultPalette());
    }

    void failedWriteIsReported()
    {
        TestEnv env;
        // The program is started before the obstacles are made, so they affect the save and not
        // the loading.
        env.startProgram();
        QDir().mkpath(env.path("VYR.CFG")); // a folder in the file's place
        // and a file in the way of the user's folder, where the settings would go instead
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(env.writeFile("not-a-folder", "x")));
        // With both places blocked, the save has nowhere left to go and must return false as well
        // as tell the user which file failed.
        QVERIFY(!SaveConfig());
        QCOMPARE(env.prompts.lastTitle(), QString("Save"));
        QVERIFY(env.prompts.lastText().contains("VYR.CFG"));
    }
};

// These tests create the main window, so they need the full application object and not just a
// QCoreApplication.
QTEST_MAIN(tst_config)
#include "tst_config.moc"
