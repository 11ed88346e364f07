// SPDX-License-Identifier: GPL-3.0-or-later
// What the file dialogs give back: the name without surrounding blanks, remembered for the exports.

#include "ScriptedPrompter.h"
#include "app/DialogNames.h"

#include <QtTest>

class tst_dialognames : public QObject {
    Q_OBJECT
private slots:
    void trimsAndRemembers_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("last");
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
        prompts.files << "/before/Earlier.SNA" << answer;
        QCOMPARE(AskOpenDialogName("Open snapshot file...", "A|*.A", QString()), QString("/before/Earlier.SNA"));
        const QString got = save ? AskSaveDialogName("Save animation file as...", "A|*.A", "/start/x.anm")
                                 : AskOpenDialogName("Open animation file...", "A|*.A", QString());
        SetPrompter(previous);
        QCOMPARE(got, name);
        QCOMPARE(LastDialogName(), last);
        QCOMPARE(prompts.dialogs.size(), 2);
        QCOMPARE(prompts.dialogs[1].kind, QString(save ? "save" : "open"));
        QCOMPARE(prompts.dialogs[1].initialName, QString(save ? "/start/x.anm" : ""));
    }
};

QTEST_APPLESS_MAIN(tst_dialognames)
#include "tst_dialognames.moc"
