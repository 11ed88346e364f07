// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/PrefsRules.h"

#include <QtTest>

// Feeds texts, mode numbers and single characters to the preferences functions and compares what
// comes back, with no window or application object behind it. A slot ending in _data fills a
// table, and Qt Test then runs the slot of the same name without that ending once per row, where
// QFETCH picks the columns up by name. DefaultsFault and ReadDefaults are two halves of one path:
// the first judges the five texts, the second turns them into numbers. The rows share no state, so
// their order does not matter.
class tst_prefsrules : public QObject {
    Q_OBJECT
private slots:
    void firstFault_data()
    {
        // The order is also the order of checking, and the first box at fault decides the message:
        // the row of blanks leaves five boxes bad and expects the offset's message alone.
        QTest::addColumn<QStringList>("boxes"); // offset, width, lines, columns, attribute
        QTest::addColumn<QString>("fault");
        const QString pass;
        QTest::newRow("defaults pass") << QStringList{"0", "256", "192", "1", "15"} << pass;
        QTest::newRow("offset empty") << QStringList{"", "256", "192", "1", "15"} << "Please enter default offset";
        QTest::newRow("offset blanks") << QStringList{"   ", "", "", "", ""} << "Please enter default offset";
        QTest::newRow("offset negative") << QStringList{"-1", "256", "192", "1", "15"} << "Invalid default offset";
        QTest::newRow("offset pasted exponent") << QStringList{"9e99", "256", "192", "1", "15"} << "Invalid default offset";
        QTest::newRow("offset 99999") << QStringList{"99999", "256", "192", "1", "15"} << pass;
        QTest::newRow("width empty") << QStringList{"0", " ", "192", "1", "15"} << "Please enter width";
        QTest::newRow("width 12") << QStringList{"0", "12", "192", "1", "15"} << "Width must be divisible by 8";
        // 264 is 33 times 8, so it gets past the divisibility rule and fails on range; 12 above is
        // the reverse.
        QTest::newRow("width 264") << QStringList{"0", "264", "192", "1", "15"} << "Width must be between 8 and 256";
        QTest::newRow("width 0") << QStringList{"0", "0", "192", "1", "15"} << "Width must be between 8 and 256";
        QTest::newRow("width 8") << QStringList{"0", "8", "192", "1", "15"} << pass;
        // divisibility on the rounded number, range on the number as read
        QTest::newRow("width 7.9") << QStringList{"0", "7.9", "192", "1", "15"} << "Width must be between 8 and 256";
        // 8.4 rounds to 8 and is itself at least 8, so both rules hold; 7.9 also rounds to 8 but
        // is below 8 as read.
        QTest::newRow("width 8.4") << QStringList{"0", "8.4", "192", "1", "15"} << pass;
        QTest::newRow("width letters") << QStringList{"0", "abc", "192", "1", "15"} << "Width must be between 8 and 256";
        QTest::newRow("width and columns wrong") << QStringList{"0", "12", "192", "99", "15"} << "Width must be divisible by 8";
        QTest::newRow("lines empty") << QStringList{"0", "256", "", "1", "15"} << "Please enter number of lines";
        QTest::newRow("lines 0") << QStringList{"0", "256", "0", "1", "15"} << "Lines must be between 1 and 192";
        QTest::newRow("lines 193") << QStringList{"0", "256", "193", "1", "15"} << "Lines must be between 1 and 192";
        // Rounding would give 192, yet the row expects a refusal because the range is held against
        // 192.4 itself.
        QTest::newRow("lines 192.4") << QStringList{"0", "256", "192.4", "1", "15"} << "Lines must be between 1 and 192";
        QTest::newRow("lines 1") << QStringList{"0", "256", "1", "1", "15"} << pass;
        QTest::newRow("columns empty") << QStringList{"0", "256", "192", "", "15"} << "Please enter number of columns";
        QTest::newRow("columns 17") << QStringList{"0", "256", "192", "17", "15"} << "Columns must be between 1 and 16";
        QTest::newRow("columns 0.5") << QStringList{"0", "256", "192", "0.5", "15"} << "Columns must be between 1 and 16";
        QTest::newRow("attribute empty") << QStringList{"0", "256", "192", "1", ""} << "Please enter attribute";
        QTest::newRow("attribute 0") << QStringList{"0", "256", "192", "1", "0"} << "Attribute must be between 1 and 127";
        QTest::newRow("attribute 127") << QStringList{"0", "256", "192", "1", "127"} << pass;
        QTest::newRow("attribute 128") << QStringList{"0", "256", "192", "1", "128"} << "Attribute must be between 1 and 127";
    }
    void firstFault()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QString, fault);
        DefaultTexts texts;
        for (int i = 0; i < 5; ++i)
            texts[size_t(i)] = boxes[i];
        QCOMPARE(DefaultsFault(texts), fault);
    }

    void storedNumbersAreRounded()
    {
        // Blanks are dropped even between digits, so the first text reads as 12. Halves go to the
        // even neighbour: 2.5 becomes 2, 3.5 becomes 4 and 126.5 becomes 126.
        const DefaultValues v = ReadDefaults({" 1 2 ", "8.4", "2.5", "3.5", "126.5"});
        QCOMPARE(v.offset, 12);
        QCOMPARE(v.width, int16_t(8));
        QCOMPARE(v.lines, int16_t(2));
        QCOMPARE(v.columns, int16_t(4));
        QCOMPARE(v.attribute, int16_t(126));
    }

    void modeRule_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<bool>>("enabled");
        QTest::newRow("graphics") << 0 << QStringList{"", "", ""} << QList<bool>{true, true, true};
        // Screen mode fixes 256 by 192 in one column and locks the three boxes; text mode below
        // locks columns alone.
        QTest::newRow("screen") << 1 << QStringList{"256", "192", "1"} << QList<bool>{false, false, false};
        QTest::newRow("text") << 2 << QStringList{"", "", "1"} << QList<bool>{true, true, false};
        QTest::newRow("line masks") << 3 << QStringList{"", "", ""} << QList<bool>{true, true, true};
        QTest::newRow("byte masks") << 4 << QStringList{"", "", ""} << QList<bool>{true, true, true};
    }
    void modeRule()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, texts);
        QFETCH(QList<bool>, enabled);
        const ModeBoxes b = ModeRule(mode);
        // The extra parentheses keep the commas of the braced list from being taken as separators
        // between macro arguments.
        QCOMPARE((QStringList{b.width, b.lines, b.columns}), texts);
        QCOMPARE((QList<bool>{b.widthEnabled, b.linesEnabled, b.columnsEnabled}), enabled);
    }

    void linesOnLeaving_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("13") << "13" << "8";
        QTest::newRow("0") << "0" << "8";
        QTest::newRow("empty") << "" << "8";
        QTest::newRow("200") << "200" << "200";
        QTest::newRow("23") << "23" << "16";
        // The result is the multiple of 8 at or below the number, but not less than 8: 999 gives
        // 124 times 8, which is 992, while 13, 0 and -20 end at 8.
        QTest::newRow("999") << "999" << "992";
        QTest::newRow("15.5 rounds to 16 first") << "15.5" << "16";
        QTest::newRow("negative") << "-20" << "8";
    }
    void linesOnLeaving()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(LinesOnLeaving(typed), shown);
    }

    void typedCharacters()
    {
        for (char c = '0'; c <= '9'; ++c)
            QVERIFY(KeepsTypedChar(QLatin1Char(c)));
        QVERIFY(KeepsTypedChar(QChar(8)));   // backspace
        QVERIFY(KeepsTypedChar(QChar(22)));  // Ctrl+V: pasting is read leniently instead
        for (char c : QByteArray("aZ -.+&e"))
            QVERIFY2(!KeepsTypedChar(QLatin1Char(c)), &c);
        QVERIFY(!KeepsTypedChar(QChar(0x00B2))); // superscript two is no digit here
    }
};

QTEST_APPLESS_MAIN(tst_prefsrules)
#include "tst_prefsrules.moc"
