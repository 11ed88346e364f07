// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/NumberReading.h"
#include "app/Program.h"

#include <QtTest>

// Checks small helpers for reading numbers, rounding, magnification, divisibility and file titles
// by calling them directly with one input at a time. Many rows fix the answer for odd input:
// unreadable text gives 0, and values too large are held at the largest the type can take.
class tst_numbers : public QObject {
    Q_OBJECT
private slots:
    void readNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // Blanks are skipped and do not end the number, so the digits join to 12.
        QTest::newRow("blanks inside") << " 1 2" << 12.0;
        QTest::newRow("hex") << "&H1F" << 31.0;
        QTest::newRow("hex lower") << "&h1f" << 31.0;
        // Octal: 1 * 8 + 7 = 15, as &H1F above is 1 * 16 + 15 = 31.
        QTest::newRow("octal") << "&O17" << 15.0;
        QTest::newRow("trailing junk") << "-7x" << -7.0;
        QTest::newRow("exponent") << "1e2" << 100.0;
        // Reading keeps what was sound before the first misfit, so an exponent without digits is
        // ignored and 3 remains.
        QTest::newRow("dangling exponent") << "3e" << 3.0;
        QTest::newRow("decimals") << "2.75" << 2.75;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("sign only") << "-" << 0.0;
        QTest::newRow("plus") << "+42" << 42.0;
        QTest::newRow("hex no digits") << "&H" << 0.0;
        // Held at the largest finite double, not infinity.
        QTest::newRow("huge") << "1e999" << std::numeric_limits<double>::max();
    }
    void readNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(ReadNumber(text), value);
    }

    void roundHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("rounded");
        // A tie goes to the even neighbour: 2.5 down to 2, 3.5 up to 4.
        QTest::newRow("2.5") << 2.5 << qint64(2);
        QTest::newRow("3.5") << 3.5 << qint64(4);
        QTest::newRow("-2.5") << -2.5 << qint64(-2);
        QTest::newRow("-3.5") << -3.5 << qint64(-4);
        QTest::newRow("2.4") << 2.4 << qint64(2);
        QTest::newRow("2.6") << 2.6 << qint64(3);
        QTest::newRow("0.5") << 0.5 << qint64(0);
        // Converting a double outside the range of qint64 is undefined in C++, so the limit has to
        // be applied before the conversion.
        QTest::newRow("huge") << 1e300 << std::numeric_limits<qint64>::max();
    }
    void roundHalfEven()
    {
        QFETCH(double, value);
        QFETCH(qint64, rounded);
        QCOMPARE(RoundHalfEven(value), rounded);
    }

    void helpers_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("magnification");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("1") << 1 << 1;
        // The factor doubles with the index, 1 for index 1, 4 for 3 and 16 for 5; outside 1 to 5
        // the result is 0.
        QTest::newRow("3") << 3 << 4;
        QTest::newRow("5") << 5 << 16;
        QTest::newRow("6") << 6 << 0;
        QTest::newRow("-1") << -1 << 0;
    }
    void helpers()
    {
        QFETCH(int, index);
        QFETCH(int, magnification);
        QCOMPARE(int(MagnificationOf(index)), magnification);
    }

    void isMultipleOf()
    {
        QVERIFY(IsMultipleOf(16, 8));
        QVERIFY(!IsMultipleOf(12, 8));
        // A divisor of zero counts as a match, where 5 % 0 would be undefined.
        QVERIFY(IsMultipleOf(5, 0));
        QVERIFY(IsMultipleOf(0, 3));
    }

    void fileTitleOf_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("slash") << "/home/a/game.sna" << "game.sna";
        QTest::newRow("backslash") << "C:\\games\\jet.z80" << "jet.z80";
        // Both separators count, and the title starts after whichever comes last.
        QTest::newRow("mixed") << "C:\\x/y\\z.raw" << "z.raw";
        // Without a separator the title is empty, not the whole name.
        QTest::newRow("no separator") << "game.sna" << "";
        QTest::newRow("trailing separator") << "C:\\games\\" << "";
    }
    void fileTitleOf()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(FileTitleOf(path), title);
    }
};

QTEST_APPLESS_MAIN(tst_numbers)
#include "tst_numbers.moc"
