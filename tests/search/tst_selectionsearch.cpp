// SPDX-License-Identifier: GPL-3.0-or-later
// "The selection" as a pattern: the bits under the net in the view's layout, found again
// elsewhere at the same width, and where the view and the net go for a hit.
#include "search/MemorySearch.h"
#include "search/SelectionSearch.h"

#include <QtTest>
#include <optional>
#include <vector>

Q_DECLARE_METATYPE(std::optional<ViewPixelRect>)

namespace {

// Rows of '#' (ink) and '.' (paper), eight pixels a byte, written one after another.
std::vector<uint8_t> Bytes(const QStringList &rows)
{
    std::vector<uint8_t> bytes;
    for (const QString &row : rows)
        for (int b = 0; b < row.size() / 8; ++b) {
            uint8_t byte = 0;
            for (int px = 0; px < 8; ++px)
                if (row[b * 8 + px] == QLatin1Char('#'))
                    byte |= uint8_t(0x80 >> px);
            bytes.push_back(byte);
        }
    return bytes;
}

vyr::Layout View(int mode, int64_t offset, int width, int lines, int columns, const std::vector<uint8_t> &memory)
{
    return vyr::MakeLayout(mode, offset, int64_t(memory.size()), width, lines, columns);
}

std::vector<int64_t> Hits(const std::vector<uint8_t> &memory, const SearchPattern &pattern)
{
    std::vector<int64_t> hits;
    FindAll(memory.data(), int64_t(memory.size()), pattern, INT64_MIN, [&hits](int64_t p) {
        hits.push_back(p);
        return true;
    });
    return hits;
}

// Graphics, 16 pixels wide: a ship at byte 4 (lines 2 to 4) and again at byte 20, shifted
// one byte on, with other pixels beside it in the second byte.
const QStringList Memory16 = {
    "................", "................",
    "..##............", ".####...........", "##..##..........",
    "................", "................", "................",
    "................", "................",
    "..........##....", ".........####.##", "........##..##..",
    "................",
};

} // namespace

class TestSelectionSearch : public QObject {
    Q_OBJECT
private slots:
    void graphicsShapeFoundAgain_data();
    void graphicsShapeFoundAgain();
    void onlyTheNetsBitsCount();
    void otherColumn();
    void screenLinesAcrossACharacterRow();
    void noPattern_data();
    void noPattern();
};

void TestSelectionSearch::graphicsShapeFoundAgain_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("width");
    QTest::addColumn<std::vector<uint8_t>>("memory");
    QTest::addColumn<ViewPixelRect>("net");
    QTest::addColumn<std::vector<int64_t>>("hits");
    QTest::addColumn<int64_t>("placedOffset");
    QTest::addColumn<std::optional<ViewPixelRect>>("placedNet");

    // The ship at view pixels 0..5 of lines 2..4; its second copy's first byte is byte 21.
    const std::vector<uint8_t> m = Bytes(Memory16);
    // Whole bytes take in the copy's neighbours too: the net finds only itself, as a wrap.
    QTest::newRow("graphics, whole bytes") << 0 << 16 << m << ViewPixelRect{0, 2, 8, 3} << std::vector<int64_t>{4}
                                           << int64_t(4) << std::optional<ViewPixelRect>(ViewPixelRect{0, 0, 8, 3});
    QTest::newRow("graphics, the ship's pixels only")
        << 0 << 16 << m << ViewPixelRect{0, 2, 6, 3} << std::vector<int64_t>{4, 21} << int64_t(21)
        << std::optional<ViewPixelRect>(ViewPixelRect{0, 0, 6, 3});
    // Line masks, 16 pixels: each line is followed by its 2 mask bytes, so line l starts at 4l.
    std::vector<uint8_t> masked;
    for (int line = 0; line < int(m.size()) / 2; ++line) {
        masked.push_back(m[size_t(2 * line)]);
        masked.push_back(m[size_t(2 * line + 1)]);
        masked.push_back(0xA5);
        masked.push_back(0x5A);
    }
    QTest::newRow("line masks") << 3 << 16 << masked << ViewPixelRect{0, 2, 6, 3} << std::vector<int64_t>{8, 41}
                                << int64_t(41) << std::optional<ViewPixelRect>(ViewPixelRect{0, 0, 6, 3});
}

void TestSelectionSearch::graphicsShapeFoundAgain()
{
    QFETCH(int, mode);
    QFETCH(int, width);
    QFETCH(std::vector<uint8_t>, memory);
    QFETCH(ViewPixelRect, net);
    QFETCH(std::vector<int64_t>, hits);
    QFETCH(int64_t, placedOffset);
    QFETCH(std::optional<ViewPixelRect>, placedNet);
    const vyr::Layout v = View(mode, 0, width, 8, 1, memory);
    const SelectionPattern s = PatternOfSelection(v, memory.data(), net);
    QVERIFY2(s.ok(), s.error.c_str());
    QCOMPARE(Hits(memory, s.pattern), hits);
    // Find next from the net's own shape reaches the copy.
    const auto hit = FindWrapping(memory.data(), int64_t(memory.size()), s.pattern, s.anchor, true);
    QVERIFY(hit);
    QCOMPARE(hit->address, placedOffset);
    const HitPlacement at = PlaceSelectionHit(v, net, hit->address);
    QCOMPARE(at.offset, placedOffset);
    QCOMPARE(at.net, placedNet);
}

