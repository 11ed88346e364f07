// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestEnv.h"
#include "PngOptionsAnswer.h"

#include "app/RecentFiles.h"

#include "ExportProgram.h"

#include "BmpReading.h"
#include "FileFaults.h"
#include "app/Program.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"
#include "snapshot/RawExportOrder.h"
#include "snapshot/SnapshotSave.h"
#include "snapshot/ViewAddressing.h"
#include "snapshot/ui/frmSnapshot.h"
#include "editing/ui/frmClip.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <cstdio>
#include <cstring>

namespace {
// The filters are written out here in full, as pairs of label and patterns divided by bars, and
// compared with what the dialogs receive. A changed label or pattern in the program therefore has
// to be changed here too.
const QString SnapshotFilter =
    "Snapshot files (*.SNA,*.Z80,*.SLT,*.SP,*.TAP)|*.SNA;*.Z80;*.SLT;*.SP;*.TAP|All files (*.*)|*.*";
const QString BitmapFilter = "Bitmap Files (*.BMP)|*.BMP|PNG image (*.png)|*.png|All files (*.*)|*.*";
const QString RawFilter = "Raw files (*.RAW)|*.RAW|All files (*.*)|*.*";

// Opens a snapshot window on the path, or gives null when Launch refuses it. Callers check for
// null before using the window.
frmSnapshot *Open(const QString &path)
{
    // A child window counts as visible only when its parent is shown, and the progress bar checks
    // depend on isVisible.
    if (TestFrame() && !TestFrame()->isVisible())
        TestFrame()->show();
    auto *w = new frmSnapshot(TestFrame());
    const bool ok = w->Launch(path, FileTitleOf(path));
    // Objects handed to deleteLater normally wait for an event loop, which a test function does
    // not return to. This deletes them now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok ? w : nullptr;
}

// What the user sees of a window, to show that a failed or refused command left it alone.
struct WindowState {
    QString name, title, caption, panel;
    bool changed = false;
    QByteArray buffer;
    // Compares member by member, so a field added here takes part in every before and after check
    // at once.
    bool operator==(const WindowState &) const = default;
};
WindowState StateOf(frmSnapshot *w)
{
    return {w->GetFilename(), w->GetFileTitle(), w->windowTitle(), w->statusPanel(1)->text(), w->GetChanged(),
            w->Document().Buffer()};
}

// The main frame's Save command on this window.
bool Save(frmSnapshot *w)
{
    // Passes the window's own displayed name, as opposed to a newly chosen one. The tests below
    // rely on this reaching the real file although that name is in lower case.
    return w->SaveSnap(w->GetFilename(), FileTitleOf(w->GetFilename()));
}

// One of the window's exports: "bmp", "png", "raw", or "selection" of a net over its top left.
void Export(frmSnapshot *w, const QString &command)
{
    if (command == "bmp") {
        w->ExportViewToBMP();
    } else if (command == "png") {
        // The answer has to be arranged before the export that asks for the options.
        AcceptPngOptions(); // None, as it comes
        w->ExportViewToPng();
    } else if (command == "raw") {
        w->ExportViewToRaw();
    } else {
        UseTool(ToolId::Net);
        // Half coordinates lie inside a pixel and not on its border, so the drag runs clearly from
        // pixel (0, 0) to pixel (8, 2).
        w->picImage_MouseDown(1, 0, 0.5, 0.5);
        w->picImage_MouseMove(1, 0, 8.5, 2.5);
        w->picImage_MouseUp(1, 0, 8.5, 2.5);
        w->ExportSelectionToBMP();
    }
}

// Brings a window to a given view. The mode comes first because it decides whether the sizes
// apply, and ShowMem comes last so that the picture follows the values set directly in the
// document.
void SetView(frmSnapshot *w, int mode, int offset, int width, int lines, int columns)
{
    w->SetMode(int16_t(mode), 0);
    SnapshotDocument &d = w->Document();
    d.SetOffset(offset);
    // Mode 1 has a fixed size of 256 by 192, so the sizes passed for it are ignored.
    if (mode != 1) {
        d.SetWidth(int16_t(width));
        d.SetLines(int16_t(lines));
        d.SetColumns(int16_t(columns));
    }
    w->ShowMem();
}


QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b += char(v);
    return b;
}

// Hidden entries are included, so temporary files show up, and the order is by name so that two
// lists can be compared directly.
QStringList Entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Makes one write fault at target (which holds old when the fault leaves it there) and
// undoes what would outlive the test.
struct Fault {
    Fault(const QString &kind, const QString &target)
    {
        const QFileInfo info(target);
        if (kind == "missing folder") {
            // This takes the target and everything else in its folder away, so the target's old
            // bytes cannot be checked after this fault. A failed check in here leaves only the
            // constructor.
            QVERIFY(QDir(info.absolutePath()).removeRecursively());
        } else if (kind == "folder in the place") {
            QFile::remove(target);
            QVERIFY(QDir().mkdir(target));
        } else if (kind == "size limit") {
            // 1000 bytes is less than any of the saves and exports tested with this fault, so each
            // one fails part of the way.
            limit = std::make_unique<FileSizeLimit>(1000);
        }
    }
    // Owned by the Fault, so the limit ends when the Fault goes out of scope. It must not outlive
    // the command under test, as later writes would fail as well.
    std::unique_ptr<FileSizeLimit> limit;
};

// The reason expected at the end of the message. The last one is the system's own text for a file
// that grew beyond its limit.
QString ReasonOf(const QString &kind)
{
    if (kind == "missing folder")
        return "the folder does not exist";
    if (kind == "folder in the place")
        return "a folder of that name is in the way";
    return "File too large";
}

