// SPDX-License-Identifier: GPL-3.0-or-later
// What the file dialogs give back: the name without surrounding blanks, remembered for the exports.

#include "ScriptedPrompter.h"
#include "app/DialogNames.h"

#include <QtTest>

// Drives the open and save dialog functions through a ScriptedPrompter, which hands out queued
// answers, and checks the name returned, the name remembered and the export name built from it.
// The remembered name outlives a single call, so a test sets it with an answered dialog before
// relying on it. SetPrompter returns the prompter it replaces, and that one is put back before the
// local prompter goes out of scope.
class tst_dialognames : public QObject {
    Q_OBJECT
private slots:
    void trimsAndRemembers_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("last");
        // Equals the first answer queued in trimsAndRemembers, so a row whose own answer is empty
        // or blank expects this name to survive.
        const QString before = "/before/Earlier.SNA";
        QTest::newRow("save, blanks around") << true << " /data/anims/Digits.ANM " << "/data/anims/Digits.ANM"
                                             << "/data/anims/Digits.ANM";
        QTest::newRow("open, blanks around") << false << " /data/anims/Digits.ANM " << "/data/anims/Digits.ANM"
                                             << "/data/anims/Digits.ANM";
        QTest::newRow("tabs and line ends") << true << "\t/data/Run.anm\n" << "/data/Run.anm" << "/data/Run.anm";
        QTest::newRow("blanks inside stay") << false << "/data/my anims/a b.sna" << "/data/my anims/a b.sna"
                                            << "/data/my anims/a b.sna";
        QTest::newRow("plain name") << true << "/data/Pic.BMP" << "/data/Pic.BMP" << "/data/Pic.BMP";
        QTest::newRow("cancelled keeps the last") << true << "" << "" << before;
        QTest::newRow("blank keeps the last") << false << "   " << "" << before;
    }
    void trimsAndRemembers()
    {
        QFETCH(bool, save);
        QFETCH(QString, answer);
        QFETCH(QString, name);
        QFETCH(QString, last);
        ScriptedPrompter prompts;
        Prompter *previous = SetPrompter(&prompts);
        // The first answer seeds the remembered name and the second belongs to the row. Without
        // the seed, the cancelled rows would depend on what an earlier row left behind.
        prompts.files << "/before/Earlier.SNA" << answer;
        QCOMPARE(AskOpenDialogName("Open snapshot file...", "A|*.A", QString()), QString("/before/Earlier.SNA"));
        const QString got = save ? AskSaveDialogName("Save animation file as...", "A|*.A", "/start/x.anm")
                                 : AskOpenDialogName("Open animation file...", "A|*.A", QString());
        // Put back ahead of the comparisons below, because a failing QCOMPARE returns from the
        // function at once.
        SetPrompter(previous);
        QCOMPARE(got, name);
        QCOMPARE(LastDialogName(), last);
        QCOMPARE(prompts.dialogs.size(), 2);
        QCOMPARE(prompts.dialogs[1].kind, QString(save ? "save" : "open"));
        QCOMPARE(prompts.dialogs[1].initialName, QString(save ? "/start/x.anm" : ""));
    }

    // An export starts from the last name unless that is a file being edited.
    void exportStartName_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("expected");
        QTest::newRow("an earlier export") << "/pics/title.bmp" << "/pics/title.bmp";
        QTest::newRow("the document itself") << "/games/game.z80" << "/games/game.bmp";
        // Case is ignored, so GAME.Z80 counts as the document, and the start name becomes the
        // document's own with the new extension.
        QTest::newRow("the document in other case") << "/games/GAME.Z80" << "/games/game.bmp";
        QTest::newRow("another open window's file") << "/tapes/jet.tap" << "/games/game.bmp";
    }
    void exportStartName()
    {
        QFETCH(QString, last);
        QFETCH(QString, expected);
        ScriptedPrompter prompts;
        Prompter *previous = SetPrompter(&prompts);
        prompts.files << last;
        AskOpenDialogName("Open snapshot file...", "A|*.A", QString());
        SetPrompter(previous);
        // /pics/title.bmp is not in the list and comes back as it is; /tapes/jet.tap is in it, so
        // the result is /games/game.bmp.
        QCOMPARE(ExportStartName("/games/game.z80", "bmp", {"/tapes/jet.tap", "/games/game.z80"}), expected);
    }

    // The same file under another name (a link) counts as that file.
    void namesOneOfThroughLinks()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath("game.z80");
        QFile f(real);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        const QString link = dir.filePath("alias.z80");
        QVERIFY(QFile::link(real, link));
        // The two names differ as text, so the match has to come from resolving the link on disk.
        QVERIFY(NamesOneOf(link, {real}));
        QVERIFY(!NamesOneOf(dir.filePath("other.z80"), {real}));
        ScriptedPrompter prompts;
        Prompter *previous = SetPrompter(&prompts);
        prompts.files << link;
        AskOpenDialogName("Open snapshot file...", "A|*.A", QString());
        SetPrompter(previous);
        // The list is empty here, so the remembered alias.z80 is recognised as the document itself
        // and game.png is offered.
        QCOMPARE(ExportStartName(real, "png", {}), dir.filePath("game.png"));
    }
};

QTEST_APPLESS_MAIN(tst_dialognames)
#include "tst_dialognames.moc"
