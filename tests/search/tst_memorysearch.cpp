// SPDX-License-Identifier: GPL-3.0-or-later
// Parsing hex and text patterns, and finding them: wildcards, bit-7 endings, overlaps,
// the very start and end, none, and the wrap of Find next and Find previous.
#include "search/MemorySearch.h"
#include "search/SearchPattern.h"

#include <QtTest>
#include <vector>

// Checks hex and text pattern parsing and the byte searches built on them against small buffers
// whose matches were worked out by hand. Most tests turn a pattern string into a SearchPattern,
// run it over a buffer and compare the start addresses with an expected ascending list. The
// helpers collect those addresses in two ways, through the callback of FindAll and by repeated
// single searches, so the search routines also check one another. The lists travel through Qt
// Test's data tables as std::vector<int64_t>, which is why that type is registered as a metatype
// here. The buffers are local to each test, so no state passes between them.
Q_DECLARE_METATYPE(std::vector<int64_t>)

namespace {

// Keeps the addresses in the order FindAll hands them over and does not sort them, so comparing
// the result with an expected list checks the order as well as the set.
std::vector<int64_t> AllMatches(const QByteArray &memory, const SearchPattern &pattern, int64_t from = 0)
{
    std::vector<int64_t> found;
    FindAll(reinterpret_cast<const uint8_t *>(memory.constData()), memory.size(), pattern, from, [&found](int64_t p) {
        found.push_back(p);
        // Returning true asks for the next match; false would end the search after this one.
        return true;
    });
    return found;
}

// Every match, found one at a time from each end; FindAll must agree with both.
std::vector<int64_t> MatchesStepping(const QByteArray &memory, const SearchPattern &pattern, bool forward)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(memory.constData());
    std::vector<int64_t> found;
    if (forward) {
        // The start is inclusive, so stepping on by one rather than by the pattern's length keeps
        // overlapping matches: AA AA in four AA bytes gives 0, 1 and 2.
        for (auto p = FindForward(bytes, memory.size(), pattern, 0); p; p = FindForward(bytes, memory.size(), pattern, *p + 1))
            found.push_back(*p);
    } else {
        // Starts one past the last byte and goes down. After a hit at 0 the next bound is -1,
        // which must give no match for the loop to end. Inserting at the front turns the
        // descending hits into the ascending order the tests expect.
        for (auto p = FindBackward(bytes, memory.size(), pattern, memory.size()); p;
             p = FindBackward(bytes, memory.size(), pattern, *p - 1))
            found.insert(found.begin(), *p);
    }
    return found;
}

// QByteArray::fromHex skips characters that are not hex digits, so a typing mistake in a fixture
// shortens the buffer without an error and shifts the addresses after it.
QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data, so the two must be renamed together.
class TestMemorySearch : public QObject {
    Q_OBJECT
private slots:
    void hex_data();
    void hex();
    void text_data();
    void text();
    void badPatterns_data();
    void badPatterns();
    void typedText_data();
    void typedText();
    void patternLongerThanFile();
    void wrapping_data();
    void wrapping();
    void rareAnchorInLargeBuffer();
    void matchesComeOneAtATime_data();
    void matchesComeOneAtATime();
};

void TestMemorySearch::hex_data()
{
    QTest::addColumn<QByteArray>("memory");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<std::vector<int64_t>>("matches");

    // Eleven bytes with 3C 42 at 0, 4 and 9. The first two are followed by a byte and 81, the last
    // one ends the buffer, so one fixture serves inner, first and last matches.
    const QByteArray m = Hex("3c4200813c42ff81003c42");
    QTest::newRow("plain") << m << "3C 42 00 81" << std::vector<int64_t>{0};
    QTest::newRow("lower case, no blanks") << m << "3c420081" << std::vector<int64_t>{0};
    QTest::newRow("wildcard") << m << "3C 42 ?? 81" << std::vector<int64_t>{0, 4};
    QTest::newRow("at the very end") << m << "00 3C 42" << std::vector<int64_t>{8};
    QTest::newRow("at the start and the end") << m << "3C 42" << std::vector<int64_t>{0, 4, 9};
    QTest::newRow("one byte") << m << "81" << std::vector<int64_t>{3, 7};
    QTest::newRow("whole buffer") << m << "3c4200813c42ff81003c42" << std::vector<int64_t>{0};
    // A match's address is that of the wildcard, not of the first fixed byte: 3C at 4 and 9 gives
    // 3 and 8. The 3C at 0 is no match because no byte stands before it.
    QTest::newRow("leading wildcard") << m << "?? 3C" << std::vector<int64_t>{3, 8};
    // The 42 at 10 is the last byte, so nothing is left for the wildcard to cover and only 1 and 5
    // count.
    QTest::newRow("trailing wildcard needs its byte") << m << "42 ??" << std::vector<int64_t>{1, 5};
    QTest::newRow("none") << m << "3C 43" << std::vector<int64_t>{};
    QTest::newRow("overlapping") << Hex("aaaaaaaa") << "AA AA" << std::vector<int64_t>{0, 1, 2};
    // The AB at 2 ends the first match and begins the second. The one at 4 begins none, since the
    // buffer stops at 5.
    QTest::newRow("overlapping with wildcard") << Hex("ab01ab02ab03") << "AB ?? AB" << std::vector<int64_t>{0, 2};
    QTest::newRow("only the wildcard's byte differs") << Hex("01020301ff03") << "01 ?? 03" << std::vector<int64_t>{0, 3};
    QTest::newRow("zero bytes") << Hex("0000010000") << "00 00" << std::vector<int64_t>{0, 3};
}

