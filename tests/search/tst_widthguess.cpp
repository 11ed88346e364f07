// SPDX-License-Identifier: GPL-3.0-or-later
// The width guess on fixtures whose width is known: sprites among random bytes, and a font.
#include "search/WidthGuess.h"

#include <QRandomGenerator>
#include <QtTest>
#include <vector>

namespace {

// Checks that GuessWidths ranks the true row width of a picture first, or near the top, using
// buffers built so that the width is known. The helpers make noise, a sprite whose rows change
// slowly, and a one-byte-wide font; each test places such data in memory, asks for the guess and
// reads the candidates best first. Widths are in pixels while the buffers are in bytes, so a
// factor of 8 runs through the tests. The random data comes from fixed seeds, and one generator is
// passed from helper to helper, so changing the order or size of the draws changes every fixture
// made after them.
std::vector<uint8_t> RandomBytes(int count, QRandomGenerator &rng)
{
    std::vector<uint8_t> b(static_cast<size_t>(count));
    for (uint8_t &x : b)
        x = uint8_t(rng.bounded(256));
    return b;
}

// A sprite `bytes` wide and `rows` high whose rows change a little from one to the next:
// each row is the one above it with one or two pixels flipped.
std::vector<uint8_t> Sprite(int bytes, int rows, QRandomGenerator &rng)
{
    std::vector<uint8_t> row = RandomBytes(bytes, rng);
    std::vector<uint8_t> sprite;
    for (int r = 0; r < rows; ++r) {
        sprite.insert(sprite.end(), row.begin(), row.end());
        // One or two flips, each at a random bit of the row. Two flips can land on the same bit
        // and cancel out, so now and then a row equals the one above. The row is copied out before
        // it is changed, so the changes add up down the sprite.
        for (int flips = 1 + int(rng.bounded(2)); flips > 0; --flips)
            row[rng.bounded(bytes)] ^= uint8_t(1u << rng.bounded(8));
    }
    return sprite;
}

// Glyphs 8 x 8 drawn as text, eight to a block, '#' ink; one byte a row, eight rows a glyph.
const char *const FontRows[] = {
    "........ ........ ........ ........ ........ ........ ........ ........",
    "..####.. .#####.. ..####.. .####... .######. .######. ..####.. .#....#.",
    ".#....#. .#....#. .#....#. .#...#.. .#...... .#...... .#...... .#....#.",
    ".#....#. .#####.. .#...... .#....#. .#####.. .#####.. .#...... .######.",
    ".######. .#....#. .#...... .#....#. .#...... .#...... .#..###. .#....#.",
    ".#....#. .#....#. .#....#. .#...#.. .#...... .#...... .#....#. .#....#.",
    ".#....#. .#####.. ..####.. .####... .######. .#...... ..####.. .#....#.",
    "........ ........ ........ ........ ........ ........ ........ ........",

    "........ ........ ........ ........ ........ ........ ........ ........",
    "..###... ....###. .#...#.. .#...... .#....#. .#....#. ..####.. .#####..",
    "...#.... .....#.. .#..#... .#...... .##..##. .##...#. .#....#. .#....#.",
    "...#.... .....#.. .###.... .#...... .#.##.#. .#.#..#. .#....#. .#....#.",
    "...#.... .....#.. .#..#... .#...... .#....#. .#..#.#. .#....#. .#####..",
    "...#.... .#...#.. .#...#.. .#...... .#....#. .#...##. .#....#. .#......",
    "..###... ..###... .#....#. .######. .#....#. .#....#. ..####.. .#......",
    "........ ........ ........ ........ ........ ........ ........ ........",

    "........ ........ ........ ........ ........ ........ ........ ........",
    "..####.. .#####.. ..####.. #######. .#....#. .#....#. .#....#. .#....#.",
    ".#....#. .#....#. .#...... ...#.... .#....#. .#....#. .#....#. ..#..#..",
    ".#....#. .#....#. ..####.. ...#.... .#....#. .#....#. .#....#. ...##...",
    ".#..#.#. .#####.. ......#. ...#.... .#....#. .#....#. .#.##.#. ...##...",
    ".#...#.. .#...#.. .#....#. ...#.... .#....#. ..#..#.. .##..##. ..#..#..",
    "..###.#. .#....#. ..####.. ...#.... ..####.. ...##... .#....#. .#....#.",
    "........ ........ ........ ........ ........ ........ ........ ........",
};

// Writes the glyphs one after another, all eight rows of one before the next, although the drawing
// sets eight side by side. The 24 strings make 3 blocks, so the result is 24 glyphs or 192 bytes.
std::vector<uint8_t> Font()
{
    std::vector<uint8_t> font;
    const int blocks = int(std::size(FontRows)) / 8;
    for (int block = 0; block < blocks; ++block)
        for (int glyph = 0; glyph < 8; ++glyph)
            for (int row = 0; row < 8; ++row) {
                // Each glyph takes nine characters in the string, eight pixels and a blank, so
                // glyph 2 starts at character 18.
                const char *text = FontRows[block * 8 + row] + glyph * 9;
                uint8_t byte = 0;
                // The leftmost pixel becomes the highest bit: "..####.." gives 3C.
                for (int px = 0; px < 8; ++px)
                    if (text[px] == '#')
                        byte |= uint8_t(0x80 >> px);
                font.push_back(byte);
            }
    return font;
}

// Keeps the order of the candidates, so the first entry is the best guess. It stops at the end of
// the list, so a count larger than the list simply returns all of it.
QList<int> Widths(const std::vector<WidthCandidate> &candidates, int count)
{
    QList<int> widths;
    for (int i = 0; i < count && i < int(candidates.size()); ++i)
        widths << candidates[size_t(i)].width;
    return widths;
}

} // namespace

