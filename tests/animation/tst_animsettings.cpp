// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestEnv.h"

#include "animation/AnimationFile.h"
#include "animation/AnimationSettings.h"
#include "animation/SetupValidation.h"

#include <QtTest>

namespace {
// Checks how an animation's settings become a fixed record of 759 bytes and come back, and which
// records are refused on reading. sample() gives the settings and handMade() the same record put
// together from the small byte helpers here, so Encode is compared with bytes it did not produce
// itself. The tests go from Encode and Decode in memory to ReadAnimationFile and
// WriteAnimationFile on files in a TestEnv, then to loading snapshot bytes and computing frame
// offsets. sample() and handMade() have to be changed together, because the comparisons rest on
// their agreement.
QByteArray le16(int v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char((v >> 8) & 0xFF)); }
// Low half first, so 0x12345 becomes 45 23 01 00. The masks keep the two's complement bits of a
// negative value: -1 becomes four FF bytes.
QByteArray le32(qint64 v) { return le16(int(v & 0xFFFF)) + le16(int((v >> 16) & 0xFFFF)); }
// Cuts first and pads after, so the result has exactly width bytes. For a text longer than width
// the difference is negative and std::max turns it into no padding.
QByteArray padded(const QByteArray &s, int width) { return s.left(width) + QByteArray(std::max(0, width - int(s.size())), ' '); }

// Some values only survive in a field of the right size and sign: 0x12345 needs more than 16 bits,
// 49179 is above the signed 16-bit limit and 199 is above the signed 8-bit limit.
AnimationSettings sample()
{
    AnimationSettings s;
    s.AnimFile = "c:\\old\\walk.anm";
    s.SnapshotFile = "/games/jet.sna";
    s.Title = "Walking man";
    s.Width = 16;
    s.Lines = 24;
    s.Zoom = 3;
    s.Offset = 0x12345;
    s.Frames = 8;
    s.Step = 96;
    s.Pause = 120;
    s.RepeatType = 2;
    s.SnapshotLength = 49179;
    s.Attribute = 199;
    s.Notes = "Frames of the walk cycle";
    s.Mode = 4;
    s.UpsideDown = 1;
    return s;
}

// The record written out field by field at its stated offsets, the way another program would.
QByteArray handMade()
{
    // The fields cover the whole array: 230 bytes of names and title, 25 of numbers up to 255, 500
    // of notes and 4 for the last two numbers make 759.
    QByteArray b(759, '\0');
    // Replaces as many bytes as it inserts, so the length stays 759 and later offsets do not move.
    auto put = [&b](int at, const QByteArray &v) { b.replace(at, v.size(), v); };
    put(0, padded("c:\\old\\walk.anm", 100));
    put(100, padded("/games/jet.sna", 100));
    put(200, padded("Walking man", 30));
    put(230, le16(16));
    put(232, le16(24));
    put(234, le16(3));
    put(236, le32(0x12345));
    put(240, le16(8));
    // The fields are packed without alignment gaps: this 4-byte value starts at 242 and the 2-byte
    // mode at the odd offset 755.
    put(242, le32(96));
    put(246, le16(120));
    put(248, le16(2));
    put(250, le32(49179));
    put(254, QByteArray(1, char(199)));
    put(255, padded("Frames of the walk cycle", 500));
    put(755, le16(4));
    put(757, le16(1));
    return b;
}
} // namespace

class tst_animsettings : public QObject {
    Q_OBJECT
private slots:
    void recordSitsAtItsOffsets()
    {
        const QByteArray bytes = sample().Encode();
        QCOMPARE(bytes.size(), 759);
        QCOMPARE(bytes, handMade());
        QCOMPARE(bytes.mid(255, 24), QByteArray("Frames of the walk cycle"));
        QCOMPARE(bytes.mid(755, 2), le16(4));

        AnimationSettings back;
        QVERIFY(back.Decode(bytes));
        // Decoded texts keep their padding blanks, so back would not equal sample(). Encoding it
        // again must still give the same bytes.
        QCOMPARE(back.Encode(), bytes);
        QCOMPARE(back.Title.trimmed(), QString("Walking man"));
        QCOMPARE(back.Offset, 0x12345);
        QCOMPARE(back.Attribute, uint8_t(199));
        QCOMPARE(back.Mode, int16_t(4));
        QCOMPARE(back.UpsideDown, int16_t(1));
    }