// Inside a user and mount namespace with a small tmpfs on dir: open a file there, edit it,
// fill the disk, then Save, Save As, and both exports must each fail with the "Save" message
// and leave the file and the window as they were. Prints each fault; the count is the exit code.
int FullDiskChild(const QString &dir)
{
    std::printf("inside\n");
    // Flushed at once, so the line is out even if the process ends badly later.
    std::fflush(stdout);
    int faults = 0;
    // Reports a fault and carries on, unlike QVERIFY: this code runs in a child process outside
    // any test function, and its result is the count.
    auto check = [&](bool ok, const QString &what) {
        if (!ok) {
            std::printf("FAIL: %s\n", qPrintable(what));
            ++faults;
        }
    };
    TestEnv env;
    env.startProgram();
    const QString target = dir + "/Full/Game.SNA";
    QDir().mkpath(dir + "/Full");
    const QByteArray old = CountingBytes(20000);
    {
        // The block closes the file, so all its bytes are on the disk before the window reads it.
        QFile f(target);
        check(f.open(QIODevice::WriteOnly) && f.write(old) == old.size(), "file written");
    }
    frmSnapshot *w = Open(target);
    check(w != nullptr, "window opened");
    if (!w)
        return faults + 1;
    SetView(w, 0, 0, 256, 192, 4);
    w->SetZoom(3);
    // Writes the opposite of the bit now there, so the document really changes. Byte 5 has bit 0
    // set, so it is cleared.
    w->Document().WriteBit(5, 0, !(old[5] & 1));
    const WindowState before = StateOf(w);
    {
        QFile filler(dir + "/filler");
        // Unbuffered, so each block goes straight to the disk and a full disk shows as a failed
        // write, which ends the loop. The filler file stays and keeps the space taken; it lies
        // outside the Full folder, whose entries are checked later.
        filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray block(4096, 'f');
        while (filler.write(block) > 0) {
        }
    }
    const QString other = dir + "/Full/Other.sna";
    const QString bmp = dir + "/Full/view.bmp";
    const QString raw = dir + "/Full/view.raw";
    for (const QString &step : {"save", "save as", "bmp", "raw"}) {
        // Cleared for each step, so that exactly one message can be demanded each time.
        env.prompts.clear();
        if (step == "save") {
            check(!Save(w), "save reports failure");
        } else if (step == "save as") {
            // The three commands that ask for a name each get one that does not exist yet, so no
            // overwrite question comes before the message.
            env.prompts.files.enqueue(other);
            w->SaveSnapAs();
        } else if (step == "bmp") {
            env.prompts.files.enqueue(bmp);
            w->ExportViewToBMP();
        } else {
            env.prompts.files.enqueue(raw);
            w->ExportViewToRaw();
        }
        const QString written = step == "save" ? target : step == "save as" ? other : step == "bmp" ? bmp : raw;
        std::printf("%s: %s\n", qPrintable(step), qPrintable(env.prompts.lastText()));
        check(env.prompts.asked.size() == 1 && env.prompts.lastTitle() == "Save"
                  && env.prompts.lastText() == "Could not write " + written + ": No space left on device",
              step + ": the Save message");
        check(ReadWholeFile(target) == old, step + ": the file kept byte for byte");
        check(StateOf(w) == before && w->GetChanged(), step + ": the window unchanged, still changed");
        // Neither a started Other.sna, view.bmp or view.raw nor a temporary file may remain after
        // the failure.
        check(Entries(dir + "/Full") == QStringList{"Game.SNA"}, step + ": nothing else left in the folder");
    }
    return faults;
}
} // namespace

