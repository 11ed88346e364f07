// SPDX-License-Identifier: GPL-3.0-or-later
// The likeness of rows that Guess width and the memory map share, against its definition
// worked out byte by byte: every length (one slice or several, ends inside a round of the
// fast path or not), with few or many blank bytes.
#include "search/WidthGuess.h"

#include <QRandomGenerator>
#include <QtTest>
#include <bit>

namespace {

// The definition: the mean over pairs of non-blank bytes d apart of (4 - differing bits) / 4,
// never below 0.
WidthTable Defined(const std::vector<uint8_t> &b, int *count, std::array<int64_t, MaxGuessBytes + 1> *pairs)
{
    WidthTable likeness{};
    pairs->fill(0);
    const int64_t n = int64_t(b.size());
    *count = n < 2 ? 0 : int(std::min<int64_t>(MaxGuessBytes, n - 1));
    for (int d = 1; d <= *count; ++d) {
        double sum = 0;
        for (int64_t i = 0; i + d < n; ++i) {
            const uint8_t x = b[size_t(i)], y = b[size_t(i + d)];
            if (x == 0 || x == 0xFF || y == 0 || y == 0xFF)
                continue;
            sum += std::max(0, 4 - std::popcount(unsigned(x ^ y))) / 4.0;
            ++(*pairs)[size_t(d)];
        }
        if ((*pairs)[size_t(d)])
            likeness[size_t(d)] = sum / double((*pairs)[size_t(d)]);
    }
    return likeness;
}

} // namespace

class tst_rowlikeness : public QObject {
    Q_OBJECT
private slots:
    void likenessAsDefined_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("blankInEight"); // of every eight bytes, about this many 0 or 255
        for (int length : {0, 1, 2, 3, 31, 32, 33, 100, 256, 257, 4095, 4096, 4097, 4128, 4129, 9000})
            for (int blank : {0, 4, 7})
                QTest::addRow("%d bytes, %d/8 blank", length, blank) << length << blank;
    }
    void likenessAsDefined()
    {
        QFETCH(int, length);
        QFETCH(int, blankInEight);
        QRandomGenerator rng(quint32(length * 10 + blankInEight));
        std::vector<uint8_t> b(static_cast<size_t>(length), 0);
        // Rows alike at some distance now and then, so that likeness is not only noise.
        for (int i = 0; i < length; ++i) {
            const int r = int(rng.bounded(8));
            b[size_t(i)] = r < blankInEight ? (rng.bounded(2) ? 0xFF : 0)
                           : (i >= 24 && rng.bounded(2)) ? uint8_t(b[size_t(i - 24)] ^ (1u << rng.bounded(8)))
                                                         : uint8_t(rng.bounded(256));
        }
        int expectedCount = 0;
        std::array<int64_t, MaxGuessBytes + 1> expectedPairs;
        const WidthTable expected = Defined(b, &expectedCount, &expectedPairs);

        WidthTable likeness;
        std::array<int64_t, MaxGuessBytes + 1> pairs;
        const int count = RowLikeness(length ? b.data() : nullptr, length, likeness, &pairs);
        QCOMPARE(count, expectedCount);
        for (int d = 1; d <= count; ++d) {
            QCOMPARE(pairs[size_t(d)], expectedPairs[size_t(d)]);
            QCOMPARE(likeness[size_t(d)], expected[size_t(d)]);
        }
    }
};

QTEST_APPLESS_MAIN(tst_rowlikeness)
#include "tst_rowlikeness.moc"
