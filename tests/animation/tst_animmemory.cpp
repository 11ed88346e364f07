// SPDX-License-Identifier: GPL-3.0-or-later
// Animations made from a memory-image window: the frames are the memory's, in the player, the
// GIF export and vyrograph-export frames, also after the .ANM is saved and opened again; an
// animation of a file's own bytes plays those bytes as it always did.
#include "AnimTestUtil.h"
#include "ExportProgram.h"
#include "MemoryFixtures.h"
#include "TestEnv.h"

#include "animation/AnimationFile.h"
#include "animation/SetupValidation.h"
#include "animation/ui/AnimationCommands.h"
#include "animation/ui/frmAnimSetup.h"
#include "animation/ui/frmAnimation.h"
#include "app/ConfigRecord.h"
#include "app/ExtraSettings.h"
#include "app/Program.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using namespace MemoryFixtures;

namespace {

// A snapshot or tape of random contents in the sandbox, and the memory it opens as.
struct Source {
    // Empty when the conversion to .z80 failed; tests that use that kind check for it first.
    QString path;
    QByteArray memory;
};

// Any kind other than "tap", "128K sna" and "48K sna" gives a .z80. The fixed arguments to the
// random generators keep the contents the same from run to run.
Source MakeSource(const TestEnv &env, const QString &kind)
{
    Source s;
    if (kind == "tap") {
        // A tape header is 17 bytes: the type, ten characters of name padded with spaces, then six
        // bytes left at zero here. The replacement is as long as what it replaces, so the size
        // stays 17.
        QByteArray header(17, '\0');
        header[0] = 3; // a CODE header
        header.replace(1, 10, "sprites   ");
        const QByteArray data = RandomBytes(6912, 7);
        s.path = env.writeFile("Game.tap", TapBlock(0, header) + TapBlock(char(0xff), data));
        // The memory of a tape is the contents of its blocks end to end, without the flag values
        // given to TapBlock: 17 + 6912 = 6929 bytes.
        s.memory = header + data;
        return s;
    }
    if (kind == "128K sna") {
        const QList<QByteArray> banks = RandomBanks(40);
        s.path = env.writeFile("Big.sna", Sna128(banks, 6));
        // First comes the 64K the processor sees: 16K of zeros in place of the ROM, then banks 5,
        // 2 and the paged-in 6. All the banks follow in order, so bank n starts at 65536 + n *
        // 16384, and banks 2, 5 and 6 appear twice.
        s.memory = QByteArray(16384, '\0') + banks[5] + banks[2] + banks[6];
        for (const QByteArray &b : banks)
            s.memory += b;
        return s;
    }
    const QByteArray ram = RandomBytes(49152, 3);
    // The 16K of zeros stands where the ROM would be, so an offset into the memory equals the
    // machine address: the RAM starts at 16384.
    s.memory = QByteArray(16384, '\0') + ram;
    const QString sna = env.writeFile("Game.sna", Sna48(ram));
    if (kind == "48K sna") {
        s.path = sna;
    } else {
        s.path = env.path("Game.z80");
        // The .z80 is made from the .sna by the snapconv program, so both hold the same RAM and
        // share one expected memory. The .sna is then removed, leaving just the .z80 to open.
        if (!Run(QStringLiteral("snapconv"), {sna, s.path}))
            s.path.clear();
        QFile::remove(sna);
    }
    return s;
}

// Returns at once; the dialog is answered later, when the caller opens it. That is why edit is
// captured by copy. Call it before the action that opens the dialog, since that action blocks
// until the dialog closes.
void confirmSetup(std::function<void(frmAnimSetup *)> edit = {})
{
    WhenModal([edit](QWidget *w) {
        auto *dialog = qobject_cast<frmAnimSetup *>(w);
        QVERIFY(dialog);
        if (edit)
            edit(dialog);
        dialog->cmdSetup(0)->click();
        if (dialog->isVisible()) // a fault was shown: give up
            dialog->cmdSetup(1)->click();
    });
}

// One colour all over: what the frames of the flat bytes were.
bool Blank(const QImage &image)
{
    // Each pixel is compared with the top left one. An image without pixels counts as blank.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

// A file that can't be opened gives the same empty result as an empty file, so a caller comparing
// two results should first check that one has contents.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class tst_animmemory : public QObject {
    Q_OBJECT

    TestEnv *m_env = nullptr;
    frmMain *m_frame = nullptr;

    // Gives nullptr when the window that ends up active is not a snapshot, for example after a
    // failed open.
    frmSnapshot *openMemoryImage(const QString &path)
    {
        m_env->prompts.files.enqueue(path);
        m_frame->Action(Command::OpenMemoryImage)->trigger();
        return qobject_cast<frmSnapshot *>(m_frame->ActiveDocument());
    }
    // Gives nullptr when another kind of window is active, as when setup was refused and the
    // snapshot stayed in front.
    frmAnimation *activeAnimation() const { return qobject_cast<frmAnimation *>(m_frame->ActiveDocument()); }

    // Snapshot > Animate... on w showing 4 columns of 16 x 8 Graphics at offset.
    frmAnimation *animate(frmSnapshot *w, int offset)
    {
        w->SetMode(0, 0);
        {
            // The inner scope ends the batch, and with it the four changes, before the Animate
            // command reads the document.
            SnapshotDocument::Batch batch(w->Document());
            w->Document().SetWidth(16);
            w->Document().SetLines(8);
            w->Document().SetColumns(4);
            w->Document().SetOffset(offset);
        }
        confirmSetup();
        m_frame->Action(Command::Animate)->trigger();
        return activeAnimation();
    }

    // The same animation of a flat file that holds the memory: what the frames must show.
    frmAnimation *reference(const AnimationSettings &of, const QByteArray &memory)
    {
        // Only the file, its length and the memory flag differ from the animation under test.
        // Offset, size and step stay, because a byte's position in the flat file is its position
        // in the memory.
        AnimationSettings s = of;
        s.SnapshotFile = m_env->writeFile("memory.raw", memory);
        s.SnapshotLength = int32_t(memory.size());
        s.MemoryImage = false;
        const QString anm = m_env->path("reference.anm");
        // Written directly rather than saved from a window; with the flag off and the length equal
        // to the file's size, it opens as an animation of plain bytes. The result is nullptr if
        // opening fails.
        WriteAnimationFile(anm, s);
        frmAnimation *w = OpenAnimation(m_frame, anm);
        if (w)
            w->SetZoom(of.Zoom);
        return w;
    }

    // Starts at whichever frame is showing and steps once for each frame. The copy() gives each
    // list entry its own pixels, so stepping on can't change an image already taken.
    static QList<QImage> frames(frmAnimation *w)
    {
        QList<QImage> images;
        for (int k = 0; k < w->Settings().Frames; ++k) {
            images << w->FrameImage().copy();
            w->NextFrame();
        }
        return images;
    }

    // ExportGif acts on the active document, so w is brought forward first; with two animations
    // open, the wrong one could be exported otherwise. The result is empty if no file was written.
    QByteArray exportGif(frmAnimation *w, const QString &name)
    {
        w->subWindow()->setFocus();
        m_frame->mdiArea()->setActiveSubWindow(w->subWindow());
        m_env->prompts.files.enqueue(m_env->path(name));
        m_frame->Action(Command::ExportGif)->trigger();
        return ReadAll(m_env->path(name));
    }

    // Deletes the windows outright instead of closing them, so they are gone on return and nothing
    // waits for the event loop. Pointers to animations are invalid afterwards, while snapshot
    // windows stay open. subWindowList() returns its own list, so deleting inside the loop is
    // fine.
    void closeAnimations()
    {
        for (QMdiSubWindow *sub : m_frame->mdiArea()->subWindowList())
            if (qobject_cast<frmAnimation *>(sub->widget()))
                delete sub;
    }

private slots:
    // Qt Test runs this before each test function and each data row, so every row gets a fresh
    // program and folder. The two globals outlive m_env and are reset by hand.
    void init()
    {
        SharedAnimSettings = AnimationSettings();
        AnimSettingsChanged = false;
        m_env = new TestEnv;
        m_frame = m_env->startProgram();
        m_frame->show();
    }
    // Runs after a failed test too. The windows go first, while the environment they were opened
    // in still exists.
    void cleanup()
    {
        for (QMdiSubWindow *sub : m_frame->mdiArea()->subWindowList())
            delete sub;
        delete m_env;
        m_env = nullptr;
    }

    void playsTheMemory_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("offset");
        // Each offset falls in random bytes, not in the zeros, so the frames can't be blank. This
        // one is 100 bytes into the RAM.
        QTest::newRow("48K .sna, screen") << "48K sna" << 16384 + 100;
        QTest::newRow("48K .z80, above the screen") << "48K z80" << 40000;
        // Bank 7 is not among the banks in the first 64K, so its bytes are found only in the part
        // after 65536: 65536 + 114688 + 40 = 180264.
        QTest::newRow("128K .sna, bank 7") << "128K sna" << 65536 + 7 * 16384 + 40;
        // Skips the 17-byte header and the first 64 bytes of the data block.
        QTest::newRow(".tap, the data block") << "tap" << 17 + 64;
    }
    void playsTheMemory()
    {
        QFETCH(QString, kind);
        QFETCH(int, offset);
        const Source src = MakeSource(*m_env, kind);
        QVERIFY(!src.path.isEmpty());
        frmSnapshot *snap = openMemoryImage(src.path);
        QVERIFY(snap && snap->Document().Image());
        frmAnimation *w = animate(snap, offset);
        QVERIFY(w);
        QVERIFY(w->Settings().MemoryImage);
        QCOMPARE(w->Settings().SnapshotLength, int32_t(src.memory.size()));
        QCOMPARE(w->Settings().Offset, offset);
        QCOMPARE(w->SnapshotBytes(), src.memory);

        // The reference goes through the same player and exporter as w, so any difference between
        // them comes from the bytes they read.
        frmAnimation *ref = reference(w->Settings(), src.memory);
        QVERIFY(ref);
        const QList<QImage> expected = frames(ref);
        // Guards the comparison below: if both animations showed just zeros, their frames would
        // match and prove nothing.
        for (const QImage &frame : expected)
            QVERIFY(!Blank(frame));
        QCOMPARE(frames(w), expected);
        const QByteArray gif = exportGif(ref, "reference.gif");
        QVERIFY(!gif.isEmpty());
        QCOMPARE(exportGif(w, "walk.gif"), gif);

        // Saved: the record keeps its 759 bytes; opened again, it plays the memory.
        m_frame->mdiArea()->setActiveSubWindow(w->subWindow());
        const QString anm = m_env->path("walk.anm");
        m_env->prompts.files.enqueue(anm);
        m_frame->Action(Command::SaveAnimationAs)->trigger();
        // The record has no room for the memory flag, so its size must not change; the flag is
        // kept outside the .ANM, as a note that IsMemoryAnimation looks up.
        QCOMPARE(QFileInfo(anm).size(), qint64(AnimationSettings::Size));
        AnimationSettings stored;
        QVERIFY(stored.Decode(ReadAll(anm)));
        QCOMPARE(stored.SnapshotLength, int32_t(src.memory.size()));
        QVERIFY(IsMemoryAnimation(anm));
        // Closed so that what follows can come only from the saved file and its note.
        closeAnimations();

        frmAnimation *again = OpenAnimation(m_frame, anm);
        QVERIFY(again);
        QVERIFY(again->Settings().MemoryImage);
        QCOMPARE(again->SnapshotBytes(), src.memory);
        QCOMPARE(frames(again), expected);
        QCOMPARE(exportGif(again, "again.gif"), gif);

        // vyrograph-export takes the note from the Vyrograph.ini beside its --config.
        const QString cfg = m_env->writeFile("VYR.CFG", g_Config.Encode());
        const auto r = ExportProgram::Export({"frames", anm, "--format", "gif", "--config", cfg, "-o",
                                              m_env->path("cli.gif")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(ReadAll(m_env->path("cli.gif")), gif);
    }

    // Save as under another name keeps the note; a flat animation saved over the name drops it.
    void theNoteFollowsTheFile()
    {
        const Source src = MakeSource(*m_env, "48K sna");
        frmAnimation *w = animate(openMemoryImage(src.path), 16384);
        QVERIFY(w);
        QVERIFY(w->SaveAnimation(m_env->path("first.anm")));
        QVERIFY(w->SaveAnimation(m_env->path("second.anm")));
        QVERIFY(IsMemoryAnimation(m_env->path("first.anm")));
        QVERIFY(IsMemoryAnimation(m_env->path("second.anm")));
        // Any spelling of the same file.
        QVERIFY(IsMemoryAnimation(m_env->dir() + "/./second.anm"));
        QVERIFY(QFile::link(m_env->path("second.anm"), m_env->path("link.anm")));
        QVERIFY(IsMemoryAnimation(m_env->path("link.anm")));
        closeAnimations();

        // The same .sna is now launched as a plain file, so its bytes, header included, are what
        // is shown.
        auto *flat = new frmSnapshot(m_frame);
        QVERIFY(flat->Launch(src.path, "game.sna"));
        // A 48K .sna is 49179 bytes, 27 of header before 49152 of RAM, so offset 27 is the first
        // byte of RAM.
        frmAnimation *f = animate(flat, 27);
        QVERIFY(f);
        QVERIFY(!f->Settings().MemoryImage);
        QCOMPARE(f->Settings().SnapshotLength, int32_t(QFileInfo(src.path).size()));
        QVERIFY(f->SaveAnimation(m_env->path("second.anm")));
        QVERIFY(!IsMemoryAnimation(m_env->path("second.anm")));
        // Dropping the note of one file must leave the other's alone.
        QVERIFY(IsMemoryAnimation(m_env->path("first.anm")));
        closeAnimations();
        frmAnimation *reopened = OpenAnimation(m_frame, m_env->path("second.anm"));
        QVERIFY(reopened);
        QVERIFY(!reopened->Settings().MemoryImage);
        QCOMPARE(reopened->SnapshotBytes(), ReadAll(src.path));

        // An entry whose file is gone goes at the next save.
        QVERIFY(QFile::remove(m_env->path("first.anm")));
        // Saving under a third name rewrites the notes, which is when the entry of the removed
        // file is dropped.
        QVERIFY(reopened->SaveAnimation(m_env->path("third.anm")));
        const QString ini = ReadAll(m_env->path("Vyrograph.ini"));
        QVERIFY2(!ini.contains("first.anm"), qPrintable(ini));
    }

    // An .ANM made before, of a .sna's own bytes, plays those bytes: the .sna decodes, but the
    // record holds the file's length.
    void anAnimationOfTheFileBytesStaysOne()
    {
        const Source src = MakeSource(*m_env, "48K sna");
        AnimationSettings s = SmallAnimation(src.path, int(QFileInfo(src.path).size()));
        // 6144 bytes into the RAM, counted from the start of the file: 6171. In the memory image
        // the same byte is at 16384 + 6144 = 22528, so mixing up the two would show other bytes.
        s.Offset = 27 + 6144;
        const QString anm = m_env->path("old.anm");
        QVERIFY(WriteAnimationFile(anm, s));
        frmAnimation *w = OpenAnimation(m_frame, anm);
        QVERIFY(w);
        QVERIFY(!w->Settings().MemoryImage);
        QCOMPARE(w->SnapshotBytes(), ReadAll(src.path));
        // The window was opened from a file, so Save has a name already and no answer is queued.
        QVERIFY(w->Save() == SaveOutcome::Saved);
        QCOMPARE(ReadAll(anm).size(), AnimationSettings::Size);
        QVERIFY(!IsMemoryAnimation(anm));
    }

    // Moved or copied without its Vyrograph.ini entry, an animation of a memory image still
    // plays the memory: the length it stores is the memory's, not the file's.
    void movedWithoutItsNote()
    {
        const Source src = MakeSource(*m_env, "48K z80");
        QVERIFY(!src.path.isEmpty());
        frmAnimation *w = animate(openMemoryImage(src.path), 16384);
        QVERIFY(w);
        QVERIFY(w->SaveAnimation(m_env->path("walk.anm")));
        closeAnimations();
        QVERIFY(QDir(m_env->dir()).mkdir("elsewhere"));
        const QString moved = m_env->path("elsewhere/renamed.anm");
        QVERIFY(QFile::rename(m_env->path("walk.anm"), moved));
        // Confirms that the note stayed with the old path, so the reopening below has just the
        // stored length to go by: 65536, the size of the memory.
        QVERIFY(!IsMemoryAnimation(moved));
        frmAnimation *again = OpenAnimation(m_frame, moved);
        QVERIFY(again);
        QVERIFY(again->Settings().MemoryImage);
        QCOMPARE(again->SnapshotBytes(), src.memory);
    }

    // The setup dialog checks the offset against the memory's length.
    void setupMeasuresTheMemory_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("memory");
        QTest::addColumn<qint64>("length");
        // The memory is 16384 + 49152 = 65536 bytes, the file 27 + 49152 = 49179, and the 128K
        // memory 65536 + 8 * 16384 = 196608.
        QTest::newRow("48K as memory") << "48K sna" << true << qint64(65536);
        QTest::newRow("48K as bytes") << "48K sna" << false << qint64(49179);
        QTest::newRow("128K as memory") << "128K sna" << true << qint64(196608);
        QTest::newRow("tape as memory") << "tap" << true << qint64(17 + 6912);
    }
    void setupMeasuresTheMemory()
    {
        QFETCH(QString, kind);
        QFETCH(bool, memory);
        QFETCH(qint64, length);
        const Source src = MakeSource(*m_env, kind);
        // The last byte is the highest offset accepted. Only the start is checked: frames from
        // there would run past the end, and the input still passes.
        SetupInput in{src.path, QString::number(length - 1), "16", "8", "4", "16", "100", 1, memory};
        qint64 measured = 0;
        // Passed in as the request and read back as the outcome; for these files it must come back
        // unchanged.
        bool asMemory = memory;
        QVERIFY(!CheckSetupInput(in, &measured, &asMemory));
        QCOMPARE(measured, length);
        QCOMPARE(asMemory, memory);
        // One further is the first offset refused, and the message names the highest valid one,
        // 65535 for the 48K memory. The two result pointers can be left out.
        in.Offset = QString::number(length);
        const auto fault = CheckSetupInput(in);
        QVERIFY(fault);
        QCOMPARE(fault->Message,
                 QString("Address must be between 0 and length of specified file -1 (%1)").arg(length - 1));
    }

    // Setup on a memory animation naming another snapshot: its memory; naming a file that is
    // no memory image: the file's bytes.
    void setupNamesAnotherSnapshot()
    {
        const Source src = MakeSource(*m_env, "48K sna");
        frmAnimation *w = animate(openMemoryImage(src.path), 16384);
        QVERIFY(w);
        const Source other = MakeSource(*m_env, "128K sna");
        confirmSetup([&](frmAnimSetup *d) {
            d->txtAnimSetup(0)->setText(other.path);
            // The start of bank 7, 65536 + 7 * 16384. It lies beyond the 65536 bytes of the first
            // snapshot, so setup accepts it only if it measures the newly named one.
            d->txtAnimSetup(2)->setText("180224");
        });
        // Opens the setup dialog and returns once it is closed, so the answer must be armed before
        // the click.
        w->cmdControl_Click(4);
        QCOMPARE(FindSnapshotFile(w->Settings().SnapshotFile), other.path);
        QVERIFY(w->Settings().MemoryImage);
        QCOMPARE(w->Settings().SnapshotLength, int32_t(other.memory.size()));
        QCOMPARE(w->Settings().Offset, 180224);
        QCOMPARE(w->SnapshotBytes(), other.memory);

        const QByteArray plain = CountingBytes(3000);
        const QString bin = m_env->writeFile("plain.bin", plain);
        confirmSetup([&](frmAnimSetup *d) {
            d->txtAnimSetup(0)->setText(bin);
            // The old offset of 180224 would be refused for a file of 3000 bytes.
            d->txtAnimSetup(2)->setText("0");
        });
        w->cmdControl_Click(4);
        QCOMPARE(FindSnapshotFile(w->Settings().SnapshotFile), bin);
        QVERIFY(!w->Settings().MemoryImage);
        QCOMPARE(w->Settings().SnapshotLength, int32_t(plain.size()));
        QCOMPARE(w->SnapshotBytes(), plain);

        // A flat animation stays one, whatever file it is given.
        confirmSetup([&](frmAnimSetup *d) { d->txtAnimSetup(0)->setText(src.path); });
        w->cmdControl_Click(4);
        // The animation became flat in the step before, and naming a decodable .sna doesn't turn
        // it back: the flag can be lost through setup but is not gained there.
        QVERIFY(!w->Settings().MemoryImage);
        QCOMPARE(w->SnapshotBytes(), ReadAll(src.path));
    }
};

QTEST_MAIN(tst_animmemory)
#include "tst_animmemory.moc"
