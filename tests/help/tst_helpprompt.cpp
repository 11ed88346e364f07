// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestEnv.h"

#include "app/Program.h"
#include "help/HelpFileReader.h"
#include "help/HelpPrompt.h"

#include <QBuffer>
#include <QDir>
#include <QtTest>

// The reader of the help file's fields and the look-up that HelpPrompt makes with it.
class tst_helpprompt : public QObject {
    Q_OBJECT

    QStringList shown; // what HelpPrompt handed to the bubble

private slots:
    // Runs before each test function and again before each data row, so texts collected by one row
    // never count in the next.
    void init()
    {
        shown.clear();
        SetHelpPromptDisplay([this](const QString &text) { shown << text; });
    }
    void cleanup()
    {
        // Runs even when a check has ended the test early. Some tests install an observer that
        // holds a reference to a local list, so it has to be gone before another test reports an
        // id.
        SetHelpPromptDisplay({});
        SetHelpIdObserver({});
    }

    void readsFields_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("commas and line ends") << QByteArray("1,one\n2,two") << QStringList{"1", "one", "2", "two"};
        QTest::newRow("CR LF is one line end") << QByteArray("1,one\r\n2,two\r\n") << QStringList{"1", "one", "2", "two"};
        QTest::newRow("lone CR") << QByteArray("1,one\r2,two") << QStringList{"1", "one", "2", "two"};
        // Blanks and tabs are dropped only in front of a field. The blank before the comma stays,
        // so the first field is "24 " and it is left to KeyOf to read that as 24.
        QTest::newRow("leading blanks skipped, trailing kept") << QByteArray("  24 ,\t text") << QStringList{"24 ", "text"};
        QTest::newRow("quoted comma") << QByteArray("24,\"Hello, world\"\n") << QStringList{"24", "Hello, world"};
        QTest::newRow("blanks inside quotes kept") << QByteArray("\" 24\",x") << QStringList{" 24", "x"};
        QTest::newRow("after closing quote ignored") << QByteArray("\"ab\"cd,e") << QStringList{"ab", "e"};
        QTest::newRow("quote inside plain field") << QByteArray("ab\"c,d") << QStringList{"ab\"c", "d"};
        // The comma after "abc" still belongs to the quoted text, but the line end closes the
        // field. A forgotten quote therefore spoils one line and the key 2 is still found.
        QTest::newRow("open quote ends at its line end") << QByteArray("1,\"abc, def\n2,two") << QStringList{"1", "abc, def", "2", "two"};
        QTest::newRow("blank lines hold no field") << QByteArray("1,one\n\n   \n2,two\n\n") << QStringList{"1", "one", "2", "two"};
        // A comma promises another field, so this line gives "1" and an empty text, whereas a
        // blank line gives nothing. Without that difference keys and texts would fall out of step.
        QTest::newRow("comma then line end: empty field") << QByteArray("1,\n2,two") << QStringList{"1", "", "2", "two"};
        // After "1" has been read no bytes are left, yet AtEnd must still be false because the
        // comma has announced one more, empty field.
        QTest::newRow("final comma: empty field") << QByteArray("1,") << QStringList{"1", ""};
        QTest::newRow("two commas") << QByteArray("1,,2") << QStringList{"1", "", "2"};
        QTest::newRow("empty quotes") << QByteArray("1,\"\"") << QStringList{"1", ""};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("utf-8") << QByteArray("1,caf\xc3\xa9") << QStringList{"1", QString::fromUtf8("caf\xc3\xa9")};
        // The byte E9 on its own is not valid UTF-8, so the reader has to fall back to an 8-bit
        // reading to arrive at the same letter as the row above.
        QTest::newRow("8-bit code page") << QByteArray("1,caf\xe9") << QStringList{"1", QString::fromUtf8("caf\xc3\xa9")};
    }
    void readsFields()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, fields);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        HelpFileReader reader(&buffer);
        QStringList got;
        QString f;
        // Checks the contract between the two calls: as long as AtEnd is false, the next ReadField
        // must succeed, even if the field it delivers is empty.
        while (!reader.AtEnd()) {
            QVERIFY(reader.ReadField(f));
            got << f;
        }
        // Reading past the end is refused, but it is not an error: Failed must still be false
        // afterwards.
        QVERIFY(!reader.ReadField(f));
        QCOMPARE(got, fields);
        QVERIFY(!reader.Failed());
    }

    void keyOfField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::newRow("leading zero") << "024" << 24;
        QTest::newRow("followed by a blank") << "24 " << 24;
        QTest::newRow("three digits") << "240" << 240;
        // The fourth digit is ignored, so "1234" and "123" give the same key and ids above 999
        // cannot be told apart.
        QTest::newRow("only three characters count") << "1234" << 123;
        QTest::newRow("leading blank") << " 24" << 24;
        QTest::newRow("digits then text") << "7x" << 7;
        // 0 stands for "not a key", which is why a usable id has to be 1 or more.
        QTest::newRow("text") << "Hello" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("digit past the third character") << "ab5" << 0;
    }
    void keyOfField()
    {
        QFETCH(QString, field);
        QFETCH(int, key);
        QCOMPARE(HelpFileReader::KeyOf(field), key);
    }

    void looksUpText_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("found") << QByteArray("1,one\n24,twenty-four\n") << 24 << "twenty-four";
        // The key matches but no field follows it. That counts as not found, unlike a key followed
        // by an empty text, which is found and gives "".
        QTest::newRow("key is the last field") << QByteArray("1,one,24") << 24 << HelpNotFound;
        QTest::newRow("key is the last field, line end after it") << QByteArray("1,one\n24\n") << 24 << HelpNotFound;
        QTest::newRow("not in the file") << QByteArray("1,one\n2,two\n") << 24 << HelpNotFound;
        QTest::newRow("empty file") << QByteArray() << 24 << HelpNotFound;
        QTest::newRow("semicolon shown as comma") << QByteArray("24,Yes; really\n") << 24 << "Yes, really";
        // The fields are "24", "Yes" and "really". Only the one right after the key is the text;
        // the blank before "really" is skipped and the word becomes a field of its own.
        QTest::newRow("unquoted comma cuts the text") << QByteArray("24,Yes, really\n") << 24 << "Yes";
        QTest::newRow("quoted comma kept") << QByteArray("24,\"Yes, really\"\n") << 24 << "Yes, really";
        QTest::newRow("leading zero matches") << QByteArray("240,wrong\n024,right\n") << 24 << "right";
        // The quotes keep the trailing blank in the key field. The 240 in front must be passed
        // over although it begins with the same two digits.
        QTest::newRow("key and blank matches") << QByteArray("240,wrong\n\"24 \",right\n") << 24 << "right";
        QTest::newRow("240 is not 24") << QByteArray("240,wrong\n") << 24 << HelpNotFound;
        QTest::newRow("first match wins") << QByteArray("24,first\n24,second\n") << 24 << "first";
        // Every field is a possible key: a text that starts with an id's digits is its key.
        QTest::newRow("text taken as key") << QByteArray("1,24 apples\n24,real\n") << 24 << "24";
        QTest::newRow("empty text hides the bubble") << QByteArray("24,\n25,x\n") << 24 << "";
    }
    void looksUpText()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, id);
        QFETCH(QString, text);
        TestEnv env;
        env.writeFile("VYRHELP.DAT", file);
        QCOMPARE(LookUpHelpText(id, env.dir()), text);
    }

    // Matters on file systems that tell upper from lower case, where opening VYRHELP.DAT by that
    // exact name would miss this file.
    void helpFileFoundWhateverItsCase()
    {
        TestEnv env;
        env.writeFile("vyrhelp.dat", "3,offset\n");
        QCOMPARE(LookUpHelpText(3, env.dir()), QString("offset"));
    }

    void missingOrUnreadableFile()
    {
        TestEnv env;
        QCOMPARE(LookUpHelpText(3, env.dir()), HelpFileMissing);
        QVERIFY(HelpFileMissing.startsWith("It would appear that somebody has stolen the help file.  It's called VYRHELP.DAT"));
        // A directory of that name is found but cannot be opened for reading as a file, which
        // gives the unreadable case without relying on file permissions. Its mixed case also goes
        // through the search that ignores case.
        QVERIFY(QDir(env.dir()).mkdir("VyrHelp.dat"));
        QCOMPARE(LookUpHelpText(3, env.dir()), HelpFileUnreadable);
    }

    void assistantOffNeverReadsTheFile()
    {
        TestEnv env;
        env.writeFile("VYRHELP.DAT", "3,offset\n");
        QList<int32_t> seen;
        SetHelpIdObserver([&](int32_t id) { seen << id; });
        g_Config.HelpAssistant = 0;
        // The counter runs on through the whole program, so only the difference across the two
        // calls means anything.
        const int64_t before = HelpFileLookUps();
        HelpPrompt(3);
        HelpPrompt(0);
        QCOMPARE(HelpFileLookUps(), before);
        QVERIFY(shown.isEmpty());
        // The inner parentheses keep the comma between the braces from splitting the macro's
        // arguments.
        QCOMPARE(seen, (QList<int32_t>{3, 0})); // the observer sees them all the same
    }

    void idBelowOneHidesTheBubble_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("0") << 0;
        QTest::newRow("negative") << -7;
    }
    void idBelowOneHidesTheBubble()
    {
        QFETCH(int, id);
        TestEnv env;
        // The file has lines for both ids, so the blank text checked below cannot be put down to
        // their absence.
        env.writeFile("VYRHELP.DAT", "0,zero\n-7,minus\n");
        g_Config.HelpAssistant = -1;
        const int64_t before = HelpFileLookUps();
        HelpPrompt(id);
        // The display is called exactly once, with an empty text. With the assistant off it is not
        // called at all.
        QCOMPARE(shown, QStringList{QString()});
        QCOMPARE(HelpFileLookUps(), before);
    }

    // An edited file is seen once the second since the last look has passed.
    void everyCallReadsTheFileAfresh()
    {
        TestEnv env;
        qint64 now = 5000;
        SetMonotonicClock([&now] { return now; });
        g_Config.HelpAssistant = -1;
        HelpPrompt(3);
        env.writeFile("VYRHELP.DAT", "3,first\n");
        // The clock still stands at 5000, yet the new file is seen at once: a missing file is not
        // remembered for the second that a loaded one is.
        HelpPrompt(3);
        env.writeFile("VYRHELP.DAT", "3,second; edited\n");
        now += 1000;
        HelpPrompt(3);
        // Done before the comparison because a failing QCOMPARE returns at once, and the clock
        // would be left with a reference to a local that no longer exists.
        SetMonotonicClock({});
        QCOMPARE(shown, (QStringList{HelpFileMissing, "first", "second, edited"}));
    }

    // The file is read once for any number of look-ups, and again only after a change that
    // is looked for at most once a second.
    void readOnceAndAgainOnAChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("other size") << "size";
        QTest::newRow("same size, other time") << "time";
        QTest::newRow("replaced by another file") << "replaced";
    }
    void readOnceAndAgainOnAChange()
    {
        QFETCH(QString, change);
        TestEnv env;
        qint64 now = 100000;
        SetMonotonicClock([&now] { return now; });
        const QString path = env.writeFile("VYRHELP.DAT", "3,old\n4,four\n");
        const int64_t loads = HelpFileLoads();
        // The clock stands still and the ids alternate, so one load has to serve both texts and
        // not just the last one asked for.
        for (int i = 0; i < 1000; ++i)
            QCOMPARE(LookUpHelpText(i % 2 ? 3 : 4, env.dir()), QString(i % 2 ? "old" : "four"));
        QCOMPARE(HelpFileLoads(), loads + 1);

        QFile f(path);
        if (change == "size") {
            // This makes the file 8 bytes long instead of 13. The other two changes keep it at 13,
            // so they can be noticed only by something other than the size.
            env.writeFile("VYRHELP.DAT", "3,newer\n");
        } else if (change == "time") {
            env.writeFile("VYRHELP.DAT", "3,new\n4,four\n");
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Puts the time an hour back, so the change shows even if both writes fall within one
            // tick of the file system's clock. An older time must count as a change too, not only
            // a newer one. ReadWrite is used above because it leaves the contents in place.
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
            f.close();
        } else {
            env.writeFile("other.dat", "3,new\n4,four\n");
            // QFile::rename does not overwrite an existing file, so the old one has to go first.
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::rename(env.path("other.dat"), path));
        }
        // The file was last looked at when the clock read 100000. At 100999 the old text still
        // stands, and at 101000 the full second has passed and the change is picked up.
        now += 999;
        QCOMPARE(LookUpHelpText(3, env.dir()), QString("old")); // not looked at yet
        now += 1;
        const QString expected = change == "size" ? "newer" : "new";
        QCOMPARE(LookUpHelpText(3, env.dir()), expected);
        QCOMPARE(LookUpHelpText(3, env.dir()), expected);
        QCOMPARE(HelpFileLoads(), loads + 2);
        now += 5000;
        QCOMPARE(LookUpHelpText(3, env.dir()), expected);
        QCOMPARE(HelpFileLoads(), loads + 2); // looked at, unchanged
        SetMonotonicClock({});
    }

    // A field keeps its first 64 KiB, never cut inside a character.
    void longFieldCapped_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("shown");
        const QByteArray big(200000, 'x');
        QTest::newRow("plain") << big << QString(HelpFileReader::MaxFieldBytes, 'x');
        QTest::newRow("quoted") << "\"" + big + "\"" << QString(HelpFileReader::MaxFieldBytes, 'x');
        // With a limit of 65536 bytes, 65535 of them are "e" and the two-byte letter would
        // straddle the limit. It is dropped whole, as half of it would not be valid UTF-8.
        const QByteArray e = QByteArray(HelpFileReader::MaxFieldBytes - 1, 'e') + "\xc3\xa9\xc3\xa9";
        QTest::newRow("UTF-8 cut at the limit") << e << QString(HelpFileReader::MaxFieldBytes - 1, 'e');
        // Here 65534 bytes and the two-byte letter fill the 65536 exactly, so the letter is kept
        // and the cut falls right behind it.
        const QByteArray whole = QByteArray(HelpFileReader::MaxFieldBytes - 2, 'e') + "\xc3\xa9" + big;
        QTest::newRow("UTF-8 ending at the limit")
            << whole << QString(HelpFileReader::MaxFieldBytes - 2, 'e') + QString::fromUtf8("\xc3\xa9");
    }
    void longFieldCapped()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, shown);
        TestEnv env;
        env.writeFile("VYRHELP.DAT", "3," + text + "\n4,after\n");
        QCOMPARE(LookUpHelpText(3, env.dir()), shown);
        // The surplus of the long field must be read and thrown away up to its end. If it were
        // left in the stream, it would turn up as further fields and id 4 could be missed.
        QCOMPARE(LookUpHelpText(4, env.dir()), QString("after"));
    }

    // An operation with the same file open (and events running) is not disturbed.
    void ownHandleLeavesOtherReadersAlone()
    {
        TestEnv env;
        const QString path = env.writeFile("VYRHELP.DAT", "3,three\n4,four\n");
        g_Config.HelpAssistant = -1;
        QFile other(path);
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.read(4), QByteArray("3,th"));
        // The text for 4 lies behind the point where the other handle stopped, so a shared
        // position would have moved by now.
        HelpPrompt(4);
        QCOMPARE(shown, QStringList{"four"});
        QCOMPARE(other.pos(), qint64(4));
        QCOMPARE(other.read(4), QByteArray("ree\n"));
    }
};

QTEST_MAIN(tst_helpprompt)
#include "tst_helpprompt.moc"