class TestWidthGuess : public QObject {
    Q_OBJECT
private slots:
    void spriteAmongRandomBytes_data();
    void spriteAmongRandomBytes();
    void multiplesDoNotWin_data();
    void multiplesDoNotWin();
    void fontOfOneByteGlyphs();
    void everyWidthFrom8To256();
    void tooFewBytes();
};

void TestWidthGuess::spriteAmongRandomBytes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("rows");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<qint64>("length");
    for (int width : {16, 24, 32, 40, 48})
        for (quint32 seed : {1u, 2u, 3u, 4u, 5u}) {
            // The length covers the sprite exactly, for example 2 bytes by 24 rows, or 48 bytes,
            // at 16 pixels. The row after it uses the default length, which takes in random bytes
            // behind the sprite and makes the width harder to see.
            QTest::addRow("%d px, seed %u, sprite only", width, seed) << width << 24 << seed << qint64(width / 8 * 24);
            QTest::addRow("%d px, seed %u, 1 KiB", width, seed) << width << 24 << seed << qint64(DefaultGuessLength);
        }
    QTest::newRow("16 px, 8 rows, sprite only") << 16 << 8 << 7u << qint64(16);
    QTest::newRow("48 px, 64 rows, 1 KiB") << 48 << 64 << 8u << qint64(DefaultGuessLength);
}

void TestWidthGuess::spriteAmongRandomBytes()
{
    QFETCH(int, width);
    QFETCH(int, rows);
    QFETCH(quint32, seed);
    QFETCH(qint64, length);
    QRandomGenerator rng(seed);
    std::vector<uint8_t> memory = RandomBytes(300, rng);
    // Taken before the sprite is appended, so it is the address of the sprite's first byte, 300.
    const int64_t start = int64_t(memory.size());
    const std::vector<uint8_t> sprite = Sprite(width / 8, rows, rng);
    memory.insert(memory.end(), sprite.begin(), sprite.end());
    const std::vector<uint8_t> after = RandomBytes(2000, rng);
    memory.insert(memory.end(), after.begin(), after.end());

    const auto guess = GuessWidths(memory.data(), int64_t(memory.size()), start, length);
    QCOMPARE(Widths(guess, 1), QList<int>{width});
    // Clearly, where the bytes are the sprite's: the runner-up scores well below.
    if (length == int64_t(sprite.size()))
        QVERIFY2(guess[1].score < guess[0].score * 0.6, qPrintable(QString::number(guess[1].score)));
    // Holds for the longer range too, where noise weakens the score and only a strict lead is
    // asked for, not the wide margin above.
    QVERIFY(guess[1].score < guess[0].score);
}

