// SPDX-License-Identifier: GPL-3.0-or-later
// Comparing two files: the runs of differing bytes as tables of small cases, checked on long
// random pairs against a byte-by-byte walk, and the next and previous difference with wrap.
#include "search/ByteDiff.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Views the array's bytes as unsigned without copying them. The pointer is good only while b lives
// and is not changed.
const uint8_t *U(const QByteArray &b)
{
    return reinterpret_cast<const uint8_t *>(b.constData());
}

// "offset length" a run, runs apart by ", ".
QString Text(const std::vector<DiffRun> &runs)
{
    // No runs give the empty string, so "" in the tables below stands for two files without a
    // difference.
    QStringList parts;
    for (const DiffRun &r : runs)
        parts << QStringLiteral("%1 %2").arg(r.offset).arg(r.length);
    return parts.join(QStringLiteral(", "));
}

// Byte by byte: what the runs must be.
std::vector<DiffRun> Walked(const QByteArray &a, const QByteArray &b, int64_t from)
{
    std::vector<DiffRun> runs;
    // Running to the longer size makes the rest of the longer file part of the walk. A start at or
    // past this end gives no runs, and a negative one is raised to 0.
    const int64_t end = std::max(a.size(), b.size());
    for (int64_t i = std::max<int64_t>(from, 0); i < end; ++i) {
        // The two length tests come first, so at() is not reached with an index outside either
        // array. A byte that only one file has counts as differing.
        const bool differs = i >= a.size() || i >= b.size() || a.at(qsizetype(i)) != b.at(qsizetype(i));
        if (!differs)
            continue;
        // A byte right after the last run lengthens it, so runs come out in order with at least
        // one equal byte between two of them. A start inside a run cuts it: bytes 2 to 6
        // differing, walked from 4, give "4 3".
        if (!runs.empty() && runs.back().offset + runs.back().length == i)
            ++runs.back().length;
        else
            runs.push_back({i, 1});
    }
    return runs;
}

// Eight-letter lines read easier than bytes: '.' the same in both, 'x' a byte that differs.
QByteArray Other(const QByteArray &a, const QByteArray &marks)
{
    // The result is as long as a. Marks past its end are ignored, and bytes past the last mark
    // stay equal. XOR with a value other than zero changes the byte whatever it was, so an 'x' is
    // sure to differ.
    QByteArray b = a;
    for (qsizetype i = 0; i < marks.size() && i < b.size(); ++i)
        if (marks[i] == 'x')
            b[i] = char(b[i] ^ 0x5A);
    return b;
}

} // namespace

// The expected results come from two sources: the tables spell out small cases by hand, and the
// random pairs are held against Walked. Each table function feeds the test that has its name
// without "_data", and the rows build their second file from the first with Other.
class tst_bytediff : public QObject {
    Q_OBJECT
private slots:
    void runs_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<QString>("runs");

        // These 66 bytes make eight words of eight and two bytes over, so the rows can put
        // differences both in whole words and in the tail behind them.
        const QByteArray base = "The quick brown fox jumps over the lazy dog, 0123456789 ABCDEFGHIJ";
        // Each row compares base with a copy changed where marks has an 'x', so the two are of
        // equal length. Pairs of unequal length are added one by one further down.
        auto row = [&](const char *name, const QByteArray &marks, qint64 from, const char *runs) {
            QTest::newRow(name) << base << Other(base, marks) << from << QString::fromLatin1(runs);
        };
        row("equal", "", 0, "");
        row("one byte", ".........x", 0, "9 1");
        row("first byte", "x", 0, "0 1");
        row("last byte", QByteArray(base.size() - 1, '.') + 'x', 0, "65 1");
        // The marks are 3 + 61 + 2 = 66 long, so the second run starts at 64, the first byte after
        // the last whole word.
        row("runs at both ends", "xxx" + QByteArray(base.size() - 5, '.') + "xx", 0, "0 3, 64 2");
        // The first run holds bytes 7 and 8, on both sides of a word boundary. The second, 15 to
        // 25, crosses the boundaries at 16 and 24, and each must still come out as one run.
        row("across eight-byte words", ".......xx......xxxxxxxxxxx", 0, "7 2, 15 11");
        row("every other byte", "x.x.x.", 0, "0 1, 2 1, 4 1");
        row("all", QByteArray(base.size(), 'x'), 0, "0 66");
        // The run covers bytes 2 to 6. Starting at 4 reports only what is left of it, 4 to 6, and
        // not the run's true beginning.
        row("from inside a run", "..xxxxx", 4, "4 3");
        row("from after the runs", "xx", 10, "");
        row("from past the end", "xx", 100, "");
        row("from before the start", ".x", -5, "1 1");

