// SPDX-License-Identifier: GPL-3.0-or-later
// Go to block on a long tape: a list that finds a block by name or number and says which
// block was chosen, built lazily so 200,000 blocks open at once.

#include "snapshot/BlockTable.h"
#include "snapshot/ui/frmBlockList.h"

#include <QLineEdit>
#include <QTableView>
#include <QtTest>

namespace {
// Block i starts at 3 * i and is 3 long, so each offset belongs to one block. The count must be
// above 1234 for the renamed block to exist.
QList<MemoryImage::Block> ManyBlocks(int count)
{
    QList<MemoryImage::Block> blocks;
    blocks.reserve(count);
    for (int i = 0; i < count; ++i)
        blocks.append({QStringLiteral("Block %1").arg(i), int64_t(i) * 3, 3});
    blocks[1234].name = QStringLiteral("SPRITESET1");
    return blocks;
}
} // namespace

class tst_blocklist : public QObject {
    Q_OBJECT
private slots:
    void table()
    {
        BlockTable table({{QStringLiteral("Bytes: game"), 0, 6912}, {QStringLiteral("Data"), 6912, 100}});
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(table.columnCount(), 4);
        // The Index column counts from 1, so row 1 shows 2.
        QCOMPARE(table.data(table.index(1, BlockTable::Index)).toInt(), 2);
        QCOMPARE(table.data(table.index(1, BlockTable::Offset)).toLongLong(), 6912);
        QCOMPARE(table.data(table.index(1, BlockTable::Length)).toLongLong(), 100);
        QCOMPARE(table.data(table.index(0, BlockTable::Name)).toString(), QString("Bytes: game"));
        QCOMPARE(table.headerData(3, Qt::Horizontal).toString(), QString("Name"));
        // Case is ignored: "DATA" finds "Data". The filtered row 0 still maps to block 1, counted
        // from 0, and still shows its number in the full list, 2.
        table.SetFilter("DATA");
        QCOMPARE(table.rowCount(), 1);
        QCOMPARE(table.BlockOf(0), 1);
        QCOMPARE(table.data(table.index(0, BlockTable::Index)).toInt(), 2);
        table.SetFilter("6912"); // an offset or a length
        // 6912 is the length of the first block and the offset of the second, so both stay.
        QCOMPARE(table.rowCount(), 2);
        table.SetFilter("");
        QCOMPARE(table.rowCount(), 2);
    }

    void findsByName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("chosen");
        QTest::newRow("nothing typed: the first") << "" << 0;
        QTest::newRow("a full ten-letter name") << "spriteset1" << 1234;
        // 199999 * 3 = 599997, the start of the last block.
        QTest::newRow("an offset") << "599997" << 199999;
        QTest::newRow("no match") << "no such block" << -1;
    }
    void findsByName()
    {
        QFETCH(QString, typed);
        QFETCH(int, chosen);
        frmBlockList dialog(ManyBlocks(200000));
        // Keys go in one at a time, so the list is narrowed through each prefix. An empty text
        // sends no key and tests the choice made on opening.
        QTest::keyClicks(dialog.txtFind(), typed);
        QCOMPARE(dialog.ChosenBlock(), chosen);
    }
};

QTEST_MAIN(tst_blocklist)
#include "tst_blocklist.moc"
