// SPDX-License-Identifier: GPL-3.0-or-later
// The memory map on a file built of known parts: a drawn screen, English text, zeros and
// random bytes, each classed as what it is; the runs it joins; and mapping a slice at a time,
// stopped and resumed, gives the same map as mapping at once.
#include "search/MemoryMap.h"

#include "MapFixtures.h"

#include "renderer/vyr.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

namespace {

using namespace MapFixtures;

// A literal with the zeros inside it.
template <size_t N>
QByteArray Bytes(const char (&text)[N])
{
    // N counts the zero that ends the literal, so it is left off. Giving the length keeps the
    // zeros inside, where the constructor without one would stop at the first.
    return QByteArray(text, qsizetype(N - 1));
}

// A part of the test file, with the class that the map should give it.
struct Region {
    int64_t offset;
    int64_t length;
    BlockClass kind;
};

// The bytes of the region that the runs class as `kind`.
int64_t ClassedAs(const std::vector<MapRun> &runs, const Region &r)
{
    int64_t bytes = 0;
    // Adds up the overlap of each matching run with the region. A run over 1000 to 1500 and a
    // region from 1200 to 2000 share 300 bytes. Where they do not meet the difference is negative,
    // and the max turns it into 0.
    for (const MapRun &run : runs)
        if (run.kind == r.kind)
            bytes += std::max<int64_t>(0, std::min(run.offset + run.length, r.offset + r.length) - std::max(run.offset, r.offset));
    return bytes;
}

// One line of text for a whole map, used both to compare maps and to show a wrong one in a failure
// message.
QString Describe(const std::vector<MapRun> &runs)
{
    QStringList parts;
    for (const MapRun &r : runs)
        parts << QStringLiteral("%1 %2 %3").arg(r.offset).arg(r.length).arg(BlockClassName(r.kind));
    return parts.join(QStringLiteral("; "));
}

} // namespace

// Goes from single blocks given to ClassifyBlock, through whole files given to MapMemory, to
// MemoryMapper working in slices. The map made at once is the measure for the sliced one.
class tst_memorymap : public QObject {
    Q_OBJECT
private slots:
    void eachPartClassedAsItIs_data()
    {
        QTest::addColumn<qint64>("block");
        QTest::newRow("256-byte blocks") << qint64(256);
        QTest::newRow("512-byte blocks") << qint64(512);
    }
    void eachPartClassedAsItIs()
    {
        QFETCH(qint64, block);
        // Parts of different lengths, so that a part's end falls inside a block now and then.
        std::vector<uint8_t> file;
        std::vector<Region> regions;
        auto add = [&](const std::vector<uint8_t> &part, BlockClass kind) {
            // The region has to be noted before the part is added, while the file's size is still
            // the part's offset.
            regions.push_back({int64_t(file.size()), int64_t(part.size()), kind});
            file.insert(file.end(), part.begin(), part.end());
        };
        add(DrawnScreen(), BlockClass::Graphics);
        add(Text(8000), BlockClass::Text);
        add(std::vector<uint8_t>(8192, 0), BlockClass::Empty);
        add(Random(8000, 1), BlockClass::Other);
        add(Text(6000), BlockClass::Text);
        // A fill of any one value counts as empty, not only zeros.
        add(std::vector<uint8_t>(7000, 0xE5), BlockClass::Empty);
        add(Random(6144, 2), BlockClass::Other);

        const std::vector<MapRun> runs = MapMemory(file.data(), int64_t(file.size()), block);
        for (const Region &r : regions) {
            const int64_t right = ClassedAs(runs, r);
            // Nine tenths of a part must be right, since a block lying across two parts can have
            // only one class. In whole numbers, 8000 bytes need at least 7200.
            QVERIFY2(right * 10 >= r.length * 9,
                     qPrintable(QStringLiteral("%1 at %2: %3 of %4 bytes; %5")
                                    .arg(BlockClassName(r.kind))
                                    .arg(r.offset)
                                    .arg(right)
                                    .arg(r.length)
                                    .arg(Describe(runs))));
        }
    }