        // The cast to qint64 is needed because QTest checks each cell against the type its column
        // was declared with.
        QTest::newRow("both empty") << QByteArray() << QByteArray() << qint64(0) << "";
        QTest::newRow("one empty") << base << QByteArray() << qint64(0) << "0 66";
        QTest::newRow("first longer") << base << base.left(60) << qint64(0) << "60 6";
        // The first 20 bytes are equal, so the one run is the 66 - 20 = 46 bytes that only the
        // second file has.
        QTest::newRow("second longer") << base.left(20) << base << qint64(0) << "20 46";
        // A difference up to the shorter one's end runs on into the rest.
        QTest::newRow("longer, last common byte differs")
            << base << Other(base.left(20), QByteArray(19, '.') + 'x') << qint64(0) << "19 47";
        // The start lies beyond the shorter file's 20 bytes, so nothing is left to compare and the
        // run is 66 - 30 = 36 bytes.
        QTest::newRow("longer, from in the rest") << base << base.left(20) << qint64(30) << "30 36";
    }
    void runs()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(qint64, from);
        QFETCH(QString, runs);
        QCOMPARE(Text(DiffRuns(U(a), a.size(), U(b), b.size(), from)), runs);
        // Either way round.
        QCOMPARE(Text(DiffRuns(U(b), b.size(), U(a), a.size(), from)), runs);
    }

    void runsOfLongRandomPairs_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("shift");  // bytes the arrays start past an eight-byte boundary
        QTest::addColumn<int>("chance"); // one byte in `chance` changed
        QTest::addColumn<int>("extra");  // bytes the second is longer
        QTest::newRow("sparse") << 100000 << 0 << 997 << 0;
        QTest::newRow("dense, unaligned") << 100000 << 3 << 3 << 0;
        QTest::newRow("runs, unaligned, longer") << 65537 << 5 << 40 << 77;
        QTest::newRow("short") << 13 << 1 << 2 << 2;
    }
    void runsOfLongRandomPairs()
    {
        QFETCH(int, length);
        QFETCH(int, shift);
        QFETCH(int, chance);
        QFETCH(int, extra);
        // A seed made from the row's own numbers gives the same bytes on every run, so a failure
        // can be repeated.
        QRandomGenerator rng(quint32(length + chance));
        QByteArray a(length + shift, '\0');
        for (char &c : a)
            c = char(rng.bounded(256));
        // The added bytes lie past the end of a, so they differ whatever their value.
        QByteArray b = a + QByteArray(extra, 'y');
        // The index moves on by one and not by the length of the run just made, so changes can
        // overlap. A byte changed twice may even get its first value back, which is why the
        // expected runs are walked from the finished arrays and not noted down here.
        for (int i = 0; i < length; ++i)
            if (rng.bounded(chance) == 0) {
                // Changes come in short runs, some touching.
                const int n = 1 + int(rng.bounded(12));
                // The bound on i + k keeps the changes out of the added bytes.
                for (int k = 0; k < n && i + k < length; ++k)
                    b[shift + i + k] = char(b[shift + i + k] ^ (1 + rng.bounded(255)));
            }
        const QByteArray sa = a.mid(shift);
        const QByteArray sb = b.mid(shift);
        // The second start, a third of the way in, may fall inside a run and then checks that it
        // is cut there.
        for (qint64 from : {qint64(0), qint64(length / 3)})
            QVERIFY(DiffRuns(U(sa), sa.size(), U(sb), sb.size(), from) == Walked(sa, sb, from));

        // Every step of Next and Previous lands on a run's start, in order, and wraps once.
        const std::vector<DiffRun> all = Walked(sa, sb, 0);
        // The steps below need at least one run: front() on an empty vector is undefined, and
        // all.size() - 1 would wrap to a huge index.
        if (all.empty())
            return;
        // The search looks strictly after this position, so it has to begin at -1 for a run at
        // offset 0 to be found.
        int64_t at = -1;
        for (size_t k = 0; k < all.size(); ++k) {
            const auto hit = NextDifference(U(sa), sa.size(), U(sb), sb.size(), at, true);
            QVERIFY(hit && !hit->wrapped);
            QCOMPARE(hit->run, all[k]);
            // Going on from the run's start, and not its end, checks that the rest of the same run
            // is skipped.
            at = hit->run.offset;
        }
        // Here at is the start of the last run, so nothing follows and the hit must be the first
        // run, marked as wrapped.
        const auto wrapped = NextDifference(U(sa), sa.size(), U(sb), sb.size(), at, true);
        QVERIFY(wrapped && wrapped->wrapped && wrapped->run == all.front());
        // Goes back from the last run, where at still stands. Stopping at k = 1 leaves out the
        // step that would wrap.
        for (size_t k = all.size() - 1; k > 0; --k) {
            const auto hit = NextDifference(U(sa), sa.size(), U(sb), sb.size(), at, false);
            QVERIFY(hit && !hit->wrapped);
            QCOMPARE(hit->run, all[k - 1]);
            at = hit->run.offset;
        }
    }

    void nextAndPrevious_data()
    {
        QTest::addColumn<QByteArray>("marks"); // over 24 bytes
        QTest::addColumn<qint64>("after");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("hit"); // "offset length", with " wrapped"; "" for none

        QTest::newRow("none") << QByteArray("") << qint64(0) << true << "";
        QTest::newRow("none, back") << QByteArray("") << qint64(0) << false << "";
        QTest::newRow("next") << QByteArray("..xx....xxx") << qint64(0) << true << "2 2";
        QTest::newRow("next from a run's start") << QByteArray("..xx....xxx") << qint64(2) << true << "8 3";
        // The run covers 2 to 5. From 3 its remaining bytes are no new difference, so the next hit
        // is the run at 8.
        QTest::newRow("next from inside a run") << QByteArray("..xxxx..xxx") << qint64(3) << true << "8 3";
        QTest::newRow("next wraps") << QByteArray("..xx....xxx") << qint64(8) << true << "2 2 wrapped";
        // With no other run to go to, the search comes round to the one it started from and
        // reports that as a wrap.
        QTest::newRow("a lone run found again") << QByteArray("....xx") << qint64(4) << true << "4 2 wrapped";
        QTest::newRow("from before the start") << QByteArray("xx") << qint64(-1) << true << "0 2";
        QTest::newRow("previous") << QByteArray("..xx....xxx") << qint64(8) << false << "2 2";
        // Inside a run, Previous goes back to where that run begins.
        QTest::newRow("previous from inside a run") << QByteArray("..xx....xxx") << qint64(9) << false << "8 3";
        QTest::newRow("previous wraps") << QByteArray("..xx....xxx") << qint64(2) << false << "8 3 wrapped";
        QTest::newRow("previous, lone run found again") << QByteArray("....xx") << qint64(4) << false << "4 2 wrapped";
        // Position 24 is one past the last byte, a valid place to search back from.
        QTest::newRow("previous from the end") << QByteArray("x....x") << qint64(24) << false << "5 1";
    }
    void nextAndPrevious()
    {
        QFETCH(QByteArray, marks);
        QFETCH(qint64, after);
        QFETCH(bool, forward);
        QFETCH(QString, hit);
        const QByteArray a = "abcdefghijklmnopqrstuvwx";
        const QByteArray b = Other(a, marks);
        const auto got = NextDifference(U(a), a.size(), U(b), b.size(), after, forward);
        // No hit gives a null QString, which compares equal to the "" of the rows that expect
        // none.
        const QString text = got ? QStringLiteral("%1 %2%3").arg(got->run.offset).arg(got->run.length).arg(got->wrapped ? " wrapped" : "")
                                 : QString();
        QCOMPARE(text, hit);
    }

    // Past the end of the shorter file is one difference that runs to the longer one's end.
    void nextAndPreviousWithLengthsDiffering()
    {
        // The files share ten bytes, of which byte 2 differs, so the runs are "2 1" and "10 6",
        // the second being the bytes only a has.
        const QByteArray a = "abcdefghijklmnop";
        const QByteArray b = Other(a.left(10), "..x");
        auto next = [&](qint64 after, bool forward) {
            const auto h = NextDifference(U(a), a.size(), U(b), b.size(), after, forward);
            return h ? QStringLiteral("%1 %2%3").arg(h->run.offset).arg(h->run.length).arg(h->wrapped ? " wrapped" : "") : QString();
        };
        QCOMPARE(next(2, true), QStringLiteral("10 6"));
        QCOMPARE(next(10, true), QStringLiteral("2 1 wrapped"));
        // Position 15 is inside the run over the tail, so going back stops at that run's start,
        // 10.
        QCOMPARE(next(15, false), QStringLiteral("10 6"));
        QCOMPARE(next(10, false), QStringLiteral("2 1"));
    }
};

QTEST_APPLESS_MAIN(tst_bytediff)
#include "tst_bytediff.moc"
