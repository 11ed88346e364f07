// vyrograph-export find and guess-width, run as a program: what a script reads from them.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {
struct Run {
    int code = -1;
    QString out;
    QString err;
};

Run Export(const QStringList &args)
{
    QProcess p;
    p.start(qEnvironmentVariable("VYR_EXPORT_EXE"), args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}
} // namespace

class TestFindCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void find_data();
    void find();
    void badInput_data();
    void badInput();
    void guessWidth();
    void guessWidthBadInput_data();
    void guessWidthBadInput();
    void helpListsTheCommands();

private:
    QString write(const QString &name, const QByteArray &bytes);
    QTemporaryDir m_dir;
    QString m_file;
};

QString TestFindCli::write(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(m_dir.path()).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return path;
}

void TestFindCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // 3C 42 at 0, 4 and 9 (the last at the very end); "PRINT" with bit 7 on its T at 12.
    QByteArray b = QByteArray::fromHex("3c4200813c42ff81003c42");
    b += QByteArray::fromHex("0000") + QByteArray("PRIN") + char('T' | 0x80) + QByteArray("PRINT");
    b += QByteArray::fromHex("3c42");
    m_file = write(QStringLiteral("game.sna"), b);
}

void TestFindCli::find_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out");
    QTest::newRow("hex") << QStringList{"--hex", "3C 42"} << "0\n4\n9\n23\n";
    QTest::newRow("wildcard") << QStringList{"--hex", "3C 42 ?? 81"} << "0\n4\n";
    QTest::newRow("from") << QStringList{"--hex", "3C 42", "--from", "4"} << "4\n9\n23\n";
    QTest::newRow("from past the end") << QStringList{"--from", "1000", "--hex", "3C"} << "";
    QTest::newRow("text with a bit-7 ending") << QStringList{"--text", "PRINT"} << "13\n18\n";
    QTest::newRow("no match prints nothing") << QStringList{"--hex", "DE AD"} << "";
}

void TestFindCli::find()
{
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    const Run r = Export(QStringList{"find", m_file} + args);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, out);
}

void TestFindCli::badInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty hex") << QStringList{"--hex", ""} << 2 << "--hex: The pattern is empty";
    QTest::newRow("empty text") << QStringList{"--text", ""} << 2 << "--text: The pattern is empty";
    QTest::newRow("odd digits") << QStringList{"--hex", "3C 4"} << 2
                                << "--hex: Odd number of hex digits: each byte takes two";
    QTest::newRow("not hex") << QStringList{"--hex", "3C ZZ"} << 2 << "--hex: Not a hex digit: \"Z\" at character 4";
    QTest::newRow("longer than the file") << QStringList{"--text", QString(40, QLatin1Char('x'))} << 2
                                          << "The pattern is longer than the file: 40 bytes, the file 25";
    QTest::newRow("not Latin-1") << QStringList{"--text", QStringLiteral("\u20ac")} << 2
                                 << QStringLiteral("--text: The text takes Latin-1 characters only, not \"\u20ac\"");
    QTest::newRow("no pattern") << QStringList{} << 2 << "find needs either --hex or --text";
    QTest::newRow("both patterns") << QStringList{"--hex", "3C", "--text", "A"} << 2
                                   << "find needs either --hex or --text";
    QTest::newRow("hex without value") << QStringList{"--hex"} << 2 << "--hex needs a value";
    QTest::newRow("bad from") << QStringList{"--hex", "3C", "--from", "-1"} << 2
                              << "--from must be a whole number from 0 to 2147483646";
    QTest::newRow("unknown option") << QStringList{"--hex", "3C", "--width", "8"} << 2
                                    << "unknown option --width for find (try --help)";
    QTest::newRow("memory images") << QStringList{"--hex", "3C", "--memory"} << 2
                                   << "--memory: this build cannot read memory images yet";
}

void TestFindCli::badInput()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const Run r = Export(QStringList{"find", m_file} + args);
    QCOMPARE(r.code, code);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, QStringLiteral("vyrograph-export: %1\n").arg(message));

    const Run missing = Export({"find", QDir(m_dir.path()).filePath("nothing.sna"), "--hex", "3C"});
    QCOMPARE(missing.code, 1);
    QCOMPARE(missing.out, QString());
}

void TestFindCli::guessWidth()
{
    // A 24-pixel sprite whose rows change a pixel at a time, between random bytes.
    QRandomGenerator rng(3);
    QByteArray b;
    for (int i = 0; i < 200; ++i)
        b += char(rng.bounded(256));
    QByteArray row;
    for (int i = 0; i < 3; ++i)
        row += char(rng.bounded(1, 255));
    for (int r = 0; r < 32; ++r) {
        b += row;
        const int k = int(rng.bounded(3));
        row[k] = char(row[k] ^ (1 << rng.bounded(8)));
    }
    for (int i = 0; i < 500; ++i)
        b += char(rng.bounded(256));
    const QString path = write(QStringLiteral("sprite.raw"), b);
    const Run r = Export({"guess-width", path, "--offset", "200", "--length", "96"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith(QLatin1String("24 0.")), qPrintable(r.out));
    for (const QString &line : lines)
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+ -?\\d\\.\\d{3}$")).match(line).hasMatch(), qPrintable(line));
    // The default length reaches into the random bytes and still finds it.
    QVERIFY(Export({"guess-width", path, "--offset", "200"}).out.startsWith(QLatin1String("24 ")));
}

void TestFindCli::guessWidthBadInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("offset past the end") << QStringList{"--offset", "25"} << 2
                                         << "--offset must be less than the file's length, 25";
    QTest::newRow("last byte only") << QStringList{"--offset", "24"} << 1 << "%1: fewer than 2 bytes from offset 24 to guess a width from";
    QTest::newRow("length too small") << QStringList{"--length", "1"} << 2
                                      << "--length must be a whole number from 2 to 2147483647";
    QTest::newRow("hex is for find") << QStringList{"--hex", "3C"} << 2 << "unknown option --hex for guess-width (try --help)";
}

void TestFindCli::guessWidthBadInput()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const Run r = Export(QStringList{"guess-width", m_file} + args);
    QCOMPARE(r.code, code);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, QStringLiteral("vyrograph-export: %1\n").arg(message.contains(QLatin1String("%1")) ? message.arg(m_file) : message));
}

void TestFindCli::helpListsTheCommands()
{
    const Run r = Export({"--help"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains(QLatin1String("vyrograph-export find FILE (--hex \"3C 42 ?? 81\" | --text WORD) [--from OFFSET]")));
    QVERIFY(r.out.contains(QLatin1String("vyrograph-export guess-width FILE [--offset N] [--length BYTES]")));
    QVERIFY(r.out.contains(QLatin1String("vyrograph-export info ANIM.anm")));
}

QTEST_GUILESS_MAIN(TestFindCli)
#include "tst_findcli.moc"