void TestWidthGuess::multiplesDoNotWin_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("8 px") << 8;
    QTest::newRow("16 px") << 16;
    QTest::newRow("24 px") << 24;
}

void TestWidthGuess::multiplesDoNotWin()
{
    // Identical rows resemble each other at every multiple exactly as well as at the width.
    QFETCH(int, width);
    QRandomGenerator rng(11);
    const std::vector<uint8_t> row = RandomBytes(width / 8, rng);
    std::vector<uint8_t> memory;
    for (int r = 0; r < 64; ++r)
        memory.insert(memory.end(), row.begin(), row.end());
    const auto guess = GuessWidths(memory.data(), int64_t(memory.size()), 0);
    QCOMPARE(Widths(guess, 1), QList<int>{width});
    // Candidates that are multiples of the width must score close to zero, not merely lower. With
    // a width of 24 this covers 48, 72 and so on; with 8 it covers every other candidate.
    for (const WidthCandidate &c : guess)
        if (c.width != width && c.width % width == 0)
            QVERIFY2(c.score < 0.05, qPrintable(QString::number(c.width)));
}

void TestWidthGuess::fontOfOneByteGlyphs()
{
    // The glyph height repeats every 8 bytes too (blank first and last rows): 8 must
    // still be among the three best.
    const std::vector<uint8_t> font = Font();
    const auto guess = GuessWidths(font.data(), int64_t(font.size()), 0, int64_t(font.size()));
    const QList<int> best = Widths(guess, 3);
    QVERIFY2(best.contains(8), qPrintable(QStringLiteral("best three: %1 %2 %3").arg(best[0]).arg(best[1]).arg(best[2])));
}

void TestWidthGuess::everyWidthFrom8To256()
{
    QRandomGenerator rng(5);
    const std::vector<uint8_t> memory = RandomBytes(4096, rng);
    // Starting at 100, only 3996 of the 4096 bytes asked for exist, so the call also relies on the
    // range being cut at the end of memory.
    const auto guess = GuessWidths(memory.data(), int64_t(memory.size()), 100, 4096);
    // The limit of 100 is well above the 32 widths expected, so an extra or repeated candidate
    // would show up. Sorting is needed because the candidates come ordered by score, not by width.
    QList<int> widths = Widths(guess, 100);
    std::sort(widths.begin(), widths.end());
    QList<int> expected;
    for (int w = 8; w <= 256; w += 8)
        expected << w;
    QCOMPARE(widths, expected);
    // Random bytes: no width stands out.
    QVERIFY(guess[0].score < 0.05);
}

void TestWidthGuess::tooFewBytes()
{
    const uint8_t bytes[4] = {1, 2, 3, 4};
    // One byte is left from address 3, which makes no pair of rows to compare. The next calls
    // start at the end, before the beginning, and in an empty buffer without data; each must give
    // an empty list.
    QVERIFY(GuessWidths(bytes, 4, 3).empty());
    QVERIFY(GuessWidths(bytes, 4, 4).empty());
    QVERIFY(GuessWidths(bytes, 4, -1).empty());
    QVERIFY(GuessWidths(nullptr, 0, 0).empty());
    // Two bytes: only 8 pixels can be scored.
    QCOMPARE(Widths(GuessWidths(bytes, 4, 2), 5), QList<int>{8});
}

QTEST_APPLESS_MAIN(TestWidthGuess)
#include "tst_widthguess.moc"