void TestMemorySearch::hex()
{
    QFETCH(QByteArray, memory);
    QFETCH(QString, pattern);
    QFETCH(std::vector<int64_t>, matches);
    const PatternResult r = ParseHexPattern(pattern.toStdString());
    QVERIFY2(r.ok(), r.error.c_str());
    // The same list is required from all three ways of searching, so a fault in one direction or
    // in the callback form shows up by itself.
    QCOMPARE(AllMatches(memory, r.pattern), matches);
    QCOMPARE(MatchesStepping(memory, r.pattern, true), matches);
    QCOMPARE(MatchesStepping(memory, r.pattern, false), matches);
}

void TestMemorySearch::text_data()
{
    QTest::addColumn<QByteArray>("memory");
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<bool>("bit7Last");
    QTest::addColumn<std::vector<int64_t>>("matches");

    // "PRINT" stored plain at 0, with bit 7 on its T at 6, and "PRINTS" at 12.
    QByteArray m = QByteArray("PRINT PRIN") + char('T' | 0x80) + QByteArray(" PRINTS");
    // The word at 6 ends in D4, which is T (54) with bit 7 set, so an exact search passes over it
    // and finds only 0 and 12.
    QTest::newRow("plain only") << m << QByteArray("PRINT") << false << std::vector<int64_t>{0, 12};
    QTest::newRow("bit 7 ending too") << m << QByteArray("PRINT") << true << std::vector<int64_t>{0, 6, 12};
    QTest::newRow("case matters") << m << QByteArray("print") << true << std::vector<int64_t>{};
    // D0 is P with bit 7 set. The looser comparison applies to the last letter alone, so this
    // first letter must not match.
    QTest::newRow("bit 7 only on the last") << QByteArray("\xd0RINT") << QByteArray("PRINT") << true
                                           << std::vector<int64_t>{};
    QTest::newRow("Latin-1 byte") << QByteArray("caf\xe9 caf\xe9") << QByteArray("caf\xe9") << true
                                  << std::vector<int64_t>{0, 5};
    // 69 is E9 without bit 7. A last byte that already has bit 7 set must match exactly, or this
    // word would be found at 0.
    QTest::newRow("Latin-1 last byte is not loosened") << QByteArray("caf\x69") << QByteArray("caf\xe9") << true
                                                      << std::vector<int64_t>{};
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xe1 escape. With a single letter the first byte is also the last, so 61 and E1 both match.
    QTest::newRow("one letter with bit 7") << QByteArray("a\xe1" "b") << QByteArray("a") << true
                                           << std::vector<int64_t>{0, 1};
    QTest::newRow("overlapping") << QByteArray("aaaa") << QByteArray("aa") << false << std::vector<int64_t>{0, 1, 2};
    QTest::newRow("at the end with bit 7") << QByteArray("xxGO\xd4") << QByteArray("GOT") << true
                                           << std::vector<int64_t>{2};
}

void TestMemorySearch::text()
{
    QFETCH(QByteArray, memory);
    QFETCH(QByteArray, word);
    QFETCH(bool, bit7Last);
    QFETCH(std::vector<int64_t>, matches);
    // The length is passed explicitly, so the view covers exactly the word's bytes and does not
    // depend on a terminator.
    const PatternResult r = TextPattern(std::string_view(word.constData(), size_t(word.size())), bit7Last);
    QVERIFY2(r.ok(), r.error.c_str());
    QCOMPARE(AllMatches(memory, r.pattern), matches);
    QCOMPARE(MatchesStepping(memory, r.pattern, false), matches);
}

