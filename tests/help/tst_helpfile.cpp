// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestEnv.h"

#include "app/Program.h"
#include "help/HelpFileReader.h"
#include "help/HelpPrompt.h"
#include "help/ui/frmHelp.h"
#include "mainframe/frmMain.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtTest>

// The help file we ship: a text for every id a control reports, and each one fits its bubble.
class tst_helpfile : public QObject {
    Q_OBJECT

    static QString shipped() { return QStringLiteral(VYR_SOURCE_DIR "/resources"); }

    // Every help context id a control or a handler reports.
    static QList<int> idsInUse()
    {
        QList<int> ids;
        for (int id = 1; id <= 16; ++id) // snapshot window, its status panels, the About box
            ids << id;
        for (int p : {2, 3, 4, 6, 7, 8, 10, 11, 12, 13, 15, 16, 18, 19, 20}) // toolbar buttons
            ids << p + 18;
        for (int id = 39; id <= 98; ++id) // coordinates, animation, setup, picker, preferences
            ids << id;
        ids << 262; // the snapshot window's memory map
        return ids;
    }

private slots:
    void everyIdInUseHasAText_data()
    {
        QTest::addColumn<int>("id");
        for (int id : idsInUse())
            QTest::newRow(qPrintable(QString::number(id))) << id;
    }
    void everyIdInUseHasAText()
    {
        QFETCH(int, id);
        const QString text = LookUpHelpText(id, shipped());
        QVERIFY2(!text.isEmpty() && text != HelpNotFound && text != HelpFileMissing && text != HelpFileUnreadable,
                 qPrintable(text));
    }

    // Keys and texts alternate; no text could be mistaken for a key; each id once.
    void fileIsWellFormed()
    {
        QFile file(shipped() + "/VYRHELP.DAT");
        QVERIFY(file.open(QIODevice::ReadOnly));
        HelpFileReader reader(&file);
        QSet<int> keys;
        QString key, text;
        while (!reader.AtEnd()) {
            QVERIFY(reader.ReadField(key));
            const int id = HelpFileReader::KeyOf(key);
            QVERIFY2(id > 0, qPrintable(key));
            QVERIFY2(!keys.contains(id), qPrintable(key));
            keys.insert(id);
            QVERIFY2(reader.ReadField(text), qPrintable(key));
            QVERIFY2(HelpFileReader::KeyOf(text) == 0, qPrintable(text));
            QVERIFY2(!text.contains(','), qPrintable(text)); // commas are written as ";"
        }
        QVERIFY(!reader.Failed());
        for (int id : idsInUse())
            QVERIFY2(keys.contains(id), qPrintable(QString::number(id)));
    }

    void everyTextFitsTheBubble()
    {
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->show();
        g_Config.HelpAssistant = -1;
        frmHelp::Launch(TestFrame());
        const QLabel *label = frmHelp::Instance()->lblBubble();
        const QFontMetrics metrics(label->font());
        QStringList texts{frmHelp::Greeting, HelpFileMissing, HelpFileUnreadable, HelpNotFound};
        for (int id : idsInUse())
            texts << LookUpHelpText(id, shipped());
        for (const QString &text : texts) {
            const QRect r = metrics.boundingRect(QRect(0, 0, label->width(), 10000), Qt::TextWordWrap, text);
            QVERIFY2(r.height() <= label->height(), qPrintable(text));
        }
        frmHelp::Kill();
    }

    // The build puts the file beside the program.
    void copiedBesideTheProgram()
    {
        const QString program = QStringLiteral(VYR_BINARY_DIR "/vyrograph");
        if (!QFileInfo::exists(program))
            QSKIP("the program has not been built");
        QFile copy(QStringLiteral(VYR_BINARY_DIR "/VYRHELP.DAT"));
        QFile original(shipped() + "/VYRHELP.DAT");
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), original.readAll());
    }
};

QTEST_MAIN(tst_helpfile)
#include "tst_helpfile.moc"
