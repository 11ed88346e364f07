// SPDX-License-Identifier: GPL-3.0-or-later
// The archive reader on archives made at test time by Debian's tools (zip, 7z, tar, gzip,
// bzip2, xz, zstd) and, for what no tool makes, byte by byte: every format gives the
// member's own bytes, and damaged, encrypted and bomb archives are refused with a reason.
#include "ArchiveFixtures.h"
#include "MemoryFixtures.h"
#include "archive/ArchiveReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/resource.h>

using namespace ArchiveFixtures;

namespace {

using Files = QList<QPair<QString, QByteArray>>;
using Members = std::vector<ArchiveMember>;

// A snapshot with room to compress: a quarter of its memory random, the rest zeros.
QByteArray Snapshot(quint32 seed)
{
    // The memory is 12288 + 36864 = 49152 bytes. The random part hardly compresses, so a packed
    // snapshot stays over 12 KiB, which the damage tests rely on. Tests also call this twice with
    // one seed and expect equal bytes.
    return MemoryFixtures::Sna48(MemoryFixtures::RandomBytes(12288, seed) + QByteArray(36864, '\0'));
}

std::string Std(const QString &s)
{
    // Qt converts to UTF-8 here, and fromStdString reads UTF-8 back, so accented member names
    // survive the round trip.
    return s.toStdString();
}

QByteArray Bytes(const std::vector<uint8_t> &v)
{
    // This constructor copies the bytes, so the result stays valid when the vector belongs to a
    // temporary, as in Bytes(ReadArchiveMember(...).bytes).
    return QByteArray(reinterpret_cast<const char *>(v.data()), qsizetype(v.size()));
}

// The highest the process's memory has been, in MiB.
qint64 PeakMemoryMiB()
{
    // Linux gives ru_maxrss in KiB, hence the division by 1024. It is a high-water mark that does
    // not fall when memory is freed, so only a difference between two readings says anything about
    // the work between them.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return qint64(u.ru_maxrss) / 1024;
}

QStringList MemberNames(const Members &members)
{
    QStringList names;
    for (const ArchiveMember &m : members)
        names << QString::fromStdString(m.name);
    return names;
}

} // namespace