    // One byte too few and one too many are both refused, and a refused Decode leaves the settings
    // as they were.
    void decodeNeedsTheWholeRecord()
    {
        AnimationSettings s = sample();
        QVERIFY(!s.Decode(handMade().left(758)));
        QVERIFY(!s.Decode(handMade() + 'x'));
        QCOMPARE(s, sample());
    }

    void titleIsCutAtThirty_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // 26 letters and 4 digits fill the title field exactly.
        const QString thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
        QTest::newRow("30 kept") << thirty << thirty << thirty;
        QTest::newRow("31st lost") << thirty + "4" << thirty << thirty;
        QTest::newRow("short padded") << "Run" << "Run" + QString(27, ' ') << "Run";
    }
    void titleIsCutAtThirty()
    {
        QFETCH(QString, title);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        AnimationSettings s = sample();
        s.Title = title;
        const QByteArray bytes = s.Encode();
        QCOMPARE(bytes.size(), 759);
        QCOMPARE(QString::fromLatin1(bytes.mid(200, 30)), stored);
        // A title written one byte too long would push the width away from offset 230 and show up
        // here.
        QCOMPARE(bytes.mid(230, 2), le16(16)); // the width still follows directly
        AnimationSettings back;
        QVERIFY(back.Decode(bytes));
        QCOMPARE(back.Title.trimmed(), shown);
    }

    // The record holds the path the animation had when it was saved. Reading puts the path just
    // opened in its place, so a moved file does not carry its old name along.
    void openedPathReplacesTheStoredOne()
    {
        TestEnv env;
        const QString path = env.writeFile("walk.anm", handMade());
        AnimationSettings s;
        QString error;
        QVERIFY2(ReadAnimationFile(path, s, &error), qPrintable(error));
        QCOMPARE(s.AnimFile, path);
        AnimationSettings expected = sample();
        expected.AnimFile = path;
        // Only AnimFile is replaced. The other texts arrive at full field width with their
        // trailing blanks, so the expected values are padded too.
        expected.SnapshotFile = padded("/games/jet.sna", 100);
        expected.Title = padded("Walking man", 30);
        expected.Notes = padded("Frames of the walk cycle", 500);
        QCOMPARE(s, expected);
    }

    // Names and texts beyond the 8-bit set: UTF-8 where that is the only exact form, the old
    // 8-bit bytes where they read back exactly; what is stored never names another file.
    void textsOutsideLatin1_data()
    {
        QTest::addColumn<QString>("snapshot");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("storedName"); // the SnapshotFile bytes, blanks dropped
        QTest::addColumn<QString>("readName");
        QTest::addColumn<QString>("readTitle");
        const QString cyrillic = QString::fromUtf8("/игры/снимок.sna");
        QTest::newRow("Cyrillic name in UTF-8") << cyrillic << "Run" << cyrillic.toUtf8() << cyrillic << "Run";
        const QString latin = QString::fromUtf8("/jeux/café.sna");
        QTest::newRow("Latin-1 name as before") << latin << "Run" << latin.toLatin1() << latin << "Run";
        // Its 8-bit bytes C2 B0 would read back as UTF-8 for another name.
        const QString lookalike = QString::fromUtf8("Â°.sna");
        QTest::newRow("Latin-1 name whose bytes look like UTF-8")
            << lookalike << "Run" << lookalike.toUtf8() << lookalike << "Run";
        const QString cjk = QString::fromUtf8("/ゲーム/画面😀.sna");
        QTest::newRow("CJK and emoji") << cjk << "Run" << cjk.toUtf8() << cjk << "Run";
        // 1 + 60 * 2 + 4 = 125 bytes do not fit the 100 of the field. The name is left blank
        // instead of cut, because a cut path would name something else.
        const QString tooLong = "/" + QString(60, QChar(0x0436)) + ".sna"; // 125 bytes in UTF-8
        QTest::newRow("UTF-8 name too long is not stored") << tooLong << "Run" << QByteArray() << QString() << "Run";
        // Each of these characters takes 2 bytes, so 30 bytes hold 15 of them.
        const QString title = QString(20, QChar(0x0436)); // 40 bytes: cut to 15 characters
        QTest::newRow("UTF-8 title cut at a character") << latin << title << latin.toLatin1() << latin
                                                      << QString(15, QChar(0x0436));
        // The emoji takes 4 bytes in UTF-8, and 28 + 4 is over 30. It is dropped whole and the
        // last two bytes stay blank, since half a character would not read back.
        QTest::newRow("title with an emoji at the cut") << latin << QString(28, 'a') + QString::fromUtf8("😀")
                                                      << latin.toLatin1() << latin << QString(28, 'a');
    }
    void textsOutsideLatin1()
    {
        QFETCH(QString, snapshot);
        QFETCH(QString, title);
        QFETCH(QByteArray, storedName);
        QFETCH(QString, readName);
        QFETCH(QString, readTitle);
        AnimationSettings s = sample();
        s.SnapshotFile = snapshot;
        s.Title = title;
        const QByteArray bytes = s.Encode();
        QCOMPARE(bytes.size(), 759);
        QCOMPARE(bytes.mid(100, 100), padded(storedName, 100));
        // The title is limited in bytes, not in characters. If it were cut at 30 characters, a
        // two-byte text would run over the width.
        QCOMPARE(bytes.mid(230, 2), le16(16));
        AnimationSettings back;
        QVERIFY(back.Decode(bytes));
        QCOMPARE(back.SnapshotFile.trimmed(), readName);
        QCOMPARE(back.Title.trimmed(), readTitle);
        QCOMPARE(back.Notes.trimmed(), QString("Frames of the walk cycle"));
    }

    // Files written before: 8-bit bytes that are not UTF-8 read as they always did.
    void olderFilesRead_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("read");
        QTest::newRow("ASCII") << QByteArray("c:\\games\\jet.sna") << "c:\\games\\jet.sna";
        QTest::newRow("8-bit letters") << QByteArray("c:\\jeux\\caf\xe9 \xe0 la cr\xe8me.sna")
                                       << QString::fromUtf8("c:\\jeux\\café à la crème.sna");
        // E9 opens a three-byte UTF-8 sequence that C3 does not continue, so the field as a whole
        // is not UTF-8. The valid pair C3 A9 after it is then read as two 8-bit letters too; the
        // encodings are not mixed within a text.
        QTest::newRow("8-bit then a UTF-8-like pair") << QByteArray("\xe9\xc3\xa9") << QString::fromUtf8("éÃ©");
    }
    void olderFilesRead()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, read);
        QByteArray b = handMade();
        // Padding to 100 keeps the record at 759 bytes, without which Decode would refuse it.
        b.replace(100, 100, padded(stored, 100));
        AnimationSettings s;
        QVERIFY(s.Decode(b));
        QCOMPARE(s.SnapshotFile.trimmed(), read);
    }

    // An animation saved with a snapshot named outside Latin-1 finds it again.
    void savedAnimationFindsItsSnapshot()
    {
        TestEnv env;
        // The full path has to fit the 100 bytes of the field in UTF-8, or it would be stored
        // blank. The name alone takes 16: six letters of 2 bytes and ".sna".
        const QString snapshot = env.writeFile(QString::fromUtf8("снимок.sna"), QByteArray(100, 'x'));
        AnimationSettings s = sample();
        s.SnapshotFile = snapshot;
        const QString path = env.path(QString::fromUtf8("прогулка.anm"));
        QVERIFY(WriteAnimationFile(path, s));
        AnimationSettings back;
        QString error;
        QVERIFY2(ReadAnimationFile(path, back, &error), qPrintable(error));
        QCOMPARE(back.SnapshotFile.trimmed(), snapshot);
        // The name goes in as read, padding included, so FindSnapshotFile has to cope with
        // trailing blanks.
        QCOMPARE(FindSnapshotFile(back.SnapshotFile), snapshot);
    }

    void writtenFileReadsBack()
    {
        TestEnv env;
        const QString path = env.path("run.anm");
        QVERIFY(WriteAnimationFile(path, sample()));
        // Writing stores AnimFile as it stands in the settings; the path written to does not take
        // its place.
        QCOMPARE(env.readFile("run.anm"), handMade());
        QString error;
        // The folder does not exist and is not created. The call reports failure and names the
        // path in the error.
        QVERIFY(!WriteAnimationFile(env.path("no/such/folder/x.anm"), sample(), &error));
        QVERIFY(error.contains("no/such/folder"));
    }

    // Columns and Zigzag animations open, and are written back byte for byte.
    void newModesReadBack_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("columns") << 5;
        QTest::newRow("zigzag") << 6;
    }
    void newModesReadBack()
    {
        QFETCH(int, mode);
        TestEnv env;
        const QByteArray bytes = handMade().replace(755, 2, le16(mode));
        const QString path = env.writeFile("strips.anm", bytes);
        AnimationSettings s;
        QString error;
        QVERIFY2(ReadAnimationFile(path, s, &error), qPrintable(error));
        QCOMPARE(int(s.Mode), mode);
        QVERIFY(WriteAnimationFile(env.path("again.anm"), s));
        // Reading changed AnimFile to the path of strips.anm, so the first bytes differ from the
        // original. The comparison starts at the width.
        QCOMPARE(env.readFile("again.anm").mid(230), bytes.mid(230));
    }

    // Each row from the width on breaks a single field of a record that is otherwise accepted, so
    // the reason in the error can only come from that field.
    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("short") << handMade().left(758) << "exactly 759 bytes";
        QTest::newRow("long") << handMade() + 'x' << "exactly 759 bytes";
        QTest::newRow("empty") << QByteArray() << "exactly 759 bytes";
        // The lambda returns by value, so the bytes are copied before the temporary from
        // handMade() is gone.
        auto with = [](int at, const QByteArray &v) { return handMade().replace(at, v.size(), v); };
        QTest::newRow("width 12") << with(230, le16(12)) << "width 12";
        // 264 is a multiple of 8, so this row tests the upper limit and not the divisibility that
        // 12 breaks.
        QTest::newRow("width 264") << with(230, le16(264)) << "width 264";
        QTest::newRow("width 0") << with(230, le16(0)) << "width 0";
        QTest::newRow("lines 0") << with(232, le16(0)) << "lines 0";
        QTest::newRow("lines 193") << with(232, le16(193)) << "lines 193";
        QTest::newRow("zoom 0") << with(234, le16(0)) << "zoom 0";
        QTest::newRow("zoom 6") << with(234, le16(6)) << "zoom 6";
        QTest::newRow("frames 1") << with(240, le16(1)) << "frames 1";
        QTest::newRow("frames -3") << with(240, le16(-3)) << "frames -3";
        QTest::newRow("step 1") << with(242, le32(1)) << "step 1";
        QTest::newRow("step negative") << with(242, le32(-64)) << "step -64";
        QTest::newRow("pause 0") << with(246, le16(0)) << "pause 0";
        QTest::newRow("pause negative") << with(246, le16(-1)) << "pause -1";
        QTest::newRow("repeat 3") << with(248, le16(3)) << "repeat type 3";
        QTest::newRow("length 0") << with(250, le32(0)) << "snapshot length 0";
        QTest::newRow("offset negative") << with(236, le32(-1)) << "offset -1";
        // Modes 1 and 2 are refused although they lie below modes that open, so the check cannot
        // be a plain range.
        QTest::newRow("mode 1") << with(755, le16(1)) << "mode 1";
        QTest::newRow("mode 2") << with(755, le16(2)) << "mode 2";
        QTest::newRow("mode 7") << with(755, le16(7)) << "mode 7";
        QTest::newRow("mode -1") << with(755, le16(-1)) << "mode -1";
        QTest::newRow("upside down 2") << with(757, le16(2)) << "flag 2";
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        TestEnv env;
        const QString path = env.writeFile("bad.anm", bytes);
        AnimationSettings s = sample();
        QString error;
        QVERIFY(!ReadAnimationFile(path, s, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(error.contains(path));
        // s was filled before the call. A refused file must not leave it half overwritten.
        QCOMPARE(s, sample());
    }

    void unreadableFilesAreRefused()
    {
        TestEnv env;
        AnimationSettings s;
        QString error;
        QVERIFY(!ReadAnimationFile(env.path("missing.anm"), s, &error));
        QVERIFY(error.contains("missing.anm"));
        // A folder exists but cannot be read as a record, and it gets an error of its own.
        QVERIFY(!ReadAnimationFile(env.dir(), s, &error));
        QVERIFY(error.contains("folder"));
    }

    // The number of bytes loaded is the smaller of the file's size and the stored length: 100 and
    // 40 give 40, 100 and 6912 give 100. The stored length is only an upper limit, so 0x7FFFFFFF
    // is no error.
    void onlyTheBytesThatExistAreLoaded_data()
    {
        QTest::addColumn<int>("fileLength");
        QTest::addColumn<int>("storedLength");
        QTest::addColumn<int>("loaded");
        QTest::newRow("same") << 100 << 100 << 100;
        QTest::newRow("longer file read up to the length") << 100 << 40 << 40;
        QTest::newRow("shorter file") << 100 << 6912 << 100;
        QTest::newRow("huge stored length") << 100 << 0x7FFFFFFF << 100;
    }
    void onlyTheBytesThatExistAreLoaded()
    {
        QFETCH(int, fileLength);
        QFETCH(int, storedLength);
        QFETCH(int, loaded);
        TestEnv env;
        const QString path = env.writeFile("snap.sna", CountingBytes(fileLength));
        QByteArray bytes;
        QVERIFY(LoadSnapshotBytes(path, storedLength, bytes));
        // Relies on CountingBytes of a shorter length being the start of a longer one.
        QCOMPARE(bytes, CountingBytes(loaded));
        QString error;
        QVERIFY(!LoadSnapshotBytes(env.path("gone.sna"), storedLength, bytes, &error));
        QVERIFY(error.contains("gone.sna"));
    }

    void frameOffsetsStayInThirtyTwoBits()
    {
        AnimationSettings s = sample();
        QCOMPARE(s.FrameOffset(0), 0x12345);
        QCOMPARE(s.FrameOffset(3), 0x12345 + 3 * 96);
        s.Step = 0x7FFFFFFF;
        // 32766 steps of 0x7FFFFFFF go far beyond 32 bits. The result stops at the largest value
        // instead of wrapping to a negative offset.
        QCOMPARE(s.FrameOffset(32766), 0x7FFFFFFF);
        // 4 + 48 + 128 = 180 for Mode 4, Zoom 3 and UpsideDown 1 from sample(). The changed Step
        // plays no part.
        QCOMPARE(s.ViewFlags(), 4 + 16 * 3 + 128);
    }
};

// Supplies main(), which runs the private slots and calls a test once for each row of the slot
// with the same name and _data. The moc output is included below because the Q_OBJECT class is
// declared in a .cpp file.
QTEST_MAIN(tst_animsettings)
#include "tst_animsettings.moc"
