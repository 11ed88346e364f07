// SPDX-License-Identifier: GPL-3.0-or-later
// Which member of an archive opens: the only one; Spectrum files first in the list the user
// chooses from; the first Spectrum file, in the archive's order, for the command line.
#include "archive/MemberChoice.h"

#include <QtTest>

namespace {
// Every member gets the same second value, 100, so a row's outcome can depend on the names and
// their order alone.
std::vector<ArchiveMember> Members(const QStringList &names)
{
    std::vector<ArchiveMember> members;
    for (const QString &n : names)
        members.push_back({n.toStdString(), 100});
    return members;
}

// Turns the indexes of an order back into names, so that a failed comparison shows file names. The
// indexes are not checked: one at or past members.size() would read outside the vector.
QStringList Names(const std::vector<ArchiveMember> &members, const std::vector<size_t> &order)
{
    QStringList names;
    for (size_t i : order)
        names << QString::fromStdString(members[i].name);
    return names;
}
} // namespace

class tst_memberchoice : public QObject {
    Q_OBJECT
private slots:
    void spectrumFileRank_data()
    {
        QTest::addColumn<QString>("name");
        // Ranks run from 0 to 7, lower ones nearer the top of the list; -1 marks a name that is no
        // Spectrum file.
        QTest::addColumn<int>("rank");
        QTest::newRow("z80") << "game.z80" << 0;
        QTest::newRow("szx") << "game.szx" << 1;
        QTest::newRow("sna") << "game.sna" << 2;
        QTest::newRow("sp") << "game.sp" << 3;
        QTest::newRow("snp") << "game.snp" << 4;
        QTest::newRow("slt") << "game.slt" << 5;
        QTest::newRow("tap") << "game.tap" << 6;
        QTest::newRow("tzx") << "game.tzx" << 7;
        QTest::newRow("capitals") << "GAME.TZX" << 7;
        QTest::newRow("in a folder") << "Games/A/game one.Z80" << 0;
        QTest::newRow("text") << "readme.txt" << -1;
        QTest::newRow("screen") << "loading.scr" << -1;
        QTest::newRow("no suffix") << "z80" << -1;
        // A dot in a folder name does not make a suffix: the last part here is readme, which has
        // none.
        QTest::newRow("dot in the folder only") << "game.z80/readme" << -1;
        QTest::newRow("suffix longer") << "game.tapx" << -1;
    }
    void spectrumFileRank()
    {
        QFETCH(QString, name);
        QFETCH(int, rank);
        QCOMPARE(SpectrumFileRank(name.toStdString()), rank);
    }

    void choices_data()
    {
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("only");   // -1: none
        QTest::addColumn<int>("first");  // -1: none

        QTest::newRow("none") << QStringList{} << QStringList{} << -1 << -1;
        QTest::newRow("one Spectrum file") << QStringList{"game.tzx"} << QStringList{"game.tzx"} << 0 << 0;
        // One member opens whatever it is.
        QTest::newRow("one other file") << QStringList{"readme.txt"} << QStringList{"readme.txt"} << 0 << 0;
        // The list and the command line disagree here: by rank game.z80 (0) goes above game.tap
        // (6), but game.tap stands earlier in the archive, at index 1, so 1 is the first Spectrum
        // member.
        QTest::newRow("tape, snapshot and text")
            << QStringList{"readme.txt", "game.tap", "game.z80"} << QStringList{"game.z80", "game.tap", "readme.txt"}
            << -1 << 1;
        QTest::newRow("every kind, backwards")
            << QStringList{"h.tzx", "g.tap", "f.slt", "e.snp", "d.sp", "c.sna", "b.szx", "a.z80", "x.txt"}
            << QStringList{"a.z80", "b.szx", "c.sna", "d.sp", "e.snp", "f.slt", "g.tap", "h.tzx", "x.txt"} << -1 << 0;
        // Equal ranks must keep their order, so the sort has to be stable: side b.tap stays above
        // side a.tap, and notes.txt above cover.jpg, though the alphabet has them the other way
        // round.
        QTest::newRow("one kind keeps the archive's order")
            << QStringList{"side b.tap", "notes.txt", "side a.tap", "cover.jpg"}
            << QStringList{"side b.tap", "side a.tap", "notes.txt", "cover.jpg"} << -1 << 0;
        QTest::newRow("no Spectrum file") << QStringList{"readme.txt", "cover.jpg"}
                                          << QStringList{"readme.txt", "cover.jpg"} << -1 << -1;
    }
    void choices()
    {
        QFETCH(QStringList, members);
        QFETCH(QStringList, listed);
        QFETCH(int, only);
        QFETCH(int, first);
        const std::vector<ArchiveMember> m = Members(members);
        QCOMPARE(Names(m, ChoiceOrder(m)), listed);
        // An empty optional is shown as -1, since 0 is a valid index.
        QCOMPARE(OnlyMember(m).has_value() ? int(*OnlyMember(m)) : -1, only);
        QCOMPARE(FirstSpectrumMember(m).has_value() ? int(*FirstSpectrumMember(m)) : -1, first);
    }
};

QTEST_APPLESS_MAIN(tst_memberchoice)
#include "tst_memberchoice.moc"
