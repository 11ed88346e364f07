// SPDX-License-Identifier: GPL-3.0-or-later
// Snapshot > Go to block: a short tape lists its blocks in the submenu; a long one shows a
// single item that opens the searchable list, so 200,000 blocks never become menu items.

#include "MemoryFixtures.h"
#include "TestEnv.h"

#include "../animation/AnimTestUtil.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"
#include "snapshot/ui/frmBlockList.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QLineEdit>
#include <QMenu>
#include <QtTest>

namespace {
// A tape of count data blocks of one byte each (three bytes with flag and checksum).
QByteArray ManyBlockTape(int count)
{
    QByteArray tape;
    tape.reserve(qsizetype(count) * 5);
    for (int i = 0; i < count; ++i)
        tape += MemoryFixtures::TapBlock(char(0xff), QByteArray(1, char(i)));
    return tape;
}

frmSnapshot *OpenTape(TestEnv &env, frmMain *frame, int blocks)
{
    env.prompts.files.enqueue(env.writeFile(QStringLiteral("long.tap"), ManyBlockTape(blocks)));
    frame->Action(Command::OpenMemoryImage)->trigger();
    return qobject_cast<frmSnapshot *>(frame->ActiveDocument());
}

QMenu *ShownBlockMenu(frmMain *frame)
{
    QMenu *menu = frame->Submenu(Menu::GoToBlock);
    emit menu->aboutToShow();
    return menu;
}
} // namespace

class tst_gotoblock : public QObject {
    Q_OBJECT
private slots:
    // Up to 32 blocks are items of their own; past that one item opens the list.
    void itemsOrTheList_data()
    {
        QTest::addColumn<int>("blocks");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("32 blocks") << 32 << QStringList();
        QTest::newRow("33 blocks") << 33 << QStringList{"Choose from 33 blocks..."};
        QTest::newRow("200,000 blocks") << 200000 << QStringList{"Choose from 200000 blocks..."};
    }
    void itemsOrTheList()
    {
        QFETCH(int, blocks);
        QFETCH(QStringList, items);
        TestEnv env;
        frmMain *frame = env.startProgram();
        frmSnapshot *w = OpenTape(env, frame, blocks);
        QVERIFY2(w, qPrintable(env.prompts.lastText()));
        QCOMPARE(w->Document().Image()->Blocks().size(), qsizetype(blocks));
        QStringList got;
        for (QAction *a : ShownBlockMenu(frame)->actions())
            got << a->text();
        if (items.isEmpty()) {
            QCOMPARE(got.size(), qsizetype(blocks));
            QCOMPARE(got.first(), w->BlockNames().first());
        } else {
            QCOMPARE(got, items);
        }
    }

    // The list goes to the block found in it; Cancel goes nowhere.
    void theListGoesToTheChosenBlock_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("Okay") << true;
        QTest::newRow("Cancel") << false;
    }
    void theListGoesToTheChosenBlock()
    {
        QFETCH(bool, accept);
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->show();
        frmSnapshot *w = OpenTape(env, frame, 200000);
        QVERIFY(w);
        const QList<MemoryImage::Block> &blocks = w->Document().Image()->Blocks();
        int chosen = -1;
        bool seen = false;
        WhenModal([&](QWidget *m) {
            auto *list = qobject_cast<frmBlockList *>(m);
            if (!list) {
                m->close();
                return;
            }
            seen = true;
            QTest::keyClicks(list->txtFind(), QString::number(blocks.at(150000).offset));
            chosen = list->ChosenBlock();
            if (accept)
                list->accept();
            else
                list->reject();
        });
        ShownBlockMenu(frame)->actions().first()->trigger();
        QVERIFY(seen);
        QVERIFY(chosen >= 149000);
        QCOMPARE(int64_t(w->GetOffset()), accept ? blocks.at(chosen).offset : 0);
    }
};

QTEST_MAIN(tst_gotoblock)
#include "tst_gotoblock.moc"