// Each test makes an archive in a temporary folder, with Pack() for real tools or Zip() and Gzip()
// for handmade bytes, then puts it through IsArchive, ListArchive and the two read functions.
// Contents are compared byte for byte and refusals by their message. The order of the slots
// matters: Qt Test runs them as declared, and the bomb test measures peak memory, so it has to
// stay ahead of tests that use a lot of it.
class tst_archivereader : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers the input folders in0, in1 and so on, so each Pack() call starts with an empty
    // folder and never picks up a file left by an earlier one.
    int m_made = 0;

    QString Path(const QString &name) const { return m_dir.filePath(name); }

    bool Write(const QString &name, const QByteArray &bytes) const
    {
        return MemoryFixtures::WriteFile(Path(name), bytes);
    }

    // Runs a tool in `folder`; its standard output goes to `output` when that is given.
    static bool Tool(const QString &folder, const QString &tool, const QStringList &args, const QString &output = {})
    {
        QProcess p;
        // The tools are given names relative to this folder, so the archive stores "game.sna" and
        // not the path of the temporary folder.
        p.setWorkingDirectory(folder);
        if (!output.isEmpty())
            p.setStandardOutputFile(output);
        p.start(tool, args);
        // False covers a tool that does not start, runs over 120 seconds, crashes or returns a
        // non-zero code. Pack() turns it into an empty path.
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // The files (a name ending in '/' is a folder) packed by the tool of `format` into NAME,
    // in the order given; a single stream (gz, bz2, xz, zst) packs the first file alone.
    QString Pack(const QString &format, const QString &name, const Files &files)
    {
        // The result is the archive's full path, or an empty string when an input file could not
        // be written, the tool failed or the format is unknown. Callers check for the empty string
        // before going on.
        const QString folder = Path(QStringLiteral("in%1").arg(m_made++));
        QDir().mkpath(folder);
        QStringList names;
        // Names are gathered exactly as given, folders with their slash, because the tools get
        // them as arguments in this order. For "dir/sub/inner.tap" the parent folders are made
        // first, so a file may be listed without them.
        for (const auto &[file, bytes] : files) {
            names << file;
            if (file.endsWith(QLatin1Char('/')))
                QDir(folder).mkpath(file);
            else if (!(QDir(folder).mkpath(QFileInfo(file).path()) &&
                       MemoryFixtures::WriteFile(folder + QLatin1Char('/') + file, bytes)))
                return {};
        }
        const QString out = Path(name);
        // zip and 7z add to an archive that already exists instead of replacing it. Data rows
        // reuse names: "damaged.zip" is cut short by one row and packed again by the next, which
        // would then be updating a broken archive.
        QFile::remove(out);
        bool ok = false;
        if (format == QLatin1String("zip"))
            ok = Tool(folder, "zip", QStringList{"-q", "-X", out} + names);
        else if (format == QLatin1String("encrypted zip"))
            ok = Tool(folder, "zip", QStringList{"-q", "-X", "-P", "secret", out} + names);
        else if (format == QLatin1String("7z"))
            ok = Tool(folder, "7z", QStringList{"a", "-bd", "-bso0", "-bsp0", out} + names);
        else if (format == QLatin1String("encrypted 7z"))
            ok = Tool(folder, "7z", QStringList{"a", "-bd", "-bso0", "-bsp0", "-psecret", out} + names);
        else if (format.startsWith(QLatin1String("tar.")))
            ok = Tool(folder, "tar", QStringList{"--no-recursion", "-caf", out} + names);
        else if (format == QLatin1String("gz"))
            ok = Tool(folder, "gzip", {"-c", names[0]}, out);
        else if (format == QLatin1String("bz2"))
            ok = Tool(folder, "bzip2", {"-c", names[0]}, out);
        else if (format == QLatin1String("xz"))
            ok = Tool(folder, "xz", {"-c", names[0]}, out);
        else if (format == QLatin1String("zst"))
            ok = Tool(folder, "zstd", {"-q", "-c", names[0]}, out);
        return ok ? out : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A missing tool fails here by name. Since a failure in initTestCase stops the other tests
        // from running, it does not show up later as a string of empty paths from Pack().
        for (const char *tool : {"zip", "7z", "tar", "gzip", "bzip2", "xz", "zstd"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1 is missing: scripts/install-deps.sh installs it").arg(tool)));
    }

    // First, while the process's peak memory is still low: a bomb must not raise it.
    void bombsAreRefusedWithLittleMemory_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("memberLimit");
        QTest::addColumn<QString>("listError");
        QTest::addColumn<QString>("readError");

        const QByteArray zeros = ZeroDeflate(BombCopies);
        // 1 + 258 * 2^24 = 4328521729 bytes, just over 4 GiB, so Zip() writes this size in a zip64
        // field.
        const quint64 length = quint64(ZeroDeflateLength(BombCopies));
        // The bomb's CRC is given as 0. It plays no part, because the member is refused long
        // before its end, where a checksum could be compared.
        const QByteArray said = Zip({{"bomb.sna", {}, zeros, length, 0, false}, {"readme.txt", "a game", {}, 0, 0, false}});
        // The same 4 GiB stream, but stated as 49179 bytes, well under both member limits. Only
        // counting the bytes as they come out can show that the statement is false.
        const QByteArray lying = Zip({{"bomb.sna", {}, zeros, 49179, 0, false}});
        // The trailer keeps the length's low 32 bits: 4328521729 - 4294967296 = 33554433, or about
        // 32 MiB. A limit checked against that number would let the stream through the 2 GiB row.
        const QByteArray stream = Gzip(zeros, 0, length);
        const qint64 flat = ArchiveLimits().memberBytes;
        const qint64 image = 16 << 20;

        // The zip says how large its member is: refused before unpacking a byte.
        QTest::newRow("zip of 4 GiB") << said << "bomb.zip" << flat << ""
                                      << "bomb.sna in bomb.zip is larger than 2 GiB and cannot be opened";
        QTest::newRow("zip of 4 GiB, as a memory image")
            << said << "bomb.zip" << image << "" << "bomb.sna in bomb.zip is larger than 16 MiB and cannot be opened";
        // It says less than it holds: refused once the bytes pass what it says.
        QTest::newRow("zip saying 48 KiB")
            << lying << "lying.zip" << flat << ""
            << "bomb.sna in lying.zip unpacks to more bytes than the archive says: the archive is damaged";
        // A gzip stream says its length only modulo 4 GiB, at its end: counted as it unpacks.
        QTest::newRow("gzip stream, as a memory image")
            << stream << "bomb.sna.gz" << image << "bomb.sna in bomb.sna.gz is larger than 16 MiB and cannot be opened"
            << "bomb.sna in bomb.sna.gz is larger than 16 MiB and cannot be opened";
        // With the default limit, 2 GiB have to be unpacked before the refusal, so this row shows
        // that counted bytes are not kept in memory.
        QTest::newRow("gzip stream") << stream << "bomb.sna.gz" << flat << ""
                                     << "bomb.sna in bomb.sna.gz is larger than 2 GiB and cannot be opened";
    }
    void bombsAreRefusedWithLittleMemory()
    {
        QFETCH(QByteArray, archive);
        QFETCH(QString, name);
        QFETCH(qint64, memberLimit);
        QFETCH(QString, listError);
        QFETCH(QString, readError);
        // The shift binds tighter than the comparison, so this reads as size < 5 MiB. It makes
        // sure that the fixture really is a small file with a huge content.
        QVERIFY(archive.size() < 5 << 20);
        QVERIFY(Write(name, archive));
        // The second argument is the name used in messages. Without a fixed one, the expected
        // texts could not be written down, as the temporary folder changes with each run.
        const ArchiveSource source = ArchiveSource::File(Std(Path(name)), Std(name));
        ArchiveLimits limits;
        limits.memberBytes = memberLimit;

        // Read after the archive has been built and written, so the fixture's own few megabytes
        // are already in the peak and only the reader's growth is measured.
        const qint64 before = PeakMemoryMiB();
        QVERIFY(IsArchive(source));
        // An empty listError leaves the listing out for this row. Listing is worth checking for
        // the limited gzip stream because its size can only be learned by unpacking, so the limit
        // already applies there.
        if (!listError.isEmpty()) {
            const ArchiveListing listing = ListArchive(source, limits);
            QCOMPARE(QString::fromStdString(listing.error), listError);
        }
        const ArchiveRead read = ReadArchiveMember(source, "bomb.sna", limits);
        QCOMPARE(QString::fromStdString(read.error), readError);
        // A refused read must not hand over the part that was unpacked before the limit was hit.
        QVERIFY(read.bytes.empty());
        QVERIFY2(PeakMemoryMiB() - before < 100, qPrintable(QStringLiteral("%1 MiB").arg(PeakMemoryMiB() - before)));
    }

    void bombListedWithItsSizeBesideTheOthers()
    {
        const quint64 length = quint64(ZeroDeflateLength(BombCopies));
        QVERIFY(Write("two.zip", Zip({{"bomb.sna", {}, ZeroDeflate(BombCopies), length, 0, false},
                                      {"readme.txt", "a game", {}, 0, 0, false}})));
        const ArchiveSource source = ArchiveSource::File(Std(Path("two.zip")));
        const ArchiveListing listing = ListArchive(source);
        QVERIFY2(listing.ok(), listing.error.c_str());
        // Listing reports the size the zip states, even though it is over the member limit. The
        // limit stops the reading of that member, not the listing of its neighbours.
        QCOMPARE(listing.members, (Members{{"bomb.sna", qint64(length)}, {"readme.txt", 6}}));
        // The small member lies behind the bomb, so reading it shows that a large member in front
        // does not block the rest of a zip.
        QCOMPARE(Bytes(ReadArchiveMember(source, "readme.txt").bytes), QByteArray("a game"));
    }

    void plainFilesAreNotArchives_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("snapshot") << Snapshot(1);
        QTest::newRow("random bytes") << MemoryFixtures::RandomBytes(6912, 2);
        QTest::newRow("zeros") << QByteArray(49152, '\0');
        // Zeros are an empty tar to libarchive; they are more likely memory.
        QTest::newRow("zeros of an empty tar") << QByteArray(10240, '\0');
        // A tar starts with a 512-byte header block, and a block of zeros marks its end. Here that
        // first block is followed by data that is no tar header.
        QTest::newRow("zeros, then bytes") << QByteArray(512, '\0') + MemoryFixtures::RandomBytes(6400, 3);
        QTest::newRow("text") << QByteArray("10 PRINT \"HELLO\"\n20 GO TO 10\n");
        // A snapshot may begin as an lzma stream does; that format is not taken.
        QTest::newRow("lzma-like start") << QByteArray("\x5d\x00\x00\x80\x00", 5) + Snapshot(2);
        QTest::newRow("one byte") << QByteArray("x");
        QTest::newRow("empty") << QByteArray();
    }
    void plainFilesAreNotArchives()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(Write("plain.sna", bytes));
        // The same bytes are tried as a file and from memory, since both kinds of source must give
        // the same answer.
        QVERIFY(!IsArchive(ArchiveSource::File(Std(Path("plain.sna")))));
        QVERIFY(!IsArchive(ArchiveSource::Memory(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                                 size_t(bytes.size()), "plain.sna")));
        const ArchiveListing listing = ListArchive(ArchiveSource::File(Std(Path("plain.sna"))));
        // A plain file is not an error: `archive` is false, ok() is true and there are no members.
        // Callers need to look at `archive`, because ok() alone does not tell a plain file from an
        // empty archive.
        QVERIFY(!listing.archive && listing.ok() && listing.members.empty());
    }

    void missingFileOrFolderIsNoArchive()
    {
        QVERIFY(!IsArchive(ArchiveSource::File(Std(Path("none.zip")))));
        QVERIFY(!IsArchive(ArchiveSource::File(Std(m_dir.path()))));
        // Left to the plain file's open, which says the file is not found.
        const ArchiveSource none = ArchiveSource::File(Std(Path("none.zip")), "none.zip");
        QVERIFY(!ListArchive(none).archive);
        // Only the start is compared, because the reason that follows is not fixed here. Unlike
        // listing, reading a member from a missing file does give an error.
        QVERIFY(QString::fromStdString(ReadArchiveMember(none, "a").error).startsWith("none.zip cannot be read as an archive: "));
    }

    void everyFormatGivesTheSameBytes_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("member");
        QTest::newRow("zip") << "zip" << "game.zip" << "game.sna";
        QTest::newRow("7z") << "7z" << "game.7z" << "game.sna";
        QTest::newRow("tar.xz") << "tar.xz" << "game.tar.xz" << "game.sna";
        // The short suffix .tgz serves twice: tar -a has to take it as gzip, and the reader has to
        // see a tar inside the stream and list game.sna, not a member named after the archive.
        QTest::newRow("tar.gz") << "tar.gz" << "game.tgz" << "game.sna";
        QTest::newRow("tar.bz2") << "tar.bz2" << "game.tar.bz2" << "game.sna";
        QTest::newRow("tar.zst") << "tar.zst" << "game.tar.zst" << "game.sna";
        // A compressed stream: its one member is named as the archive less the suffix.
        QTest::newRow("gz") << "gz" << "game.sna.gz" << "game.sna";
        QTest::newRow("bz2") << "bz2" << "game.tzx.bz2" << "game.tzx";
        QTest::newRow("xz") << "xz" << "game.z80.xz" << "game.z80";
        // The suffix is matched without regard to case, while the part that is left keeps its
        // capitals.
        QTest::newRow("zst") << "zst" << "Game.SNA.ZST" << "Game.SNA";
        QTest::newRow("gz of no known suffix") << "gz" << "game.gzipped" << "game.gzipped";
    }
    void everyFormatGivesTheSameBytes()
    {
        QFETCH(QString, format);
        QFETCH(QString, archive);
        QFETCH(QString, member);
        const QByteArray game = Snapshot(3);
        // The packed file is called game.sna in each row. A row expecting game.tzx or game.z80
        // therefore shows that a stream's member is named from the archive. That holds for gzip
        // too, although its header can carry the original name.
        const QString path = Pack(format, archive, {{"game.sna", game}});
        QVERIFY(!path.isEmpty());
        const ArchiveSource source = ArchiveSource::File(Std(path));
        QVERIFY(IsArchive(source));
        const ArchiveListing listing = ListArchive(source);
        QVERIFY2(listing.ok(), listing.error.c_str());
        QVERIFY(listing.archive);
        // The size must be exact for streams as well, which have no directory of members to take
        // it from.
        QCOMPARE(listing.members, (Members{{Std(member), game.size()}}));
        QCOMPARE(Bytes(ReadArchiveMember(source, Std(member)).bytes), game);
        // Indexes start at 0 and follow the order of the listing.
        QCOMPARE(Bytes(ReadArchiveMemberAt(source, 0).bytes), game);

        // The same from memory, as standard input is read.
        const QByteArray file = MemoryFixtures::ReadFile(path);
        const ArchiveSource memory =
            ArchiveSource::Memory(reinterpret_cast<const uint8_t *>(file.constData()), size_t(file.size()), Std(archive));
        QVERIFY(IsArchive(memory));
        QCOMPARE(ListArchive(memory).members, listing.members);
        QCOMPARE(Bytes(ReadArchiveMember(memory, Std(member)).bytes), game);
    }

    void severalMembersInTheArchivesOrder_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("zip") << "zip";
        QTest::newRow("7z") << "7z";
        QTest::newRow("tar.xz") << "tar.xz";
        QTest::newRow("zip with UTF-8 names") << "utf-8 zip";
    }
    void severalMembersInTheArchivesOrder()
    {
        QFETCH(QString, format);
        // The names cover spaces, an apostrophe, letters outside ASCII and nested folders. The
        // folders are entries of their own, so that leaving them out of the listing can be tested.
        const Files files = {{"readme.txt", "How to play\n"},
                             {"game one.sna", Snapshot(4)},
                             {QString::fromUtf8("Jeu d'été.z80"), Snapshot(5)},
                             {"dir/", {}},
                             {"dir/sub/", {}},
                             {"dir/sub/inner.tap", MemoryFixtures::RandomBytes(3000, 6)}};
        QString path;
        if (format == QLatin1String("utf-8 zip")) {
            QList<ZipEntry> entries;
            // With `deflated` empty, Zip() stores the data as it is and takes the size and the CRC
            // from it, so the zeros here are placeholders. The last value sets the UTF-8 flag.
            for (const auto &[name, bytes] : files)
                entries.append({name.toUtf8(), bytes, {}, 0, 0, true});
            path = Path("utf8.zip");
            QVERIFY(MemoryFixtures::WriteFile(path, Zip(entries)));
        } else {
            path = Pack(format, "several." + format, files);
        }
        QVERIFY(!path.isEmpty());
        const ArchiveSource source = ArchiveSource::File(Std(path), "several");

        // Files only, named with their folders; 7z keeps its own order.
        Members expected;
        for (const auto &[name, bytes] : files)
            if (!name.endsWith(QLatin1Char('/')))
                expected.push_back({Std(name), bytes.size()});
        const ArchiveListing listing = ListArchive(source);
        QVERIFY2(listing.ok(), listing.error.c_str());
        Members got = listing.members;
        // Both lists are sorted by name, so a 7z is checked for having the right members but not
        // for their order. The other formats must match the order given to the tool.
        if (format == QLatin1String("7z")) {
            auto byName = [](const ArchiveMember &a, const ArchiveMember &b) { return a.name < b.name; };
            std::sort(got.begin(), got.end(), byName);
            std::sort(expected.begin(), expected.end(), byName);
        }
        // Names are compared before whole members, so a wrong or missing name is reported as text.
        // QCOMPARE has no text form for a plain struct unless one is supplied.
        QCOMPARE(MemberNames(got), MemberNames(expected));
        QCOMPARE(got, expected);

        // The index belongs to the listing, which has no folders and may be in another order than
        // `files`, so the expected bytes are looked up by name. Reading by name and by index must
        // then give the same member.
        for (size_t i = 0; i < listing.members.size(); ++i) {
            const QString name = QString::fromStdString(listing.members[i].name);
            const auto it = std::find_if(files.begin(), files.end(), [&](const auto &f) { return f.first == name; });
            QVERIFY(it != files.end());
            QCOMPARE(Bytes(ReadArchiveMember(source, listing.members[i].name).bytes), it->second);
            QCOMPARE(Bytes(ReadArchiveMemberAt(source, i).bytes), it->second);
        }
        const ArchiveRead missing = ReadArchiveMember(source, "nope.sna");
        QCOMPARE(QString::fromStdString(missing.error), QStringLiteral("several holds no file nope.sna"));
        // files.size() is 6, counting the two folders, while the archive lists 4 members, so index
        // 6 is past the end. The message counts from 1 and says number 7.
        QCOMPARE(QString::fromStdString(ReadArchiveMemberAt(source, files.size()).error),
                 QStringLiteral("several holds no file number %1").arg(files.size() + 1));
    }

    void emptyArchiveHoldsNothing_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("zip") << "zip";
        QTest::newRow("7z") << "7z";
        QTest::newRow("gzip of nothing") << "gz";
    }
    void emptyArchiveHoldsNothing()
    {
        QFETCH(QString, format);
        QString path = Path("empty." + format);
        // Zip({}) is just the 22-byte end record with zero entries, and it must still be
        // recognised as a zip.
        if (format == QLatin1String("zip"))
            QVERIFY(Write("empty.zip", Zip({})));
        else if (format == QLatin1String("gz"))
            path = Pack(format, "nothing.sna.gz", {{"nothing.sna", {}}});
        else // 7z makes no empty archive; this one holds a folder only
            path = Pack(format, "empty." + format, {{"dir/", {}}});
        const ArchiveSource source = ArchiveSource::File(Std(path));
        QVERIFY(IsArchive(source));
        const ArchiveListing listing = ListArchive(source);
        QVERIFY2(listing.ok(), listing.error.c_str());
        QVERIFY(listing.members.empty());
    }

    void damagedArchivesNameTheArchiveAndTheReason_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("damage");
        // Eight formats with two kinds of damage give 16 rows. addRow fills in the row name as
        // printf does, and the comma-separated columns come from the stream operators.
        for (const char *format : {"zip", "7z", "tar.xz", "tar.gz", "gz", "bz2", "xz", "zst"}) {
            QTest::addRow("%s cut short", format) << format << "cut";
            QTest::addRow("%s with flipped bytes", format) << format << "flip";
        }
    }
    void damagedArchivesNameTheArchiveAndTheReason()
    {
        QFETCH(QString, format);
        QFETCH(QString, damage);
        const QByteArray game = Snapshot(7);
        const QString path = Pack(format, "damaged." + format, {{"game.sna", game}});
        QVERIFY(!path.isEmpty());
        QByteArray file = MemoryFixtures::ReadFile(path);
        // A packed snapshot is over 12 KiB and mostly random data, so the middle falls inside
        // compressed content, with room for 16 more bytes. The signature at the front stays whole,
        // which is why IsArchive still has to say yes.
        const qsizetype middle = file.size() / 2;
        if (damage == QLatin1String("cut"))
            file.truncate(middle);
        else
            for (qsizetype i = middle; i < middle + 16; ++i)
                file[i] = char(~file[i]);
        QVERIFY(MemoryFixtures::WriteFile(path, file));

        const ArchiveSource source = ArchiveSource::File(Std(path), "damaged");
        QVERIFY(IsArchive(source));
        const ArchiveListing listing = ListArchive(source);
        // The read is tried even when the listing has failed, because its bytes must be empty in
        // both cases.
        const ArchiveRead read = ReadArchiveMemberAt(source, 0);
        // Where the damage is found depends on the format; that it is found does not.
        const QString error = QString::fromStdString(listing.ok() ? read.error : listing.error);
        const QString prefix = QStringLiteral("damaged cannot be read as an archive: ");
        // Something longer than three characters must follow the prefix, so a message without a
        // reason fails. The wording itself is left open, as it differs between formats.
        QVERIFY2(error.startsWith(prefix) && error.size() > prefix.size() + 3, qPrintable(error));
        QVERIFY(read.bytes.empty());
    }

    void encryptedArchivesAreRefused_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("reason");
        // These reasons are libarchive's own words, passed on unchanged, so a libarchive with
        // other wording would fail these rows without the reader being at fault.
        QTest::newRow("zip") << "encrypted zip" << "Passphrase required for this entry";
        QTest::newRow("7z") << "encrypted 7z" << "The file content is encrypted, but currently not supported";
    }
    void encryptedArchivesAreRefused()
    {
        QFETCH(QString, format);
        QFETCH(QString, reason);
        const QByteArray game = Snapshot(8);
        const QString path = Pack(format, format.endsWith("zip") ? "secret.zip" : "secret.7z",
                                  {{"game.sna", game}, {"readme.txt", "How to play\n"}});
        QVERIFY(!path.isEmpty());
        // The display name is secret.zip for the 7z row too, so one expected message serves both.
        // It also shows that messages use the given name and not the path.
        const ArchiveSource source = ArchiveSource::File(Std(path), "secret.zip");
        QVERIFY(IsArchive(source));
        // The names are not encrypted: the list is there, the bytes are not.
        const ArchiveListing listing = ListArchive(source);
        QVERIFY2(listing.ok(), listing.error.c_str());
        QCOMPARE(MemberNames(listing.members).size(), 2);
        const ArchiveRead read = ReadArchiveMember(source, "game.sna");
        QCOMPARE(QString::fromStdString(read.error),
                 "game.sna in secret.zip is encrypted and cannot be opened: " + reason);
        QVERIFY(read.bytes.empty());
    }

    // Members passed over on the way to the one read count towards the total.
    void totalUnpackedIsLimited_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("tar.xz") << "tar.xz";
        QTest::newRow("7z") << "7z";
    }
    void totalUnpackedIsLimited()
    {
        QFETCH(QString, format);
        // a.raw is 3 MiB of zeros and comes first, and b.sna is only about 48 KiB. In both formats
        // the data is one compressed run, so a.raw has to be unpacked to reach b.sna.
        const QString path = Pack(format, "big." + format, {{"a.raw", QByteArray(3 << 20, '\0')}, {"b.sna", Snapshot(9)}});
        QVERIFY(!path.isEmpty());
        const ArchiveSource source = ArchiveSource::File(Std(path), "big");
        ArchiveLimits limits;
        // 1 MiB is more than b.sna needs and less than a.raw, so it is the skipped member that
        // breaks the limit.
        limits.totalBytes = 1 << 20;
        const ArchiveRead read = ReadArchiveMember(source, "b.sna", limits);
        QCOMPARE(QString::fromStdString(read.error), QStringLiteral("big unpacks to more than 1 MiB and cannot be opened"));
        // The same read under the default limits succeeds, so the refusal above came from the
        // limit and not from the archive.
        QCOMPARE(Bytes(ReadArchiveMember(source, "b.sna").bytes), Snapshot(9));
    }

    // A stream too long to keep while its length is unknown is counted, then read again.
    void longStreamIsReadWhole()
    {
        // 65536 * 300 = 19660800 bytes. That is also above the 16 MiB limit set at the end of this
        // test, so the one stream serves for the full read and for the refusal.
        const QByteArray big = MemoryFixtures::RandomBytes(1 << 16, 10).repeated(300); // 18.75 MiB
        const QString path = Pack("xz", "memory.raw.xz", {{"memory.raw", big}});
        QVERIFY(!path.isEmpty());
        const ArchiveSource source = ArchiveSource::File(Std(path), "memory.raw.xz");
        QCOMPARE(ListArchive(source).members, (Members{{"memory.raw", big.size()}}));
        const ArchiveRead read = ReadArchiveMember(source, "memory.raw");
        QVERIFY2(read.ok(), read.error.c_str());
        QVERIFY(Bytes(read.bytes) == big);
        ArchiveLimits limits;
        limits.memberBytes = 16 << 20;
        QCOMPARE(QString::fromStdString(ReadArchiveMember(source, "memory.raw", limits).error),
                 QStringLiteral("memory.raw in memory.raw.xz is larger than 16 MiB and cannot be opened"));
    }

    // gzip files may hold several streams one after another: each is checked by its own trailer.
    void gzipOfSeveralStreams()
    {
        const QString one = Pack("gz", "a.gz", {{"a", "first part "}});
        const QString two = Pack("gz", "b.gz", {{"b", "second part"}});
        QVERIFY(!one.isEmpty() && !two.isEmpty());
        // Joining the two files end to end makes a valid gzip file. A reader that stopped at the
        // first trailer would return only "first part ".
        QVERIFY(Write("both.txt.gz", MemoryFixtures::ReadFile(one) + MemoryFixtures::ReadFile(two)));
        const ArchiveRead read = ReadArchiveMember(ArchiveSource::File(Std(Path("both.txt.gz"))), "both.txt");
        QVERIFY2(read.ok(), read.error.c_str());
        QCOMPARE(Bytes(read.bytes), QByteArray("first part second part"));
    }

    void streamMemberName_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("member");
        QTest::newRow("gz") << "game.sna.gz" << "game.sna";
        QTest::newRow("bz2, capitals") << "GAME.TZX.BZ2" << "GAME.TZX";
        QTest::newRow("xz in a folder") << "/games/a b/game.z80.xz" << "game.z80";
        // A backslash counts as a folder separator on every platform, so a Windows path gives the
        // bare file name on Linux too.
        QTest::newRow("backslash folder") << "C:\\games\\game.tap.bz2" << "game.tap";
        QTest::newRow("zst") << "game.szx.zst" << "game.szx";
        QTest::newRow("zstd") << "game.szx.zstd" << "game.szx";
        QTest::newRow("no suffix") << "game" << "game";
        QTest::newRow("other suffix") << "game.dat" << "game.dat";
        // Taking the suffix off would leave an empty name, so the name is kept whole.
        QTest::newRow("suffix alone") << ".gz" << ".gz";
    }
    void streamMemberName()
    {
        QFETCH(QString, archive);
        QFETCH(QString, member);
        QCOMPARE(QString::fromStdString(StreamMemberName(Std(archive))), member);
    }

    void limitText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // 0x7FFFFFFF is 2147483647, one byte short of 2 GiB, and is still shown as "2 GiB" and not
        // as a long count of bytes.
        QTest::newRow("largest file") << qint64(0x7FFFFFFF) << "2 GiB";
        QTest::newRow("2 GiB") << (qint64(2) << 30) << "2 GiB";
        QTest::newRow("16 MiB") << qint64(16 << 20) << "16 MiB";
        // 1000 bytes is no whole number of larger units, so the text gives the exact count.
        QTest::newRow("bytes") << qint64(1000) << "1000 bytes";
    }
    void limitText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(LimitText(bytes)), text);
    }
};

// Sets up a QCoreApplication without a GUI, so these tests run where there is no display.
QTEST_GUILESS_MAIN(tst_archivereader)
#include "tst_archivereader.moc"
