// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ConfigRecord.h"
#include "prefs/SpreadPalette.h"

#include <QtTest>

namespace {
// Checks the filling of a run of palette entries with evenly stepped colours between two end
// entries. The spreading cases start from a fresh DefaultPalette, let SpreadPalette change that
// array in place and compare the entries with values worked out by hand. ColourOf packs three
// components into one number and RedOf, GreenOf and BlueOf take it apart again, so the last case
// pins down the packing that the other comparisons rely on.
uint32_t Grey(int level) { return ColourOf(level, level, level); }
}

class tst_spreadpalette : public QObject {
    Q_OBJECT
private slots:
    void spreadsTheDefaultHalves_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<QList<int>>("greys");
        // 208 / 7 is 29.7, rounded to 30. Seven such steps would reach 210, but the last entry is
        // an end and keeps its own 208.
        QTest::newRow("normal: step 30 from 208 / 7") << 0 << QList<int>{0, 30, 60, 90, 120, 150, 180, 208};
        QTest::newRow("bright: step 36 from 255 / 7") << 8 << QList<int>{0, 36, 72, 108, 144, 180, 216, 255};
    }
    void spreadsTheDefaultHalves()
    {
        QFETCH(int, first);
        QFETCH(QList<int>, greys);
        std::array<uint32_t, 16> p = DefaultPalette();
        const std::array<uint32_t, 16> before = p;
        SpreadPalette(p, first, first + 7);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(p[size_t(first + i)], Grey(greys[i]));
        // The half that was not asked for must come through bit for bit.
        const int other = first == 0 ? 8 : 0;
        for (int i = other; i < other + 8; ++i)
            QCOMPARE(p[size_t(i)], before[size_t(i)]);
    }

    // Close ends round to a step that would overshoot (251 to 255 steps by 1 up to 257,
    // 4 to 0 by -1 down to -2): no component leaves its ends' range or spills into another.
    void closeEndsStayInRange_data()
    {
        QTest::addColumn<QList<int>>("from");
        QTest::addColumn<QList<int>>("to");
        QTest::addColumn<QList<int>>("reds");
        QTest::addColumn<QList<int>>("greens");
        QTest::addColumn<QList<int>>("blues");
        // Red and blue rise while green falls in one call. Without a limit red would reach 257,
        // which is 256 + 1 and would carry into green's byte.
        QTest::newRow("251..255, 4..0, 0..4")
            << QList<int>{251, 4, 0} << QList<int>{255, 0, 4}
            << QList<int>{252, 253, 254, 255, 255, 255} << QList<int>{3, 2, 1, 0, 0, 0}
            << QList<int>{1, 2, 3, 4, 4, 4};
        QTest::newRow("equal ends") << QList<int>{255, 0, 77} << QList<int>{255, 0, 77}
                                    << QList<int>(6, 255) << QList<int>(6, 0) << QList<int>(6, 77);
        // -255 / 7 rounds to -36, so the six inner values run from 219 down to 39 and the last
        // drop, to the end at 0, is 39.
        QTest::newRow("full range down") << QList<int>{255, 255, 255} << QList<int>{0, 0, 0}
                                         << QList<int>{219, 183, 147, 111, 75, 39}
                                         << QList<int>{219, 183, 147, 111, 75, 39}
                                         << QList<int>{219, 183, 147, 111, 75, 39};
    }
    void closeEndsStayInRange()
    {
        QFETCH(QList<int>, from);
        QFETCH(QList<int>, to);
        QFETCH(QList<int>, reds);
        QFETCH(QList<int>, greens);
        QFETCH(QList<int>, blues);
        std::array<uint32_t, 16> p = DefaultPalette();
        p[8] = ColourOf(from[0], from[1], from[2]);
        p[15] = ColourOf(to[0], to[1], to[2]);
        SpreadPalette(p, 8, 15);
        for (int i = 0; i < 6; ++i) {
            const uint32_t c = p[size_t(9 + i)];
            // Blue is the highest byte in use, so a blue over 255 or a negative sum would show as
            // bits above the lower 24.
            QVERIFY2(c <= 0xFFFFFF, qPrintable(QString::number(c, 16)));
            QCOMPARE(RedOf(c), reds[i]);
            QCOMPARE(GreenOf(c), greens[i]);
            QCOMPARE(BlueOf(c), blues[i]);
        }
        QCOMPARE(p[8], ColourOf(from[0], from[1], from[2]));
        QCOMPARE(p[15], ColourOf(to[0], to[1], to[2]));
        QCOMPARE(p[7], DefaultPalette()[7]);
    }

    void outOfRangeEndsChangeNothing_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("reversed") << 7 << 0;
        QTest::newRow("same") << 3 << 3;
        QTest::newRow("below 0") << -1 << 7;
        QTest::newRow("past 15") << 8 << 16;
    }
    void outOfRangeEndsChangeNothing()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        std::array<uint32_t, 16> p = DefaultPalette();
        SpreadPalette(p, first, last);
        QCOMPARE(p, DefaultPalette());
    }

    void componentsAndColours()
    {
        QCOMPARE(ColourOf(10, 20, 30), 10u + 256u * 20u + 65536u * 30u);
        // Components are held to 0..255 before packing: 300 counts as 255 and -5 as 0.
        QCOMPARE(ColourOf(300, -5, 255), 255u + 65536u * 255u);
        const uint32_t c = 0xFF123456; // a stray top byte is not a component
        QCOMPARE(RedOf(c), 0x56);
        QCOMPARE(GreenOf(c), 0x34);
        QCOMPARE(BlueOf(c), 0x12);
    }
};

QTEST_APPLESS_MAIN(tst_spreadpalette)
#include "tst_spreadpalette.moc"