void TestMemorySearch::badPatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "" << "The pattern is empty";
    QTest::newRow("blanks only") << "   " << "The pattern is empty";
    QTest::newRow("odd digits") << "3C 4" << "Odd number of hex digits: each byte takes two";
    QTest::newRow("odd digits after a pair") << "3C42 0" << "Odd number of hex digits: each byte takes two";
    // Positions count from 1 and include blanks: in "3C 4G" the G is the fifth character.
    QTest::newRow("not hex") << "3C 4G" << "Not a hex digit: \"G\" at character 5";
    QTest::newRow("0x prefix") << "0x3C" << "Not a hex digit: \"x\" at character 2";
    // Typed text arrives as UTF-8: the message names the character, not one of its bytes.
    QTest::newRow("Arabic-Indic digit") << QStringLiteral("\u0663C") << QStringLiteral("Not a hex digit: \"\u0663\" at character 1");
    QTest::newRow("accented letter") << QStringLiteral("3\u00e9") << QStringLiteral("Not a hex digit: \"\u00e9\" at character 2");
    // The character takes four bytes in UTF-8 and two units in UTF-16, yet counts as one, at
    // position 4 after "3C" and the blank.
    QTest::newRow("beyond the BMP") << QStringLiteral("3C \U0001F600") << QStringLiteral("Not a hex digit: \"\U0001F600\" at character 4");
    QTest::newRow("half wildcard") << "3C ?4" << "A wildcard takes a whole byte: \"??\", not \"?4\"";
    QTest::newRow("wildcards only") << "?? ??" << "The pattern is only wildcards: it would match everywhere";
}

void TestMemorySearch::badPatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QString, message);
    const PatternResult r = ParseHexPattern(pattern.toStdString());
    QCOMPARE(QString::fromStdString(r.error), message);
    // A failed parse must leave the pattern empty as well as set the message, so a caller cannot
    // go on to search with a half-read one.
    QVERIFY(r.pattern.IsEmpty());
    const PatternResult empty = TextPattern("", true);
    QCOMPARE(QString::fromStdString(empty.error), QStringLiteral("The pattern is empty"));
}

void TestMemorySearch::typedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("ASCII") << "PRINT" << QByteArray("PRINT") << "";
    QTest::newRow("Latin-1") << "caf\u00e9" << QByteArray("caf\xe9") << "";
    QTest::newRow("beyond Latin-1") << "a\u20acb" << QByteArray() << "The text takes Latin-1 characters only, not \"\u20ac\"";
    // This character is a surrogate pair in UTF-16. The message must quote the whole character,
    // not one half of it.
    QTest::newRow("beyond the first plane") << QString::fromUtf8("x\xf0\x9f\x98\x80") << QByteArray()
                                            << QString::fromUtf8("The text takes Latin-1 characters only, not \"\xf0\x9f\x98\x80\"");
    QTest::newRow("empty") << "" << QByteArray() << "The pattern is empty";
}

void TestMemorySearch::typedText()
{
    // Text typed in the find window arrives as UTF-16: each character must be one Latin-1 byte.
    QFETCH(QString, typed);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const PatternResult r =
        TextPattern(std::u16string_view(reinterpret_cast<const char16_t *>(typed.utf16()), size_t(typed.size())), false);
    QCOMPARE(QString::fromUtf8(r.error.c_str()), error);
    // Rows that expect an error have no pattern to look for. In the others two dots precede the
    // bytes, so the match must be at 2, which a result of 0 could not pass for.
    if (error.isEmpty())
        QCOMPARE(AllMatches(QByteArray("..") + bytes, r.pattern), std::vector<int64_t>{2});
}

void TestMemorySearch::patternLongerThanFile()
{
    const PatternResult r = ParseHexPattern("01 02 03 04");
    // The span is one byte more than the buffer holds, so even address 0 leaves no room for a
    // match, and the search must return nothing rather than read past the end.
    QCOMPARE(r.pattern.Span(), 4);
    const QByteArray m = Hex("010203");
    QCOMPARE(AllMatches(m, r.pattern), std::vector<int64_t>{});
    QCOMPARE(QString::fromStdString(PatternTooLongMessage(r.pattern.Span(), m.size())),
             QStringLiteral("The pattern is longer than the file: 4 bytes, the file 3"));
}

void TestMemorySearch::wrapping_data()
{
    QTest::addColumn<qint64>("after");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<qint64>("found");
    QTest::addColumn<bool>("wrapped");
    // Matches at 2, 5 and 9 of 12 bytes.
    QTest::newRow("next from the start") << qint64(0) << true << qint64(2) << false;
    // The starting address is itself left out in both directions. Otherwise pressing Find next on
    // a hit at 2 would stay there instead of moving to 5.
    QTest::newRow("next skips the current hit") << qint64(2) << true << qint64(5) << false;
    QTest::newRow("next wraps to the first") << qint64(9) << true << qint64(2) << true;
    QTest::newRow("next from past the last") << qint64(11) << true << qint64(2) << true;
    QTest::newRow("previous") << qint64(9) << false << qint64(5) << false;
    QTest::newRow("previous from between") << qint64(4) << false << qint64(2) << false;
    QTest::newRow("previous wraps to the last") << qint64(2) << false << qint64(9) << true;
    // Nothing lies before 0, so the search goes round to the last match, 9, and must report that
    // it wrapped.
    QTest::newRow("previous from the start") << qint64(0) << false << qint64(9) << true;
}