    void blocks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("kind");
        QTest::newRow("one value") << QByteArray(256, '\x42') << "empty";
        // A block of one byte trivially holds a single value, so it is empty even though the byte
        // is a letter.
        QTest::newRow("one byte") << QByteArray("x") << "empty";
        QTest::newRow("text with bit 7 ending its words")
            << QByteArray("PRIN\xd4 INPU\xd4 THE\xce SCORE:  HIGH SCORE  LIVES  GAME OVE\xd2 PRESS ANY KE\xd9 ") << "text";
        // Bytes() is needed here, as a plain QByteArray of this literal would end after "Start".
        QTest::newRow("letters among zeros")
            << Bytes("Start\0Options\0Redefine keys\0Kempston\0Sinclair\0Cursor\0Quit\0") << "text";
        QTest::newRow("random bytes") << QByteArray::fromHex("8c1e0a7d5b93f2c4e6a1579d0b3c8e2f41d97a5c3e6b0f8d2a4c7e9b1d3f5a7c") << "other";
        QTest::newRow("paper and ink") << (QByteArray(100, '\0') + QByteArray(100, '\xff') + QByteArray(56, '\0')) << "graphics";
        // Only 8 of the 256 bytes are not zero, yet the block must not pass for empty.
        QTest::newRow("mostly paper, a few edges")
            << (QByteArray(100, '\0') + QByteArray::fromHex("071f3f7ffcf8e0c0") + QByteArray(148, '\0')) << "graphics";
        // Sixteen rows of two bytes, so a byte resembles the one two places on more than its
        // direct neighbour.
        QTest::newRow("a sprite 2 bytes wide")
            << QByteArray::fromHex("0FF01FF83FFC7E7E7C3E7C3E7E7E3FFC1FF80FF007E003C007E00FF01FF83FFC") << "graphics";
    }
    void blocks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, kind);
        QCOMPARE(QString::fromLatin1(BlockClassName(
                     ClassifyBlock(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size()))),
                 kind);
    }

    void neighboursOfOneClassJoin()
    {
        std::vector<uint8_t> file(1024, 0);
        const std::vector<uint8_t> text = Text(512);
        file.insert(file.end(), text.begin(), text.end());
        // The 100 bytes of value 7 are empty like the zeros, but the text between them keeps the
        // two runs apart.
        file.insert(file.end(), 100, 7); // a short last block
        const std::vector<MapRun> runs = MapMemory(file.data(), int64_t(file.size()));
        QCOMPARE(Describe(runs), QStringLiteral("0 1024 empty; 1024 512 text; 1536 100 empty"));
        QVERIFY(MapMemory(file.data(), 0).empty());
        // A null pointer gives an empty map even when the length claims there are bytes.
        QVERIFY(MapMemory(nullptr, 100).empty());
    }

    void slicesStoppedAndResumedGiveTheSameMap()
    {
        std::vector<uint8_t> file = Random(20000, 2);
        const std::vector<uint8_t> screen = DrawnScreen();
        // Neither 3000 nor 12000 is a multiple of 256, so the inserted parts begin inside a block.
        // The second offset counts in the file already lengthened by the screen.
        file.insert(file.begin() + 3000, screen.begin(), screen.end());
        file.insert(file.begin() + 12000, 5000, 0);
        const std::vector<MapRun> whole = MapMemory(file.data(), int64_t(file.size()));

        MemoryMapper mapper(file.data(), int64_t(file.size()));
        int steps = 0;
        // Step returns false once the map is finished, so the body sees only unfinished maps.
        // These must end on a block boundary, and their runs must reach exactly as far as has been
        // mapped.
        while (mapper.Step(1000)) {
            ++steps;
            QVERIFY(mapper.Mapped() % DefaultMapBlock == 0);
            QCOMPARE(mapper.Runs().back().offset + mapper.Runs().back().length, mapper.Mapped());
        }
        // Guards against a Step that does the whole file in a few calls, which would leave
        // resuming untested.
        QVERIFY(steps > 20);
        // Equality also requires that a run cut by the end of a slice is joined up again.
        QVERIFY(mapper.Runs() == whole);

        // Stopped at once: nothing, or the first slice at most, and no error.
        std::atomic<bool> stop{true};
        // No progress report can be -1, so the value still being there shows that the callback was
        // not called.
        int64_t heard = -1;
        const std::vector<MapRun> none = MapMemory(file.data(), int64_t(file.size()), DefaultMapBlock, &stop,
                                                   [&](int64_t mapped) { heard = mapped; });
        QVERIFY(none.empty());
        QCOMPARE(heard, qint64(-1));
        stop = false;
        // With the same flag cleared the mapping runs through, and the last report must be the
        // full size of the file.
        MapMemory(file.data(), int64_t(file.size()), DefaultMapBlock, &stop, [&](int64_t mapped) { heard = mapped; });
        QCOMPARE(heard, qint64(file.size()));
    }
};

QTEST_APPLESS_MAIN(tst_memorymap)
#include "tst_memorymap.moc"
