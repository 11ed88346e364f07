// SPDX-License-Identifier: GPL-3.0-or-later
// A member of an archive as a document's source: the same bytes (or decoded memory) as the
// plain file, in every format; the names a window shows and the refusal of Save in place; and
// every refusal with its words, the document left as it was.
#include "../archive/ArchiveFixtures.h"
#include "ArchivePacking.h"
#include "MemoryFixtures.h"

#include "app/ConfigRecord.h"
#include "snapshot/ArchiveMembers.h"
#include "snapshot/MemoryImage.h"
#include "snapshot/SnapshotDocument.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using ArchivePacking::Files;
using MemoryFixtures::RandomBytes;

namespace {

// A snapshot with room to compress: some random memory, the rest zeros.
QByteArray Snapshot(quint32 seed)
{
    // 12288 random bytes and 36864 zeros make the 49152 bytes of a 48K machine's memory.
    return MemoryFixtures::Sna48(RandomBytes(12288, seed) + QByteArray(36864, '\0'));
}

} // namespace

// The tests share one temporary folder for the whole run, so each test function uses archive names
// of its own. The format is appended to a name where a test runs once per format.
class tst_archivedocument : public QObject {
    Q_OBJECT

    ArchivePacking::Folder m_dir;

    QString Path(const QString &name) const { return m_dir.path(name); }
    QString Pack(const QString &format, const QString &name, const Files &files) { return m_dir.pack(format, name, files); }

    // A .z80 of a 48K snapshot, and the memory it decodes to.
    QByteArray Z80(QByteArray *memory)
    {
        // The snapshot holds only the 48K of RAM, but the decoded image covers the full 64K
        // address space: 16384 zero bytes where the ROM would be, then the RAM. An empty return
        // value means the .z80 could not be made, which callers check before going on.
        const QByteArray ram = RandomBytes(49152, 77);
        *memory = QByteArray(16384, '\0') + ram;
        return m_dir.z80(ram, MemoryFixtures::SnaHeader());
    }

private slots:
    // Everything below writes into the folder, so a failure to create it stops the run here
    // instead of showing up as odd errors later.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void memberHasThePlainFilesBytes_data()
    {
        QTest::addColumn<QString>("format");
        for (const QString &f : ArchivePacking::Formats())
            QTest::newRow(qPrintable(f)) << f;
    }
    void memberHasThePlainFilesBytes()
    {
        QFETCH(QString, format);
        const QByteArray bytes = Snapshot(1);
        // A stream format such as gz compresses a single file and has no folders, so its member is
        // expected under the archive's name without the last suffix. The other formats get a
        // second file and a folder, which shows that the member is found by its full path and not
        // by its position.
        const bool stream = ArchivePacking::IsStream(format);
        const QString member = stream ? "game.sna" : "games/game.sna";
        const Files files = stream ? Files{{member, bytes}} : Files{{"readme.txt", "a game"}, {member, bytes}};
        const QString archive = Pack(format, "game.sna." + format, files);
        QVERIFY(!archive.isEmpty());
        const QString title = QFileInfo(archive).fileName();

        SnapshotDocument doc;
        // The arguments are the archive's path, the name to show for it, the member's path inside
        // it, and whether to decode the member as a memory image. With false the buffer must hold
        // the raw .sna, header included.
        const SnapshotDocument::LoadResult r = doc.LoadArchiveMember(archive, title, member, false, ConfigRecord());
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(doc.Buffer(), bytes);
        QVERIFY(doc.IsArchiveMember());
        QCOMPARE(doc.ArchivePath(), archive);
        QCOMPARE(doc.MemberName(), member);
        // The real path is the archive's, since the member has none on disk. The short name is the
        // archive's path in lower case, cut to 100 characters, while the title is the member's
        // name without its folder.
        QCOMPARE(doc.GetRealPath(), archive);
        QCOMPARE(doc.GetFilename(), archive.toLower().left(100));
        QCOMPARE(doc.GetFileTitle(), QString("game.sna"));
        QCOMPARE(doc.Caption(), title.toLower() + ": " + member);
        // Only a member decoded as memory has an image; raw bytes leave it null.
        QVERIFY(doc.Image() == nullptr);
    }

    void memberDecodedAsMemoryImage_data()
    {
        QTest::addColumn<QString>("format");
        for (const QString &f : QStringList{"zip", "7z", "tar.xz", "gz", "bz2"})
            QTest::newRow(qPrintable(f)) << f;
    }
    void memberDecodedAsMemoryImage()
    {
        QFETCH(QString, format);
        QByteArray memory;
        const QByteArray z80 = Z80(&memory);
        QVERIFY(!z80.isEmpty());
        // The member's name says its type; the archive's would not.
        const QString archive = Pack(format, "Game.z80." + format, {{"Game.z80", z80}});
        QVERIFY(!archive.isEmpty());
        SnapshotDocument doc;
        const SnapshotDocument::LoadResult r =
            doc.LoadArchiveMember(archive, QFileInfo(archive).fileName(), "Game.z80", true, ConfigRecord());
        QVERIFY2(r.ok, qPrintable(r.message));
        // The buffer now holds the 65536 decoded bytes instead of the .z80 file, and the caption
        // gains the kind of memory. Both names in it are shown in lower case although the files
        // are called Game.
        QVERIFY(doc.Image());
        QCOMPARE(doc.Buffer(), memory);
        QCOMPARE(doc.Caption(), "game.z80." + format + ": game.z80 (48K memory)");
    }