void TestMemorySearch::wrapping()
{
    QFETCH(qint64, after);
    QFETCH(bool, forward);
    QFETCH(qint64, found);
    QFETCH(bool, wrapped);
    const QByteArray m = Hex("0000ab0000ab000000ab0000");
    const auto *bytes = reinterpret_cast<const uint8_t *>(m.constData());
    const SearchPattern p = ParseHexPattern("AB").pattern;
    const auto hit = FindWrapping(bytes, m.size(), p, after, forward);
    QVERIFY(hit);
    QCOMPARE(hit->address, found);
    QCOMPARE(hit->wrapped, wrapped);

    // A lone match is found again from itself, as a wrap; no match at all is none.
    const QByteArray lone = Hex("00ab00");
    const auto *l = reinterpret_cast<const uint8_t *>(lone.constData());
    // Runs in both directions, as forward comes from the row. The starting address is left out on
    // the way but reached again after going round, so the only match returns itself with wrapped
    // set.
    QCOMPARE(FindWrapping(l, lone.size(), p, 1, forward)->address, 1);
    QVERIFY(FindWrapping(l, lone.size(), p, 1, forward)->wrapped);
    QVERIFY(!FindWrapping(l, lone.size(), ParseHexPattern("CD").pattern, 1, forward));
}

void TestMemorySearch::rareAnchorInLargeBuffer()
{
    // The pattern's common bytes fill the buffer; only the rare one shows where to compare.
    QByteArray m(1 << 20, '\0');
    for (int i = 0; i < m.size(); i += 2)
        m[i] = char(0x42);
    // An odd address, so 99 replaces a zero between two 42 bytes and 42 99 42 00 fits once,
    // starting one byte earlier at 700000.
    const int at = 700001;
    m[at] = char(0x99);
    const SearchPattern p = ParseHexPattern("42 99 42 00").pattern;
    QCOMPARE(AllMatches(m, p), std::vector<int64_t>{at - 1});
    // The lower bound applies to where a match starts, not to the bytes it covers: this one starts
    // just before the bound and is left out.
    QCOMPARE(AllMatches(m, p, at), std::vector<int64_t>{});
    QCOMPARE(MatchesStepping(m, p, false), std::vector<int64_t>{at - 1});
}

void TestMemorySearch::matchesComeOneAtATime_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<int>("wanted");
    QTest::newRow("the first") << "00" << qint64(0) << 1;
    QTest::newRow("a few") << "00 00" << qint64(0) << 5;
    QTest::newRow("a few from the middle") << "00 ?? 00" << qint64(4000000) << 3;
    // In 8388608 bytes a two-byte pattern can start no later than 8388606, so from 8388605 exactly
    // two matches remain.
    QTest::newRow("the last two") << "00 00" << qint64((8 << 20) - 3) << 2;
}

// Matches are handed over as they are found, each once, and the search ends at the first
// that is not wanted: a caller keeps none it does not ask for, however many there are.
void TestMemorySearch::matchesComeOneAtATime()
{
    QFETCH(QString, pattern);
    QFETCH(qint64, from);
    QFETCH(int, wanted);
    const QByteArray zeros(8 << 20, '\0'); // a match at (almost) every byte
    const SearchPattern p = ParseHexPattern(pattern.toStdString()).pattern;
    std::vector<int64_t> handed;
    FindAll(reinterpret_cast<const uint8_t *>(zeros.constData()), zeros.size(), p, from, [&](int64_t at) {
        handed.push_back(at);
        // Turns false once the wanted number has been stored. With wanted at 1 the first call
        // already ends the search, and any further call would make the list too long and fail the
        // comparison.
        return int(handed.size()) < wanted;
    });
    std::vector<int64_t> expected;
    for (int i = 0; i < wanted; ++i)
        expected.push_back(from + i);
    QCOMPARE(handed, expected);
    // A start that is itself a match must be returned, not skipped.
    QCOMPARE(FindForward(reinterpret_cast<const uint8_t *>(zeros.constData()), zeros.size(), p, from), from);
}

// Supplies main without creating an application object, as these tests need no event loop. The moc
// file is included below because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestMemorySearch)
#include "tst_memorysearch.moc"