void TestSelectionSearch::onlyTheNetsBitsCount()
{
    // The net covers pixels 3..6 of a byte; the copy differs in every other bit of it.
    const std::vector<uint8_t> m = Bytes({"...##...", "...#.#..", "........", "#..##..#", "#..#.#.#"});
    const vyr::Layout v = View(0, 0, 8, 4, 1, m);
    const SelectionPattern s = PatternOfSelection(v, m.data(), ViewPixelRect{3, 0, 4, 2});
    QVERIFY(s.ok());
    QCOMPARE(Hits(m, s.pattern), (std::vector<int64_t>{0, 3}));
    // The net keeps its place within the byte.
    QCOMPARE(PlaceSelectionHit(v, ViewPixelRect{3, 0, 4, 2}, 3).net, std::optional<ViewPixelRect>(ViewPixelRect{3, 0, 4, 2}));
}

void TestSelectionSearch::otherColumn()
{
    // Two columns of 8 x 4: the net in column 1 (pixels 8..15) at lines 1..2 is bytes 5 and 6.
    std::vector<uint8_t> m(16, 0);
    m[5] = 0x81;
    m[6] = 0x42;
    m[12] = 0x81;
    m[13] = 0x42;
    const vyr::Layout v = View(0, 0, 8, 4, 2, m);
    const ViewPixelRect net{8, 1, 8, 2};
    const SelectionPattern s = PatternOfSelection(v, m.data(), net);
    QVERIFY(s.ok());
    QCOMPARE(s.anchor, 5);
    QCOMPARE(Hits(m, s.pattern), (std::vector<int64_t>{5, 12}));
    const HitPlacement at = PlaceSelectionHit(v, net, 12);
    QCOMPARE(at.offset, 12);
    QCOMPARE(at.net, std::optional<ViewPixelRect>(ViewPixelRect{0, 0, 8, 2}));
}

void TestSelectionSearch::screenLinesAcrossACharacterRow()
{
    // Screen lines 7 and 8 are bytes 1792 and 32 of the display file: the pattern reaches
    // backwards, and at the top left the net would cover lines 0 and 1 (bytes 0 and 256),
    // so it is not placed.
    std::vector<uint8_t> m(6144 + 4000, 0);
    m[1792] = 0x3C;
    m[32] = 0x7E;
    m[6144 + 3000] = 0x3C;
    m[6144 + 3000 - 1792 + 32] = 0x7E;
    const vyr::Layout v = View(1, 0, 256, 192, 1, m);
    const ViewPixelRect net{0, 7, 8, 2};
    const SelectionPattern s = PatternOfSelection(v, m.data(), net);
    QVERIFY(s.ok());
    QCOMPARE(s.anchor, 1792);
    QCOMPARE(s.pattern.MinRel(), 32 - 1792);
    QCOMPARE(Hits(m, s.pattern), (std::vector<int64_t>{1792, 6144 + 3000}));
    const HitPlacement at = PlaceSelectionHit(v, net, 6144 + 3000);
    QCOMPARE(at.offset, 6144 + 3000);
    QVERIFY(!at.net);
    // Lines 0 to 7 of a character row keep their order at the top left.
    QVERIFY(PlaceSelectionHit(v, ViewPixelRect{0, 0, 8, 8}, 500).net);
}

void TestSelectionSearch::noPattern_data()
{
    QTest::addColumn<int64_t>("offset");
    QTest::addColumn<ViewPixelRect>("net");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty net") << int64_t(0) << ViewPixelRect{0, 0, 0, 0} << "There is no selection to search for";
    QTest::newRow("past the picture") << int64_t(0) << ViewPixelRect{10, 0, 8, 2} << "There is no selection to search for";
    QTest::newRow("past the file") << int64_t(0) << ViewPixelRect{0, 6, 8, 2} << "The selection starts outside the file";
    QTest::newRow("before the file") << int64_t(-3) << ViewPixelRect{0, 0, 8, 2} << "The selection starts outside the file";
}

void TestSelectionSearch::noPattern()
{
    QFETCH(int64_t, offset);
    QFETCH(ViewPixelRect, net);
    QFETCH(QString, message);
    const std::vector<uint8_t> m(4, 0xFF);
    const vyr::Layout v = View(0, offset, 16, 8, 1, m);
    QCOMPARE(QString::fromStdString(PatternOfSelection(v, m.data(), net).error), message);
}

QTEST_APPLESS_MAIN(TestSelectionSearch)
#include "tst_selectionsearch.moc"