    // Open memory image on a compressed snapshot unpacks it through the archive reader.
    void compressedMemoryImageOpensItsMember_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("gz") << "gz";
        QTest::newRow("xz") << "xz";
        QTest::newRow("zip of one file") << "zip";
    }
    void compressedMemoryImageOpensItsMember()
    {
        QFETCH(QString, format);
        QByteArray memory;
        const QByteArray z80 = Z80(&memory);
        const QString archive = Pack(format, "jet.z80." + format, {{"jet.z80", z80}});
        QVERIFY(!archive.isEmpty());
        SnapshotDocument doc;
        // No member is named here: the document has to find the single file in the archive by
        // itself, and afterwards must report it just as if LoadArchiveMember had been called.
        const SnapshotDocument::LoadResult r = doc.LoadMemoryImage(archive, QFileInfo(archive).fileName(), ConfigRecord());
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(doc.Buffer(), memory);
        QVERIFY(doc.IsArchiveMember());
        QCOMPARE(doc.MemberName(), QString("jet.z80"));
    }

    // A member cannot go back into its archive: the words Save shows, the name Save As
    // proposes, and a write to the archive refused; after Save As it is a file of its own.
    void memberIsReadOnlyInPlace()
    {
        // The docs/ entry is a bare folder without bytes. Mixed case in the names shows where they
        // are lowered for display and where they must be kept.
        const QString archive = Pack("zip", "Jet Set.ZIP", {{"docs/", {}}, {"docs/Jet Set.SNA", Snapshot(2)}});
        QVERIFY(!archive.isEmpty());
        SnapshotDocument doc;
        QVERIFY(doc.LoadArchiveMember(archive, "Jet Set.ZIP", "docs/Jet Set.SNA", false, ConfigRecord()).ok);
        QCOMPARE(doc.SaveInPlaceRefusal(),
                 QString("docs/jet set.sna is inside the archive jet set.zip; use Save as to write it as a file of its own."));
        // The proposal drops the member's folder, keeps its capitals and places it next to the
        // archive.
        QCOMPARE(doc.SaveAsProposal(), Path("Jet Set.SNA"));
        QString error;
        // The refusal is tied to the target path: writing to the archive yields no bytes and the
        // same words as Save, while the next check gets the full buffer for any other name.
        QVERIFY(doc.FileBytesFor(doc.Buffer(), archive, &error).isEmpty());
        QCOMPARE(error, doc.SaveInPlaceRefusal());
        QCOMPARE(doc.FileBytesFor(doc.Buffer(), Path("other.sna"), &error), doc.Buffer());

        // Giving the document a new name is what ends its tie to the archive; no file is written
        // here.
        doc.SetNames(Path("other.sna"), "other.sna");
        QVERIFY(!doc.IsArchiveMember());
        QCOMPARE(doc.SaveInPlaceRefusal(), QString());
        QCOMPARE(doc.ArchivePath(), QString());
        QCOMPARE(doc.Caption(), QString("other.sna"));
    }

    // A pipe is not opened to look for an archive in it: that would wait for a writer.
    void pipeIsNoMemoryImage()
    {
        const QString pipe = Path("pipe.z80");
        // The C call takes bytes, so the path goes through Qt's file name encoding first.
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0644) == 0);
        SnapshotDocument doc;
        const SnapshotDocument::LoadResult r = doc.LoadMemoryImage(pipe, "pipe.z80", ConfigRecord());
        QVERIFY(!r.ok);
        QCOMPARE(r.message, pipe + " is not an ordinary file.");
    }

    void wordsOfTheArchives()
    {
        QCOMPARE(ChooseMemberTitle("Game.ZIP"), QString("Choose a file from game.zip"));
        QCOMPARE(ArchiveMemberCaption("game.zip", "Game.z80"), QString("game.zip: game.z80"));
        ArchiveContents c;
        c.archive = true;
        c.members = {{"readme.txt", 5}, {"b.tap", 10}, {"a.z80", 20}, {"pic.scr", 6912}};
        // The result lists member indexes: a.z80 (2) and b.tap (1) come first, then readme.txt (0)
        // and pic.scr (3), which keep their order in the archive. The default is still b.tap, the
        // earlier of the two in the archive itself.
        QCOMPARE(MemberChoiceOrder(c), (QList<int>{2, 1, 0, 3}));
        QCOMPARE(DefaultMemberOf(c), std::optional<int>(1));
    }

    // Each refusal says why, and the document keeps what it held.
    void refusalsLeaveTheDocumentAsItWas_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("memory");
        QTest::addColumn<QString>("message");

        // The files are made once, before the rows that name them. If one cannot be made, QVERIFY
        // leaves this function and the remaining rows are not added.
        const QByteArray sna = Snapshot(3);
        QVERIFY(!Pack("zip", "set.zip", {{"game.sna", sna}, {"empty.sna", {}}, {"notes.txt", "hello"}}).isEmpty());
        QVERIFY(MemoryFixtures::WriteFile(Path("nothing.zip"), {}));
        QVERIFY(QDir().mkpath(Path("folder.zip")));
        // A zip keeps the list of its members at the end, so the first half alone has lost it.
        QByteArray cut = MemoryFixtures::ReadFile(Path("set.zip"));
        cut.truncate(cut.size() / 2);
        QVERIFY(MemoryFixtures::WriteFile(Path("cut.zip"), cut));
        QVERIFY(!Pack("encrypted zip", "locked.zip", {{"game.sna", sna}}).isEmpty());
        using namespace ArchiveFixtures;
        // The archive is built by hand from a deflate stream of zeros, so a small file on disk
        // declares and unpacks to more than the 2 GiB limit.
        const QByteArray bomb = Zip({{"bomb.z80", {}, ZeroDeflate(BombCopies), quint64(ZeroDeflateLength(BombCopies)), 0, false}});
        QVERIFY(MemoryFixtures::WriteFile(Path("bomb.zip"), bomb));
        // One byte over the limit for memory images, to test the boundary itself.
        QVERIFY(!Pack("zip", "big.zip", {{"big.sna", QByteArray(MemoryImage::MaxFileSize + 1, '\0')}}).isEmpty());

        QVERIFY(::mkfifo(QFile::encodeName(Path("pipe.zip")).constData(), 0644) == 0);
        // The only row whose file is never created. It is also the only one that must set
        // notFound, and its message names no path.
        QTest::newRow("no archive") << "gone.zip" << "game.sna" << false << "File not found!";
        QTest::newRow("a pipe") << "pipe.zip" << "game.sna" << false << Path("pipe.zip") + " is not an ordinary file.";
        QTest::newRow("a folder") << "folder.zip" << "game.sna" << false << Path("folder.zip") + " is a folder, not a file.";
        QTest::newRow("an empty file") << "nothing.zip" << "game.sna" << false
                                       << Path("nothing.zip") + " is empty: it has no bytes to show.";
        QTest::newRow("no such member") << "set.zip" << "other.sna" << false << Path("set.zip") + " holds no file other.sna.";
        QTest::newRow("an empty member") << "set.zip" << "empty.sna" << false
                                         << "empty.sna in " + Path("set.zip") + " is empty: it has no bytes to show.";
        QTest::newRow("text as a memory image")
            << "set.zip" << "notes.txt" << true
            << "notes.txt in " + Path("set.zip") + " cannot be opened as a memory image: it is not a snapshot or tape of a known format.";
        // The 16 MiB limit belongs to memory images, so this row asks for decoding; the bomb below
        // is opened as plain bytes and meets the larger limit.
        QTest::newRow("a memory image too large") << "big.zip" << "big.sna" << true
                                                  << "big.sna in " + Path("big.zip") + " is larger than 16 MiB and cannot be opened.";
        QTest::newRow("a bomb") << "bomb.zip" << "bomb.z80" << false
                                << "bomb.z80 in " + Path("bomb.zip") + " is larger than 2 GiB and cannot be opened.";
        // A message ending in a colon and a space is only the beginning of the expected text,
        // because the reason that follows is not fixed by this table.
        QTest::newRow("cut short") << "cut.zip" << "game.sna" << false << Path("cut.zip") + " cannot be read as an archive: ";
        QTest::newRow("encrypted") << "locked.zip" << "game.sna" << false
                                   << "game.sna in " + Path("locked.zip") + " is encrypted and cannot be opened: ";
    }
    void refusalsLeaveTheDocumentAsItWas()
    {
        QFETCH(QString, archive);
        QFETCH(QString, member);
        QFETCH(bool, memory);
        QFETCH(QString, message);
        const QByteArray before = RandomBytes(300, 9);
        QVERIFY(MemoryFixtures::WriteFile(Path("before.bin"), before));
        SnapshotDocument doc;
        // The document starts with a real file, so that the checks at the end can tell an
        // untouched document from one that was emptied by the failed load.
        QVERIFY(doc.Load(Path("before.bin"), "before.bin", ConfigRecord()).ok);
        const SnapshotDocument::LoadResult r = doc.LoadArchiveMember(Path(archive), archive, member, memory, ConfigRecord());
        QVERIFY(!r.ok);
        QCOMPARE(r.notFound, archive == "gone.zip");
        // For an open-ended message the start must match and the whole must still end as a
        // sentence, with a full stop.
        if (message.endsWith(": "))
            QVERIFY2(r.message.startsWith(message) && r.message.endsWith('.'), qPrintable(r.message));
        else
            QCOMPARE(r.message, message);
        QCOMPARE(doc.Buffer(), before);
        QVERIFY(!doc.IsArchiveMember());
        QCOMPARE(doc.GetFileTitle(), QString("before.bin"));
    }
};

// Creates a QCoreApplication but no GUI, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_archivedocument)
#include "tst_archivedocument.moc"
