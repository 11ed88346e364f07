// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes as source text: the DEFB and C listings, and vyrograph-export raw --format defb|c,
// which must list exactly the bytes the RAW export writes.
#include "TestEnv.h"
#include "FileFaults.h"

#include "snapshot/SourceListing.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {
// Runs the program named by VYR_EXPORT_EXE and returns its exit code. A program that does not
// start, crashes or takes longer than 60 seconds gives -1, which cannot pass for the 0 that
// callers compare with.
int Export(const QStringList &args)
{
    QProcess p;
    p.start(qEnvironmentVariable("VYR_EXPORT_EXE"), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}
} // namespace

// The listing functions are first held against literal text. commandLine then uses the same
// functions to work out what the program should print, so a fault in DefbListing or CArrayListing
// shows up in listings, not there.
class tst_listings : public QObject {
    Q_OBJECT
private slots:
    // The sizes 1, 8 and 10 lie below, at and above the eight bytes a line holds. Ten bytes give a
    // full line and a second one of two, and the C array ends each line with a comma, the last one
    // too.
    void listings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("defb");
        QTest::addColumn<QString>("c");
        QTest::newRow("one byte") << QByteArray::fromHex("3c") << "\tDEFB #3C\n"
                                  << "const unsigned char sprite[1] = {\n    0x3C,\n};\n";
        QTest::newRow("a full line") << QByteArray::fromHex("00ff0a3c7e8100a5") << "\tDEFB #00,#FF,#0A,#3C,#7E,#81,#00,#A5\n"
                                     << "const unsigned char sprite[8] = {\n"
                                        "    0x00, 0xFF, 0x0A, 0x3C, 0x7E, 0x81, 0x00, 0xA5,\n};\n";
        QTest::newRow("a line and a bit") << QByteArray::fromHex("0102030405060708090a")
                                          << "\tDEFB #01,#02,#03,#04,#05,#06,#07,#08\n\tDEFB #09,#0A\n"
                                          << "const unsigned char sprite[10] = {\n"
                                             "    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,\n    0x09, 0x0A,\n};\n";
    }
    void listings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, defb);
        QFETCH(QString, c);
        QCOMPARE(DefbListing(bytes), defb);
        QCOMPARE(CArrayListing(bytes, "sprite"), c);
    }

    void identifiers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("id");
        QTest::newRow("plain") << "jetpac" << "jetpac";
        QTest::newRow("dot and space") << "Jet Pac.sna" << "Jet_Pac_sna";
        QTest::newRow("leading digit") << "3d" << "_3d";
        // The accented letter is two bytes in UTF-8 but one character in the QString, so it
        // becomes one underscore.
        QTest::newRow("accent") << QString::fromUtf8("caf\u00e9") << "caf_";
        QTest::newRow("empty") << "  " << "graphic";
        QTest::newRow("C keyword") << "int" << "int_";
        QTest::newRow("C++ keyword") << "class" << "class_";
        QTest::newRow("C11 keyword") << "_Bool" << "_Bool_";
        // Keywords are matched against the whole finished name: int.bin turns into int_bin, which
        // is no keyword and gets no underscore at the end.
        QTest::newRow("keyword inside a name") << "int.bin" << "int_bin";
        QTest::newRow("keyword case differs") << "INT" << "INT";
    }
    void identifiers()
    {
        QFETCH(QString, text);
        QFETCH(QString, id);
        QCOMPARE(CIdentifierOf(text), id);
    }

    // The listing of a file named after a keyword or a number compiles as C and as C++.
    void listingsCompile_data()
    {
        QTest::addColumn<QString>("compiler");
        QTest::addColumn<QString>("language");
        QTest::newRow("C") << "gcc" << "c";
        QTest::newRow("C++") << "g++" << "c++";
    }
    void listingsCompile()
    {
        QFETCH(QString, compiler);
        QFETCH(QString, language);
        const QString exe = QStandardPaths::findExecutable(compiler);
        if (exe.isEmpty())
            QSKIP("no compiler on this machine");
        TestEnv env;
        QByteArray source;
        // All five arrays go into one source, so their identifiers must also differ from each
        // other. The names class and new are keywords in C++ only, so just the C++ row would
        // reject them unchanged.
        for (const char *name : {"int", "class", "3d", "new", "for.bin"})
            source += CArrayListing(QByteArray::fromHex("3c7e"), QString::fromLatin1(name)).toUtf8();
        const QString file = env.writeFile("all.src", source);
        QProcess p;
        // The -x option is needed because the ending .src tells the compiler no language, and
        // -fsyntax-only keeps it from writing an object file.
        p.start(exe, {"-fsyntax-only", "-Wall", "-Werror", "-x", language, file});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    }

    void hexDump()
    {
        // Five bytes at two a line leave a short last line, which still ends with a newline. No
        // bytes give no text at all, not an empty line.
        QCOMPARE(HexDump(QByteArray::fromHex("00ff3c81a5"), 2), QString("00 FF\n3C 81\nA5\n"));
        QCOMPARE(HexDump(QByteArray(), 2), QString());
    }

    // The command line lists the RAW export's bytes of the same view.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("view");
        QTest::newRow("graphics, columns") << QStringList{"--offset", "5", "--width", "16", "--lines", "9", "--columns", "3"};
        QTest::newRow("screen") << QStringList{"--mode", "screen"};
        // Only 12 of the 6912 bytes lie after offset 6900, fewer than 20 lines of 13 pixels need,
        // so the view runs over the end of the file. A width of 13 also does not fill whole bytes.
        QTest::newRow("odd width, past the end") << QStringList{"--offset", "6900", "--width", "13", "--lines", "20"};
    }
    void commandLine()
    {
        QFETCH(QStringList, view);
        TestEnv env;
        QByteArray bytes(6912, '\0');
        // The factor 7 is odd, so 256 neighbouring bytes all differ, and i / 256 shifts each block
        // by one: byte 0 is 0 and byte 256 is 1. A listing taken from the wrong offset therefore
        // does not match.
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 + i / 256);
        const QString game = env.writeFile("3d Game.sna", bytes);
        QCOMPARE(Export(QStringList{"raw", game, "-o", env.path("v.raw")} + view), 0);
        // The RAW export of the same view is the reference for both listings, so it has to be made
        // first.
        const QByteArray raw = ReadWholeFile(env.path("v.raw"));
        QCOMPARE(Export(QStringList{"raw", game, "-o", env.path("v.asm"), "--format", "defb"} + view), 0);
        QCOMPARE(QString::fromUtf8(ReadWholeFile(env.path("v.asm"))), DefbListing(raw));
        QCOMPARE(Export(QStringList{"raw", game, "-o", env.path("v.h"), "--format", "c"} + view), 0);
        // The array is named after the input file without its ending, and not after the output
        // v.h. The space and the leading digit of 3d Game make it _3d_Game.
        QCOMPARE(QString::fromUtf8(ReadWholeFile(env.path("v.h"))), CArrayListing(raw, "3d Game"));
        QVERIFY(ReadWholeFile(env.path("v.h")).startsWith("const unsigned char _3d_Game["));
    }
};

// The guiless main creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(tst_listings)
#include "tst_listings.moc"