// Drives saving and exporting through real snapshot windows and checks three things together: the
// bytes on disk, the questions and messages shown, and the state of the window. A TestEnv supplies
// the program, a temporary folder and scripted prompts, so names and answers have to be queued
// before the command that asks for them. Failures are provoked with real file system faults, the
// full disk in a child process that comes back in through main. The busy tests use a timer to act
// while a save is still running.
class tst_save_window : public QObject {
    Q_OBJECT
private slots:
    // Save writes the whole buffer over the window's own file, found by its real path.
    void save_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("edit");
        QTest::newRow("unchanged window") << "game.sna" << false;
        QTest::newRow("changed window") << "game.sna" << true;
        QTest::newRow("capitals in the path") << "Games/JetPac/Jet Pac.SNA" << true;
        // Five folder names of 22 characters and a file name of 15 make 125 characters below the
        // test folder alone.
        QTest::newRow("path longer than the stored name")
            << QString("Very Long Folder Name/").repeated(5) + "Manic Miner.Z80" << true;
    }
    void save()
    {
        QFETCH(QString, file);
        QFETCH(bool, edit);
        TestEnv env;
        env.startProgram();
        const QByteArray old = CountingBytes(6912);
        const QString path = env.writeFile(file, old);
        frmSnapshot *w = Open(path);
        QVERIFY(w);
        QByteArray expected = old;
        if (edit) {
            // Byte 100 holds 100, or 0x64, with bit 7 clear. Setting it gives 0xE4, a real change.
            QVERIFY(w->Document().WriteBit(100, 7, true));
            expected[100] = char(expected[100] | 0x80);
            QVERIFY(w->GetChanged());
        }
        const QString shown = w->GetFilename();
        QVERIFY(Save(w));
        QVERIFY(env.prompts.asked.isEmpty());
        QVERIFY(env.prompts.dialogs.isEmpty());
        QCOMPARE(ReadWholeFile(path), expected);
        QVERIFY(!w->GetChanged());
        // The displayed name stays as it was, while the real path keeps the capitals of the file
        // on disk.
        QCOMPARE(w->GetFilename(), shown);
        QCOMPARE(w->GetRealPath(), path);
        // No lower-cased twin beside the real file.
        QCOMPARE(Entries(QFileInfo(path).absolutePath()), QStringList{QFileInfo(path).fileName()});
        // The bar may not exist at all if the save never needed one; if it does, it must be hidden
        // again.
        QVERIFY(!w->barProgress() || !w->barProgress()->isVisible());
    }

    // Save writes the file the window opened. A path swapped for a link to another file since
    // is refused, the other file and the window left alone; a path that was a link when
    // opened still saves through it.
    void savedPathNowALink_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("swapped for a link to another file") << "swapped";
        QTest::newRow("swapped for a dangling link") << "dangling";
        QTest::newRow("opened through a link") << "opened link";
        QTest::newRow("replaced by a plain file") << "plain";
    }
    void savedPathNowALink()
    {
        QFETCH(QString, kind);
        TestEnv env;
        env.startProgram();
        const QByteArray old = CountingBytes(6912);
        const QString elsewhere = env.writeFile("elsewhere.sna", "someone else's file");
        const QString real = env.writeFile("real.sna", old);
        const QString path = kind == "opened link" ? env.path("link.sna") : real;
        // Only this row opens the window through the link. The others open the plain file and
        // change what is at its path afterwards.
        if (kind == "opened link")
            QVERIFY(QFile::link(real, path));
        frmSnapshot *w = Open(path);
        QVERIFY(w);
        QVERIFY(w->Document().WriteBit(100, 7, true));
        QByteArray expected = old;
        expected[100] = char(expected[100] | 0x80);
        if (kind == "swapped" || kind == "dangling") {
            // The swap happens after opening and editing, so the window still remembers a plain
            // file at this path.
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::link(kind == "swapped" ? elsewhere : env.path("nowhere.sna"), path));
        } else if (kind == "plain") {
            // A new plain file at the same path is not a link, so the save goes ahead and
            // overwrites it.
            QVERIFY(QFile::remove(path));
            env.writeFile("real.sna", "a new file in its place");
        }
        // Taken after the edit and the swap, so a refused save has to leave the edit and the
        // changed flag in place.
        const WindowState before = StateOf(w);
        const bool refused = kind == "swapped" || kind == "dangling";
        QCOMPARE(Save(w), !refused);
        QCOMPARE(ReadWholeFile(elsewhere), QByteArray("someone else's file"));
        if (refused) {
            QCOMPARE(env.prompts.lastTitle(), QString("Save"));
            QVERIFY2(env.prompts.lastText().startsWith("Could not write " + path + ": it is now a link to another file"),
                     qPrintable(env.prompts.lastText()));
            QCOMPARE(StateOf(w), before);
            // Saving through the dangling link would have created the file it points to.
            QVERIFY(!QFileInfo::exists(env.path("nowhere.sna")));
            return;
        }
        QVERIFY(env.prompts.asked.isEmpty());
        QCOMPARE(ReadWholeFile(real), expected);
        QVERIFY(!w->GetChanged());
        if (kind == "opened link") {
            // The link is still a link, so the bytes went to the file behind it and the link was
            // not replaced by a plain file.
            QVERIFY(QFileInfo(path).isSymLink());
            // Saved again, still through the link.
            QVERIFY(Save(w));
            QVERIFY(env.prompts.asked.isEmpty());
        }
    }

    void saveAs_data()
    {
        QTest::addColumn<QString>("chosen"); // "" cancelled; "OLD" the longer existing file
        QTest::addColumn<int>("answer");     // to the overwrite question; -1 none asked
        QTest::addColumn<bool>("written");
        QTest::newRow("new name with capitals") << "Saved/New Game.SNA" << -1 << true;
        QTest::newRow("over a longer file, Yes") << "OLD" << int(Prompter::Answer::Yes) << true;
        QTest::newRow("over a longer file, No") << "OLD" << int(Prompter::Answer::No) << false;
        QTest::newRow("cancelled") << "" << -1 << false;
        QTest::newRow("blank name") << "   " << -1 << false;
    }
    void saveAs()
    {
        QFETCH(QString, chosen);
        QFETCH(int, answer);
        QFETCH(bool, written);
        TestEnv env;
        env.startProgram();
        const QString path = env.writeFile("Src/Game.sna", CountingBytes(3000));
        const QByteArray longer = QByteArray(50000, 'L');
        const QString oldPath = env.writeFile("Saved/Longer.SNA", longer);
        frmSnapshot *w = Open(path);
        QVERIFY(w);
        // Byte 0 holds 0, so setting its bit 0 changes the document, and the changed flag must go
        // only when the file is written.
        QVERIFY(w->Document().WriteBit(0, 0, true));
        const WindowState before = StateOf(w);
        // Blank names are passed on as they are. Joined to the test folder they would turn into a
        // real path and no longer test the blank answer.
        const QString target = chosen == "OLD" ? oldPath : chosen.trimmed().isEmpty() ? chosen : env.path(chosen);
        QDir().mkpath(env.path("Saved"));
        // Taken before the command, so that a refused Save As can be shown to add nothing to the
        // folder.
        const QStringList entriesBefore = Entries(env.path("Saved"));
        env.prompts.files.enqueue(target);
        if (answer >= 0)
            env.prompts.answers.enqueue(Prompter::Answer(answer));

        TestFrame()->Action(Command::SaveAs)->trigger();

        QCOMPARE(env.prompts.dialogs.size(), 1);
        QCOMPARE(env.prompts.dialogs[0].title, QString("Save snapshot file as..."));
        QCOMPARE(env.prompts.dialogs[0].filter, SnapshotFilter);
        // The real path, not the lower-cased name: the dialog starts in the file's own folder.
        QCOMPARE(env.prompts.dialogs[0].initialName, path);
        QCOMPARE(env.prompts.asked.size(), answer >= 0 ? 1 : 0);
        if (answer >= 0) {
            QCOMPARE(env.prompts.lastText(), oldPath.toLower() + " already exists, overwrite?");
            QCOMPARE(env.prompts.lastTitle(), QString("Save"));
        }
        if (!written) {
            QCOMPARE(StateOf(w), before);
            QCOMPARE(Entries(env.path("Saved")), entriesBefore);
            QCOMPARE(ReadWholeFile(oldPath), longer);
            // A Save As that was refused or cancelled must not enter the list of recent files
            // either.
            QCOMPARE(RecentFileName(1), QString());
            return;
        }
        // Exactly FileLength bytes, under the name as chosen; the window now belongs to it.
        QCOMPARE(ReadWholeFile(target), w->Document().Buffer());
        QCOMPARE(ReadWholeFile(target).size(), 3000);
        // What the window shows is in lower case, while the real path below keeps the name as
        // chosen. Saving has to use the second, as the two are different files where case matters.
        QCOMPARE(w->GetFilename(), target.toLower());
        QCOMPARE(w->GetFileTitle(), FileTitleOf(target).toLower());
        QCOMPARE(w->windowTitle(), FileTitleOf(target).toLower());
        QCOMPARE(w->statusPanel(1)->text(), target.toLower());
        QCOMPARE(w->GetRealPath(), target);
        QVERIFY(!w->GetChanged());
        QCOMPARE(RecentFileName(1), target.toLower());
        QCOMPARE(RecentFilePath(1), target);
        // The folder already held the longer file: saving over it leaves one entry, a new name
        // makes two. Anything more would be a leftover.
        QCOMPARE(Entries(env.path("Saved")).size(), chosen == "OLD" ? 1 : 2);
        // A later Save writes there, not to the first file.
        QVERIFY(w->Document().WriteBit(1, 0, true));
        TestFrame()->Action(Command::Save)->trigger();
        QVERIFY(!w->GetChanged());
        QCOMPARE(ReadWholeFile(target), w->Document().Buffer());
        // The first file has its original bytes after both saves.
        QCOMPARE(ReadWholeFile(path), CountingBytes(3000));
    }

    // An export never proposes the file of an open window, even when the last dialog named
    // it: the document's name with the export's extension, in its folder.
    void exportsProposeTheDocumentsName_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("bitmap") << "bmp" << "Save Bitmap file as..." << "Src/Game.bmp";
        QTest::newRow("png") << "png" << "Save PNG file as..." << "Src/Game.png";
        QTest::newRow("raw") << "raw" << "Save Raw file as..." << "Src/Game.raw";
        QTest::newRow("selection") << "selection" << "Save Bitmap file as..." << "Src/Game.bmp";
    }
    void exportsProposeTheDocumentsName()
    {
        QFETCH(QString, command);
        QFETCH(QString, title);
        QFETCH(QString, proposed);
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->show();
        frmClip::Instance().Clear();
        g_Config.DefaultWidth = 16;
        g_Config.DefaultLines = 4;
        const QString path = env.writeFile("Src/Game.z80", CountingBytes(7000));
        // Opening through the dialog makes the snapshot's own path the last name used, which is
        // the case where an export could propose it again.
        env.prompts.files.enqueue(path);
        frame->Action(Command::OpenSnapshot)->trigger(); // the last dialog named the snapshot
        auto *w = qobject_cast<frmSnapshot *>(frame->ActiveDocument());
        QVERIFY(w);
        // Drops the record of the open dialog and queues no name, so the export's dialog is the
        // only one counted and ends as cancelled.
        env.prompts.clear();
        Export(w, command);
        QCOMPARE(env.prompts.dialogs.size(), 1);
        QCOMPARE(env.prompts.dialogs[0].title, title);
        QCOMPARE(env.prompts.dialogs[0].initialName, env.path(proposed));
        QCOMPARE(ReadWholeFile(path), CountingBytes(7000));
    }

    // A chosen name that is an open window's file gets a plain warning; No writes nothing.
    void exportOverAnOpenFileWarns_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("own"); // this window's file, or another window's
        QTest::addColumn<int>("answer");
        // Each of the four exports is refused over both files. Only the bitmap is also tried with
        // Yes.
        for (const char *c : {"bmp", "png", "raw", "selection"}) {
            QTest::addRow("%s over its own file, No", c) << QString(c) << true << int(Prompter::Answer::No);
            QTest::addRow("%s over another window's file, No", c) << QString(c) << false << int(Prompter::Answer::No);
        }
        QTest::newRow("bmp over its own file, Yes") << "bmp" << true << int(Prompter::Answer::Yes);
    }
    void exportOverAnOpenFileWarns()
    {
        QFETCH(QString, command);
        QFETCH(bool, own);
        QFETCH(int, answer);
        TestEnv env;
        env.startProgram();
        frmClip::Instance().Clear();
        g_Config.DefaultWidth = 16;
        g_Config.DefaultLines = 4;
        const QString otherPath = env.writeFile("Other.SNA", CountingBytes(5000));
        // The other window is opened first, so the exporting window is the one opened last.
        frmSnapshot *other = Open(otherPath);
        QVERIFY(other);
        const QString path = env.writeFile("Game.z80", CountingBytes(7000));
        frmSnapshot *w = Open(path);
        QVERIFY(w);
        const QString target = own ? path : otherPath;
        const QByteArray before = ReadWholeFile(target);
        env.prompts.files.enqueue(target);
        env.prompts.answers.enqueue(Prompter::Answer(answer));
        Export(w, command);
        // Exactly one question: the warning takes the place of the usual overwrite question and
        // does not come on top of it.
        QCOMPARE(env.prompts.asked.size(), 1);
        QCOMPARE(env.prompts.lastText(),
                 target.toLower() + " is open in Vyrograph as a snapshot window. Replace it with the export?");
        QCOMPARE(env.prompts.lastTitle(), QString("Save"));
        QCOMPARE(int(env.prompts.asked[0].buttons), int(Prompter::Buttons::YesNo));
        QCOMPARE(int(env.prompts.asked[0].icon), int(Prompter::Icon::Exclamation));
        if (answer == int(Prompter::Answer::No))
            QCOMPARE(ReadWholeFile(target), before);
        else
            QCOMPARE(ReadWholeFile(target).left(2), QByteArray("BM"));
    }

    // File > Export view > PNG image writes the bytes the command-line export writes.
    void pngExportIsTheCommandLines_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::newRow("1:1") << 1;
        // The window takes a zoom index and not a factor: index 3 gives 1 << 2, or 4:1.
        QTest::newRow("4:1") << 3;
    }
    void pngExportIsTheCommandLines()
    {
        QFETCH(int, zoom);
        TestEnv env;
        frmMain *frame = env.startProgram();
        // Offset 3, width 24 and 10 lines are repeated in the command line below. Both sides must
        // describe the same view for their bytes to match.
        g_Config.DefaultWidth = 24;
        g_Config.DefaultLines = 10;
        g_Config.DefaultOffset = 3;
        const QString path = env.writeFile("game.sna", CountingBytes(7000));
        frmSnapshot *w = Open(path);
        QVERIFY(w);
        QVERIFY(w->SetZoom(int16_t(zoom)));
        const QString out = env.path("view.png");
        env.prompts.files.enqueue(out);
        frame->Action(Command::ExportPng)->trigger();
        QCOMPARE(env.prompts.dialogs.size(), 1);
        QCOMPARE(env.prompts.dialogs[0].title, QString("Save PNG file as..."));
        QCOMPARE(env.prompts.dialogs[0].filter, QString("PNG images (*.PNG)|*.PNG|All files (*.*)|*.*"));
        // The command line wants the factor itself, so it gets GetZoomFactor and not the index.
        const ExportProgram::Run cli =
            ExportProgram::Export({"view", path, "-o", env.path("cli.png"), "--offset", "3", "--width", "24", "--lines",
                                   "10", "--zoom", QString::number(w->Document().GetZoomFactor())});
        QCOMPARE(cli.code, 0);
        // Without this check, two missing or empty files would also compare equal.
        QVERIFY(ReadWholeFile(out).startsWith("\x89PNG"));
        QCOMPARE(ReadWholeFile(out), ReadWholeFile(env.path("cli.png")));
    }

    void cancelledExportsWriteNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::newRow("bitmap") << "bmp" << "Save Bitmap file as..." << BitmapFilter;
        QTest::newRow("raw") << "raw" << "Save Raw file as..." << RawFilter;
    }
    void cancelledExportsWriteNothing()
    {
        QFETCH(QString, command);
        QFETCH(QString, title);
        QFETCH(QString, filter);
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = Open(env.writeFile("a.sna", CountingBytes(7000)));
        QVERIFY(w);
        const QStringList before = Entries(env.dir());
        const WindowState state = StateOf(w);
        // A null string is a cancelled dialog, and a name of blanks alone has to be treated the
        // same way.
        for (const QString &answer : {QString(), QString("  ")}) {
            env.prompts.clear();
            env.prompts.files.enqueue(answer);
            if (command == "bmp")
                w->ExportViewToBMP();
            else
                w->ExportViewToRaw();
            QCOMPARE(env.prompts.dialogs.size(), 1);
            QCOMPARE(env.prompts.dialogs[0].title, title);
            QCOMPARE(env.prompts.dialogs[0].filter, filter);
            QVERIFY(env.prompts.asked.isEmpty());
        }
        QCOMPARE(Entries(env.dir()), before);
        QCOMPARE(StateOf(w), state);
    }

    void exportsStartWithTheLastName()
    {
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = Open(env.writeFile("a.sna", CountingBytes(7000)));
        QVERIFY(w);
        const QString first = env.path("First View.BMP");
        env.prompts.files.enqueue(first);
        w->ExportViewToBMP();
        // No second name is queued, so this dialog ends as cancelled; only the name it started
        // with matters.
        w->ExportViewToRaw(); // cancelled
        QCOMPARE(env.prompts.dialogs.size(), 2);
        // The proposal keeps the first export's name with its capitals and its .BMP ending, even
        // though this export writes raw bytes.
        QCOMPARE(env.prompts.dialogs[1].initialName, first);
        QVERIFY(QFileInfo::exists(first));
    }

    // The RAW export writes the view's bytes in reading order; zoom and upside down change nothing.
    void rawExport_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("expected"); // empty: check the length only
        QTest::newRow("graphics") << 0 << 0 << 16 << 2 << 2 << 1000 << Bytes({0, 1, 4, 5, 2, 3, 6, 7});
        QTest::newRow("line masks") << 3 << 0 << 8 << 3 << 1 << 1000 << Bytes({0, 2, 4});
        QTest::newRow("byte masks") << 4 << 0 << 16 << 1 << 1 << 1000 << Bytes({0, 2});
        // Four lines of two bytes start at 995 in a file of 1000, so five bytes are real, 227 to
        // 231, and the last three are zeros.
        QTest::newRow("zeros past the end") << 0 << 995 << 16 << 4 << 1 << 1000
                                            << Bytes({995 % 256, 996 % 256, 997 % 256, 998 % 256, 999 % 256, 0, 0, 0});
        QTest::newRow("screen") << 1 << 0 << 256 << 192 << 1 << 6912 << QByteArray();
        // From offset 4000 only 2912 bytes of the file are left, so most of the 6144 exported
        // bytes lie past its end.
        QTest::newRow("screen past the end") << 1 << 4000 << 256 << 192 << 1 << 6912 << QByteArray();
    }
    void rawExport()
    {
        QFETCH(int, mode);
        QFETCH(int, offset);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(int, columns);
        QFETCH(int, length);
        QFETCH(QByteArray, expected);
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = Open(env.writeFile("m.sna", CountingBytes(length)));
        QVERIFY(w);
        SetView(w, mode, offset, width, lines, columns);
        if (expected.isEmpty()) {
            // The 192 screen lines from the top, 32 bytes each, out of display-file order.
            for (int y = 0; y < 192; ++y)
                for (int x = 0; x < 32; ++x) {
                    const int a = offset + 2048 * (y / 64) + 256 * (y % 8) + 32 * ((y / 8) % 8) + x;
                    expected += char(a < length ? a % 256 : 0);
                }
        }
        const WindowState state = StateOf(w);
        int n = 0;
        // Three zoom indexes with and without the flip make six exports, each compared with the
        // same bytes.
        for (int zoom : {1, 2, 5}) {
            for (int flip : {0, 1}) {
                w->SetZoom(int16_t(zoom));
                w->SetFlip(int16_t(flip));
                // Every export gets a new file name, so no overwrite question can come up.
                const QString path = env.path(QString("Out/View%1.RAW").arg(n++));
                QDir().mkpath(env.path("Out"));
                env.prompts.clear();
                env.prompts.files.enqueue(path);
                TestFrame()->Action(Command::ExportRaw)->trigger();
                QVERIFY2(env.prompts.asked.isEmpty(), qPrintable(env.prompts.lastText()));
                QCOMPARE(ReadWholeFile(path), expected);
            }
        }
        if (mode == 1)
            QCOMPARE(expected.size(), 6144);
        // WindowState holds neither zoom nor flip, so this compares names, texts, the changed flag
        // and the bytes, which six exports must leave alone.
        QCOMPARE(StateOf(w), state);
    }

    // The BMP export is the picture as shown: zoomed, flipped, in the window's colours.
    void bmpExport_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("flip");
        QTest::addColumn<int>("attribute");
        QTest::newRow("graphics 1:1") << 0 << 24 << 10 << 3 << 1 << 0 << 56;
        QTest::newRow("graphics zoom 2 upside down") << 0 << 24 << 10 << 3 << 2 << 1 << 71;
        QTest::newRow("line masks zoom 4") << 3 << 16 << 8 << 2 << 3 << 0 << 14;
        QTest::newRow("screen zoom 8 upside down") << 1 << 256 << 192 << 1 << 4 << 1 << 120;
        QTest::newRow("text zoom 16") << 2 << 16 << 16 << 1 << 5 << 0 << 7;
    }
    void bmpExport()
    {
        QFETCH(int, mode);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(int, columns);
        QFETCH(int, zoom);
        QFETCH(int, flip);
        QFETCH(int, attribute);
        TestEnv env;
        env.startProgram();
        QByteArray bytes = CountingBytes(7000);
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(bytes[i] * 97 + i / 256);
        frmSnapshot *w = Open(env.writeFile("p.sna", bytes));
        QVERIFY(w);
        // The offset of 3 makes the picture start away from the beginning of the file in every
        // row, the screen included.
        SetView(w, mode, 3, width, lines, columns);
        w->SetAttribute(int16_t(attribute));
        w->SetZoom(int16_t(zoom));
        w->SetFlip(int16_t(flip));
        const QString path = env.path("Pictures/View.BMP");
        QDir().mkpath(env.path("Pictures"));
        env.prompts.files.enqueue(path);
        TestFrame()->Action(Command::ExportBitmap)->trigger();
        QVERIFY2(env.prompts.asked.isEmpty(), qPrintable(env.prompts.lastText()));
        const QImage decoded = DecodeBmp24(ReadWholeFile(path));
        QVERIFY(!decoded.isNull());
        // Renders the picture again from the window's document and colours. With the last argument
        // true the result carries the zoom, as the size check below requires.
        const QImage expected = RenderView(w->Document().View(), w->Document().Bytes(), attribute, g_Config.Palette, true);
        // Three columns of 24 pixels by 10 lines make 72 by 10; zoom index 2 doubles that to 144
        // by 20.
        QCOMPARE(decoded.size(), QSize(w->GetWidth() * w->GetColumns(), w->GetLines()) * (1 << (zoom - 1)));
        // Converted to the format of the decoded bitmap, since images in different formats do not
        // compare equal.
        QCOMPARE(decoded, expected.convertToFormat(QImage::Format_RGB32));
        // And it is what the window paints.
        QCOMPARE(w->picImage()->size(), decoded.size());
        // A .png name gets the same pixels as a palette PNG.
        const QString png = env.path("Pictures/View.Png");
        env.prompts.files.enqueue(png);
        AcceptPngOptions(); // None, as it comes: the PNG as it always was
        TestFrame()->Action(Command::ExportBitmap)->trigger();
        QVERIFY2(env.prompts.asked.isEmpty(), qPrintable(env.prompts.lastText()));
        QImage fromPng;
        QVERIFY(fromPng.loadFromData(ReadWholeFile(png), "PNG"));
        QCOMPARE(fromPng.format(), QImage::Format_Mono);
        // Compared as colours and not as palette indexes, so the order of the two palette entries
        // does not matter.
        QCOMPARE(fromPng.convertToFormat(QImage::Format_RGB32), decoded);
    }

    // Each write fault, for each command that writes: the "Save" message with the path and
    // the reason, the file byte for byte as it was, the window as it was and still changed.
    void faults_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("fault");
        // Four commands with three faults each give twelve rows, named after both.
        for (const char *command : {"save", "save as", "bmp", "raw"})
            for (const char *fault : {"missing folder", "folder in the place", "size limit"})
                QTest::newRow(qPrintable(QString("%1, %2").arg(command, fault))) << command << fault;
    }
    void faults()
    {
        QFETCH(QString, command);
        QFETCH(QString, fault);
        TestEnv env;
        env.startProgram();
        const QByteArray old = CountingBytes(20000);
        const QString own = env.writeFile("Mine/Game.SNA", old);
        frmSnapshot *w = Open(own);
        QVERIFY(w);
        SetView(w, 0, 0, 256, 192, 2);
        w->SetZoom(2);
        // Byte 7 has bits 0 to 2 set and bit 3 clear, so this sets bit 3 and the window counts as
        // changed.
        QVERIFY(w->Document().WriteBit(7, 3, !(old[7] & 8)));
        const WindowState before = StateOf(w);
        // Save fails on the window's own file. The other commands get an existing file of their
        // own, so that keeping its bytes can be checked.
        const QString target = command == "save" ? own
                               : command == "save as" ? env.writeFile("Other/Kept.SNA", "kept bytes")
                               : command == "bmp" ? env.writeFile("Other/Kept.BMP", "kept bytes")
                                                  : env.writeFile("Other/Kept.RAW", "kept bytes");
        const QByteArray targetBefore = ReadWholeFile(target);
        if (command != "save") {
            env.prompts.files.enqueue(target);
            // Only with the size limit is the target still a file when the command runs, so only
            // then is an overwrite question expected.
            if (fault == "size limit")
                env.prompts.answers.enqueue(Prompter::Answer::Yes); // overwrite
        }
        {
            // The fault is made after all files are written and all answers queued, and ends with
            // this block, before the files are read back.
            Fault made(fault, target);
            if (command == "save")
                QVERIFY(!Save(w));
            else if (command == "save as")
                w->SaveSnapAs();
            else if (command == "bmp")
                w->ExportViewToBMP();
            else
                w->ExportViewToRaw();
        }
        QVERIFY(!env.prompts.asked.isEmpty());
        // With the size limit the overwrite question may come first, so the message looked at is
        // the last one.
        QCOMPARE(env.prompts.lastTitle(), QString("Save"));
        QCOMPARE(env.prompts.lastText(), "Could not write " + target + ": " + ReasonOf(fault));
        QCOMPARE(env.prompts.asked.last().icon, Prompter::Icon::Exclamation);
        QCOMPARE(StateOf(w), before);
        QVERIFY(w->GetChanged());
        QCOMPARE(RecentFileName(1), QString());
        // The other two faults have removed the target or put a folder in its place, so there are
        // no old bytes left to compare.
        if (fault == "size limit")
            QCOMPARE(ReadWholeFile(target), targetBefore);
        // For Save the window's own file is the target itself, which the check above has covered
        // where it still exists.
        if (command != "save")
            QCOMPARE(ReadWholeFile(own), old);
        QVERIFY(!w->barProgress() || !w->barProgress()->isVisible());
    }

    void reallyFullDisk()
    {
        const FullDiskRun run = RunInsideFullDisk(256);
        // A machine that cannot set up such a disk skips the test. Once the child has run, its
        // faults fail the test and its output is shown.
        if (!run.available)
            QSKIP(qPrintable("no small full filesystem can be made here: " + run.output.trimmed()));
        QVERIFY2(run.passed, qPrintable(run.output));
    }

    // Events run while a save or export goes on: the bar shows the steps, and neither a second
    // save or export nor closing the window gets in.
    void busyWindowRefusesASecondSaveAndClosing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("save") << "save";
        QTest::newRow("raw") << "raw";
    }
    void busyWindowRefusesASecondSaveAndClosing()
    {
        QFETCH(QString, command);
        TestEnv env;
        env.startProgram();
        const QString own = env.writeFile("Busy.sna", CountingBytes(6912));
        // The QPointer turns null if the window is destroyed, so a close that got through shows up
        // in the checks and does not leave a stale pointer.
        QPointer<frmSnapshot> w = Open(own);
        QVERIFY(w);
        // Mode 1 gives the raw export 192 lines, which the progress values below rely on.
        SetView(w, 1, 0, 256, 192, 1);
        QVERIFY(w->Document().WriteBit(0, 0, true));
        const QString raw = env.path("busy.raw");
        const QString other = env.path("second.sna");

        QList<int> values;
        bool tried = false;
        // Both start as true, so they end up false only if the attempts were made and refused.
        bool secondSaved = true;
        bool closed = true;
        QTimer probe;
        // A timer with no interval fires each time events are processed, so the probe runs in the
        // middle of the save or export.
        probe.setInterval(0);
        connect(&probe, &QTimer::timeout, [&] {
            QProgressBar *bar = w ? w->barProgress() : nullptr;
            if (!bar || !bar->isVisible())
                return;
            // Keeps a value only when it differs from the last, so the list shows the steps and
            // not how often the timer fired.
            if (values.isEmpty() || values.last() != bar->value())
                values << bar->value();
            if (!tried) {
                // Set before the attempts, so that the probe does not start them again if it is
                // called while one of them is running.
                tried = true;
                QCOMPARE(bar->parentWidget(), w.data());
                QCOMPARE(bar->width(), w->statusPanel(1)->width());
                QCOMPARE(bar->geometry().bottom(), w->height() - 1);
                secondSaved = w->SaveSnap(other, "second.sna");
                // If an export got past the refusal, it would find this name and write the file.
                // The checks for a missing file and for the number of dialogs would then both
                // fail.
                env.prompts.files.enqueue(other);
                w->ExportViewToBMP();
                w->ExportViewToRaw();
                w->SaveSnapAs();
                closed = w->subWindow() ? w->subWindow()->close() : w->close();
            }
        });
        probe.start();
        if (command == "save") {
            QVERIFY(Save(w));
        } else {
            env.prompts.files.enqueue(raw);
            w->ExportViewToRaw();
        }
        probe.stop();

        QVERIFY(tried);
        QVERIFY(!secondSaved);
        QVERIFY(!closed);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(!QFileInfo::exists(other));
        // Save asks for no name, and the raw export asks once for its own. The attempts made
        // meanwhile must not reach a dialog.
        QCOMPARE(env.prompts.dialogs.size(), command == "save" ? 0 : 1);
        // Four refusals, each told.
        QCOMPARE(env.prompts.asked.size(), 4);
        for (const auto &a : env.prompts.asked) {
            QCOMPARE(a.title, QString("Save"));
            QCOMPARE(a.text, QString("This window is still being saved; try again when it has finished."));
        }
        if (command == "save") {
            QCOMPARE(values, QList<int>({0, 20, 40, 60, 80, 100}));
            QVERIFY(!w->GetChanged());
        } else {
            // After each 32-byte line, the share written before it.
            QCOMPARE(values.size(), 100);
            QCOMPARE(values.first(), 0);
            QCOMPARE(values.last(), 100 * 191 / 192);
            QCOMPARE(ReadWholeFile(raw).size(), 6144);
            // An export is not a save, so the edit made before it still counts as unsaved.
            QVERIFY(w->GetChanged());
        }
        QVERIFY(!w->barProgress()->isVisible());
        // Once it is over, the window saves and closes again.
        QVERIFY(w->SaveSnap(other, "second.sna"));
        QVERIFY(w->subWindow() ? w->subWindow()->close() : w->close());
    }

    void editDuringSaveStaysChanged()
    {
        TestEnv env;
        env.startProgram();
        const QByteArray old = CountingBytes(3000);
        const QString own = env.writeFile("e.sna", old);
        frmSnapshot *w = Open(own);
        QVERIFY(w);
        QVERIFY(w->Document().WriteBit(0, 0, true));
        // The bytes as they stand when the save begins, which are the ones the file must hold.
        const QByteArray saved = w->Document().Buffer();
        bool edited = false;
        QTimer probe;
        probe.setInterval(0);
        connect(&probe, &QTimer::timeout, [&] {
            if (!edited && w->barProgress() && w->barProgress()->isVisible()) {
                edited = true;
                // Edits once, while the visible bar shows the save at work. Byte 1 holds 1, so its
                // bit 0 is cleared.
                w->Document().WriteBit(1, 0, !(old[1] & 1));
            }
        });
        probe.start();
        QVERIFY(Save(w));
        probe.stop();
        QVERIFY(edited);
        // The file holds the bytes from the start of the save, without the later edit and without
        // a mixture of both.
        QCOMPARE(ReadWholeFile(own), saved);
        // If the finished save cleared the flag, the edit made meanwhile would be lost on closing
        // without a question.
        QVERIFY(w->GetChanged());
    }

    void closeQuestionYesSaves_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("saved, then closed") << false;
        QTest::newRow("save fails, window stays") << true;
    }
    void closeQuestionYesSaves()
    {
        QFETCH(bool, fails);
        TestEnv env;
        env.startProgram();
        const QByteArray old = CountingBytes(3000);
        const QString own = env.writeFile("Close/Me.SNA", old);
        // After a successful close the window may be destroyed, so it is used again only in the
        // failing case.
        QPointer<frmSnapshot> w = Open(own);
        QVERIFY(w);
        // Byte 9 has bits 0 and 3 set, so this sets bit 1 and gives 11.
        QVERIFY(w->Document().WriteBit(9, 1, !(old[9] & 2)));
        const QByteArray edited = w->Document().Buffer();
        env.prompts.answers.enqueue(Prompter::Answer::Yes);
        bool closed = false;
        {
            std::unique_ptr<FileSizeLimit> limit;
            // 100 bytes is far below the 3000 of the file, so the save that follows the Yes fails.
            if (fails)
                limit = std::make_unique<FileSizeLimit>(100);
            closed = w->subWindow() ? w->subWindow()->close() : w->close();
        }
        // The close question always comes first. When the save fails, its message follows, which
        // is why the checks below look at the last title.
        QCOMPARE(env.prompts.asked.first().text, "Save changes to " + own.toLower() + "?");
        // A failed save has to stop the closing, as the edit exists only in this window.
        QCOMPARE(closed, !fails);
        QCOMPARE(ReadWholeFile(own), fails ? old : edited);
        if (fails) {
            QCOMPARE(env.prompts.lastTitle(), QString("Save"));
            QVERIFY(w);
            QVERIFY(w->GetChanged());
            QCOMPARE(OpenDocuments(DocumentKind::Snapshot), 1);
        }
    }
};

// Written out in place of QTEST_MAIN because this program is also started a second time as the
// child for the full disk test.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Handled before the test runner sees the arguments, since it would not know this option. The
    // application object already exists, as the child opens windows too.
    if (argc == 3 && std::strcmp(argv[1], "--inside-full-disk") == 0)
        return FullDiskChild(QString::fromLocal8Bit(argv[2]));
    tst_save_window t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_save_window.moc"
