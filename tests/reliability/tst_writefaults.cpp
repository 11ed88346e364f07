// SPDX-License-Identifier: GPL-3.0-or-later
// Write faults for the writes the snapshot window's own tests leave out: the selection export,
// the animation's Save and Save as, and VYR.CFG at shut-down. Each fault is reported in a
// message titled "Save" with the path and the reason, the old file stays byte for byte, and
// the window keeps its state. The snapshot's Save, Save As and view exports have the same
// table in tests/snapshot.

#include "../animation/AnimTestUtil.h"
#include "FileFaults.h"
#include "TestEnv.h"

#include "animation/AnimationFile.h"
#include "animation/ui/frmAnimation.h"
#include "app/ConfigFile.h"
#include "app/ConfigRecord.h"
#include "app/Program.h"
#include "editing/ImageTools.h"
#include "editing/ui/frmClip.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

QStringList Entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString ReasonOf(const QString &fault)
{
    if (fault == "missing folder")
        return "the folder does not exist";
    if (fault == "folder in the place")
        return "a folder of that name is in the way";
    if (fault.startsWith("size limit"))
        return "File too large";
    if (fault == "pipe in the place")
        return "it is not an ordinary file";
    return "No space left on device";
}

// What a snapshot window shows and holds, net included.
struct SnapshotState {
    QString name, title, caption, panel;
    bool changed = false;
    QByteArray buffer;
    QRect net;
    bool operator==(const SnapshotState &) const = default;
};
SnapshotState StateOf(frmSnapshot *w)
{
    return {w->GetFilename(), w->GetFileTitle(), w->windowTitle(), w->statusPanel(1)->text(), w->GetChanged(),
            w->Document().Buffer(), w->Document().GetSelection().Net().Rect()};
}

struct AnimationState {
    QString name, caption;
    bool changed = false;
    AnimationSettings settings;
    bool operator==(const AnimationState &) const = default;
};
AnimationState StateOf(frmAnimation *w)
{
    return {w->GetFilename(), w->windowTitle(), w->GetChanged(), w->Settings()};
}

// A net of wide x high view pixels from the top left corner, dragged with the NET tool.
void DragNet(frmSnapshot *w, int wide, int high)
{
    const int z = w->Document().GetZoomFactor();
    const ToolId tool = CurrentToolId();
    UseTool(ToolId::Net);
    w->picImage_MouseDown(1, 0, 0.5, 0.5);
    w->picImage_MouseMove(1, 0, wide * z + 0.5, high * z + 0.5);
    w->picImage_MouseUp(1, 0, wide * z + 0.5, high * z + 0.5);
    UseTool(tool);
}

// The program with a snapshot window (zoom 2, a net of 64 x 32, one bit changed) and an
// animation window of the same file, each through the frame's menus; folders under root.
struct Program {
    TestEnv &env;
    frmMain *frame = nullptr;
    frmSnapshot *snapshot = nullptr;
    frmAnimation *animation = nullptr;
    QString snapshotPath, animationPath;
    QByteArray snapshotBytes, animationBytes;

    Program(TestEnv &e, const QString &root) : env(e)
    {
        QDir().mkpath(root + "/Mine");
        QDir().mkpath(root + "/Anims");
        QDir().mkpath(root + "/Other");
        snapshotPath = root + "/Mine/Game.SNA";
        snapshotBytes = CountingBytes(20000);
        write(snapshotPath, snapshotBytes);
        AnimationSettings s = SmallAnimation(snapshotPath, 20000);
        animationPath = root + "/Anims/Walk.ANM";
        animationBytes = s.Encode();
        write(animationPath, animationBytes);

        SharedAnimSettings = AnimationSettings();
        frame = env.startProgram();
        frame->show();
        env.prompts.files.enqueue(snapshotPath);
        frame->Action(Command::OpenSnapshot)->trigger();
        snapshot = qobject_cast<frmSnapshot *>(frame->ActiveDocument());
        if (!snapshot)
            return;
        frame->Action(Command::Zoom2)->trigger();
        DragNet(snapshot, 64, 32);
        snapshot->Document().WriteBit(3, 1, !(snapshotBytes[3] & 2));
        env.prompts.files.enqueue(animationPath);
        frame->Action(Command::OpenAnimation)->trigger();
        animation = qobject_cast<frmAnimation *>(frame->ActiveDocument());
        if (animation)
            animation->SetZoom(3);
        env.prompts.clear();
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    void activate(QWidget *w)
    {
        for (QMdiSubWindow *sub : frame->mdiArea()->subWindowList())
            if (sub->widget() == w)
                frame->mdiArea()->setActiveSubWindow(sub);
    }
    // Runs one write command through the frame; target is the file it writes.
    void run(const QString &command)
    {
        if (command == "selection export") {
            activate(snapshot);
            frame->Action(Command::ExportSelection)->trigger();
        } else if (command == "animation save") {
            activate(animation);
            frame->Action(Command::SaveAnimation)->trigger();
        } else if (command == "animation save as") {
            activate(animation);
            frame->Action(Command::SaveAnimationAs)->trigger();
        } else {
            g_Config.PromptToSave = 0; // the windows close without asking; shut-down writes VYR.CFG
            frame->Action(Command::Exit)->trigger();
        }
    }
};

// Points XDG_CONFIG_HOME (where VYR.CFG goes when the program's folder cannot take it) at
// path while the object lives.
struct UserConfigHome {
    explicit UserConfigHome(const QString &path) : saved(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path));
    }
    ~UserConfigHome()
    {
        if (saved.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", saved);
    }
    const QByteArray saved;
};

// The message each command gives for a failed write of target.
QString MessageOf(const QString &command, const QString &target, const QString &reason)
{
    const QString written = "Could not write " + target + ": " + reason;
    return command == "settings at shut-down" ? "Your settings could not be saved.\n" + target + ": " + reason
                                              : written;
}

// Inside a user and mount namespace with a small tmpfs on dir: the program set up there, the
// disk filled, then each command must fail with its "Save" message and leave every file and
// window as it was. Prints each fault; the count is the exit code.
int FullDiskChild(const QString &dir)
{
    std::printf("inside\n");
    std::fflush(stdout);
    int faults = 0;
    auto check = [&](bool ok, const QString &what) {
        if (!ok) {
            std::printf("FAIL: %s\n", qPrintable(what));
            ++faults;
        }
    };
    TestEnv env;
    QDir().mkpath(dir + "/Prog");
    SetProgramDir(dir + "/Prog");
    ConfigRecord config;
    config.SetDefaults(0, 0, 0, 0);
    const QByteArray oldConfig = config.Encode() + QByteArray(3000, 't');
    Program::write(dir + "/Prog/VYR.CFG", oldConfig);
    Program p(env, dir);
    check(p.snapshot && p.animation, "both windows open");
    if (!p.snapshot || !p.animation)
        return faults + 1;
    const QString selection = dir + "/Other/Sel.BMP";
    const QString other = dir + "/Other/Run.ANM";
    Program::write(selection, "kept bytes");
    Program::write(other, "kept bytes");
    const SnapshotState snapshotBefore = StateOf(p.snapshot);
    const AnimationState animationBefore = StateOf(p.animation);
    {
        QFile filler(dir + "/filler");
        filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray block(4096, 'f');
        while (filler.write(block) > 0) {
        }
    }
    for (const QString &command :
         {"selection export", "animation save", "animation save as", "settings at shut-down"}) {
        env.prompts.clear();
        const QString target = command == "selection export"       ? selection
                               : command == "animation save"       ? p.animationPath
                               : command == "animation save as"    ? other
                                                                   : dir + "/Prog/VYR.CFG";
        if (command == "selection export" || command == "animation save as") {
            env.prompts.files.enqueue(target);
            env.prompts.answers.enqueue(Prompter::Answer::Yes); // overwrite
        }
        p.run(command);
        std::printf("%s: %s\n", qPrintable(command), qPrintable(env.prompts.lastText()));
        check(env.prompts.lastTitle() == "Save"
                  && env.prompts.lastText() == MessageOf(command, target, ReasonOf("full disk")),
              command + ": the Save message");
        check(ReadWholeFile(p.snapshotPath) == p.snapshotBytes && ReadWholeFile(p.animationPath) == p.animationBytes
                  && ReadWholeFile(selection) == "kept bytes" && ReadWholeFile(other) == "kept bytes"
                  && ReadWholeFile(dir + "/Prog/VYR.CFG") == oldConfig,
              command + ": every file kept byte for byte");
        check(Entries(dir + "/Other") == QStringList({"Run.ANM", "Sel.BMP"})
                  && Entries(dir + "/Mine") == QStringList({"Game.SNA"})
                  && Entries(dir + "/Anims") == QStringList({"Walk.ANM"})
                  && Entries(dir + "/Prog") == QStringList({"VYR.CFG"}),
              command + ": nothing else left in the folders");
        if (command != "settings at shut-down")
            check(StateOf(p.snapshot) == snapshotBefore && StateOf(p.animation) == animationBefore,
                  command + ": both windows as they were");
    }
    return faults;
}

} // namespace

class tst_writefaults : public QObject {
    Q_OBJECT
private slots:
    void faults_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("fault");
        for (const char *command :
             {"selection export", "animation save", "animation save as", "settings at shut-down"})
            for (const char *fault : {"missing folder", "folder in the place", "pipe in the place", "size limit",
                                      "size limit, signal as a shell leaves it"})
                QTest::newRow(qPrintable(QString("%1, %2").arg(command, fault))) << command << fault;
    }
    void faults()
    {
        QFETCH(QString, command);
        QFETCH(QString, fault);
        TestEnv env;
        // A file stands in the way of the user's configuration folder too, so nothing
        // reaches the real settings.
        UserConfigHome home(env.writeFile("not-a-folder", "x"));
        const QString prog = env.path("Prog");
        QDir().mkpath(prog);
        SetProgramDir(prog);
        ConfigRecord config;
        config.SetDefaults(0, 0, 0, 0);
        // A longer file keeps its bytes after the record, so the limit falls inside the write.
        const QByteArray oldConfig = config.Encode() + QByteArray(3000, 't');
        Program::write(prog + "/VYR.CFG", oldConfig);
        // The program itself must keep SIGXFSZ from ending it.
        const bool sizeLimit = fault.startsWith("size limit");
        if (fault == "size limit, signal as a shell leaves it")
            std::signal(SIGXFSZ, SIG_DFL);
        Program p(env, env.dir());
        QVERIFY(p.snapshot);
        QVERIFY(p.animation);
        QVERIFY(p.snapshot->Document().GetSelection().Net().Visible);
        p.activate(p.snapshot); // the selection commands follow the active window
        QVERIFY(p.frame->Action(Command::ExportSelection)->isEnabled());
        QString target = command == "selection export"    ? env.writeFile("Other/Sel.BMP", "kept bytes")
                               : command == "animation save"    ? p.animationPath
                               : command == "animation save as" ? env.writeFile("Other/Run.ANM", "kept bytes")
                                                                : prog + "/VYR.CFG";
        const QByteArray targetBefore = ReadWholeFile(target);
        const SnapshotState snapshotBefore = StateOf(p.snapshot);
        const AnimationState animationBefore = StateOf(p.animation);
        const QByteArray clipBefore = frmClip::Instance().GetData().toLatin1();
        if (command == "selection export" || command == "animation save as") {
            env.prompts.files.enqueue(target);
            if (sizeLimit || fault == "pipe in the place")
                env.prompts.answers.enqueue(Prompter::Answer::Yes); // overwrite
        }
        {
            const QFileInfo info(target);
            if (fault == "missing folder") {
                QVERIFY(QDir(info.absolutePath()).removeRecursively());
            } else if (fault == "folder in the place") {
                QVERIFY(QFile::remove(target));
                QVERIFY(QDir().mkdir(target));
            } else if (fault == "pipe in the place") {
                QVERIFY(QFile::remove(target));
                QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
            }
            std::unique_ptr<FileSizeLimit> limit;
            if (sizeLimit)
                limit = std::make_unique<FileSizeLimit>(500, fault == "size limit");
            p.run(command);
            // With the program's folder gone, VYR.CFG was aimed at the user's folder.
            if (command == "settings at shut-down")
                target = ConfigWritePath();
        }

        // One message: no overwrite question for a folder, then the failure.
        const bool asksFirst = (sizeLimit || fault == "pipe in the place")
                               && (command == "selection export" || command == "animation save as");
        QCOMPARE(env.prompts.asked.size(), asksFirst ? 2 : 1);
        QCOMPARE(env.prompts.lastTitle(), QString("Save"));
        QCOMPARE(env.prompts.lastText(), MessageOf(command, target, ReasonOf(fault)));
        QCOMPARE(env.prompts.asked.last().icon, Prompter::Icon::Exclamation);
        if (sizeLimit)
            QCOMPARE(ReadWholeFile(target), targetBefore);
        if (fault == "folder in the place")
            QVERIFY(Entries(target).isEmpty());
        if (fault == "pipe in the place")
            QVERIFY(QFileInfo(target).exists() && !QFileInfo(target).isFile()); // still the pipe
        // No temporary file is left beside the target.
        if (QFileInfo(target).absoluteDir().exists())
            QCOMPARE(Entries(QFileInfo(target).absolutePath()), QStringList{QFileInfo(target).fileName()});
        // Files the command did not aim at are untouched.
        QCOMPARE(ReadWholeFile(p.snapshotPath), p.snapshotBytes);
        if (target != p.animationPath)
            QCOMPARE(ReadWholeFile(p.animationPath), p.animationBytes);
        if (command == "settings at shut-down")
            return; // the program has ended
        QCOMPARE(ReadWholeFile(prog + "/VYR.CFG"), oldConfig);
        QCOMPARE(StateOf(p.snapshot), snapshotBefore);
        QCOMPARE(StateOf(p.animation), animationBefore);
        QVERIFY(p.animation->GetChanged());
        QCOMPARE(frmClip::Instance().GetData().toLatin1(), clipBefore);
        QCOMPARE(OpenDocuments(DocumentKind::Animation), 1);
        QCOMPARE(OpenDocuments(DocumentKind::Snapshot), 1);
    }

    // The program's folder gone at shut-down: VYR.CFG goes to the user's configuration
    // folder, made for it, and no message is needed.
    void settingsFallBackToTheUserFolder()
    {
        TestEnv env;
        const QString xdg = env.path("home/config");
        UserConfigHome home(xdg);
        const QString prog = env.path("Prog");
        QDir().mkpath(prog);
        SetProgramDir(prog);
        frmMain *frame = env.startProgram();
        frame->show();
        g_Config.DefaultLines = 77;
        QVERIFY(QDir(prog).removeRecursively());
        frame->Action(Command::Exit)->trigger();
        const QString written = ConfigWritePath();
        QVERIFY2(env.prompts.asked.isEmpty(), qPrintable(env.prompts.lastText()));
        QVERIFY2(written.startsWith(xdg), qPrintable(written));
        ConfigRecord back;
        QVERIFY(back.Decode(ReadWholeFile(written)));
        QCOMPARE(back.DefaultLines, int16_t(77));
    }

    // Something other than a file where VYR.CFG belongs beside the program: the settings go to
    // the user's folder, the user is told once, and later exits say nothing.
    void settingsBesideBlocked_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("link to a device") << "device";
        QTest::newRow("link to a folder") << "folder link";
    }
    void settingsBesideBlocked()
    {
        QFETCH(QString, kind);
        TestEnv env;
        const QString xdg = env.path("home/config");
        UserConfigHome home(xdg);
        const QString prog = env.path("Prog");
        QDir().mkpath(prog);
        SetProgramDir(prog);
        const QString cfg = prog + "/VYR.CFG";
        if (kind == "folder")
            QVERIFY(QDir().mkdir(cfg));
        else if (kind == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(cfg).constData(), 0644), 0);
        else
            QVERIFY(QFile::link(kind == "device" ? "/dev/null" : env.dir(), cfg));
        for (int run = 0; run < 2; ++run) {
            env.prompts.clear();
            frmMain *frame = env.startProgram();
            frame->show();
            g_Config.PromptToSave = 0;
            g_Config.DefaultLines = int16_t(70 + run);
            frame->Action(Command::Exit)->trigger();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const QString written = ConfigWritePath();
            QVERIFY2(written.startsWith(xdg), qPrintable(written));
            ConfigRecord back;
            QVERIFY(back.Decode(ReadWholeFile(written)));
            QCOMPARE(back.DefaultLines, int16_t(70 + run));
            if (run == 0) {
                QCOMPARE(env.prompts.asked.size(), 1);
                QCOMPARE(env.prompts.lastText(),
                         cfg + " is not an ordinary file, so your settings are kept in " + written + ".");
                QCOMPARE(env.prompts.asked.last().icon, Prompter::Icon::Information);
            } else {
                QVERIFY2(env.prompts.asked.isEmpty(), qPrintable(env.prompts.lastText()));
            }
        }
        QVERIFY(QFileInfo(cfg).isSymLink() || QFileInfo(cfg).exists());
        QVERIFY(!QFileInfo(cfg).isFile());
    }

    // A name longer than the file system takes, chosen in each save dialog: the reason is told
    // and nothing is written anywhere.
    void nameTooLong_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *command : {"save as", "bmp", "raw", "selection export", "animation save as"})
            QTest::newRow(command) << command;
    }
    void nameTooLong()
    {
        QFETCH(QString, command);
        TestEnv env;
        Program p(env, env.dir());
        QVERIFY(p.snapshot);
        QVERIFY(p.animation);
        const SnapshotState snapshotBefore = StateOf(p.snapshot);
        const AnimationState animationBefore = StateOf(p.animation);
        const QString target = env.path("Other/" + QString(300, 'n') + ".BIN");
        env.prompts.files.enqueue(target);
        if (command == "save as" || command == "bmp" || command == "raw") {
            p.activate(p.snapshot);
            p.frame->Action(command == "save as" ? Command::SaveAs : command == "bmp" ? Command::ExportBitmap : Command::ExportRaw)
                ->trigger();
        } else {
            p.run(command);
        }
        QCOMPARE(env.prompts.dialogs.size(), 1);
        QCOMPARE(env.prompts.asked.size(), 1);
        QCOMPARE(env.prompts.lastTitle(), QString("Save"));
        QCOMPARE(env.prompts.lastText(), "Could not write " + target + ": File name too long");
        QVERIFY(Entries(env.path("Other")).isEmpty());
        QCOMPARE(StateOf(p.snapshot), snapshotBefore);
        QCOMPARE(StateOf(p.animation), animationBefore);
    }

    // Exit with a changed window whose save fails: the program stays, with the window, its
    // changes and the old files, and VYR.CFG is not written.
    void exitWithAFailedSaveStays_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("snapshot") << "snapshot";
        QTest::newRow("animation") << "animation";
    }
    void exitWithAFailedSaveStays()
    {
        QFETCH(QString, window);
        TestEnv env;
        const QString prog = env.path("Prog");
        QDir().mkpath(prog);
        SetProgramDir(prog);
        ConfigRecord config;
        config.SetDefaults(0, 0, 0, 0);
        const QByteArray oldConfig = config.Encode();
        Program::write(prog + "/VYR.CFG", oldConfig);
        Program p(env, env.dir());
        QVERIFY(p.snapshot);
        QVERIFY(p.animation);
        // Only the one window is changed: the other closes without a question.
        if (window == "snapshot")
            p.animation->SetChanged(false);
        else
            p.snapshot->Document().SetChanged(false);
        const SnapshotState snapshotBefore = StateOf(p.snapshot);
        const AnimationState animationBefore = StateOf(p.animation);
        env.prompts.answers.enqueue(Prompter::Answer::Yes);
        {
            FileSizeLimit limit(100);
            p.frame->Action(Command::Exit)->trigger();
        }
        QCOMPARE(env.prompts.lastTitle(), QString("Save"));
        QVERIFY(env.prompts.lastText().startsWith("Could not write "));
        QCOMPARE(TestFrame(), p.frame);
        QCOMPARE(ReadWholeFile(prog + "/VYR.CFG"), oldConfig);
        QCOMPARE(ReadWholeFile(p.snapshotPath), p.snapshotBytes);
        QCOMPARE(ReadWholeFile(p.animationPath), p.animationBytes);
        if (window == "snapshot") {
            QCOMPARE(StateOf(p.snapshot), snapshotBefore);
            QVERIFY(p.snapshot->GetChanged());
            QCOMPARE(OpenDocuments(DocumentKind::Snapshot), 1);
        } else {
            QCOMPARE(StateOf(p.animation), animationBefore);
            QVERIFY(p.animation->GetChanged());
            QCOMPARE(OpenDocuments(DocumentKind::Animation), 1);
        }
    }

    void reallyFullDisk()
    {
        const FullDiskRun run = RunInsideFullDisk(512);
        if (!run.available)
            QSKIP(qPrintable("no small full filesystem can be made here: " + run.output.trimmed()));
        QVERIFY2(run.passed, qPrintable(run.output));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--inside-full-disk") == 0)
        return FullDiskChild(QString::fromLocal8Bit(argv[2]));
    tst_writefaults t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_writefaults.moc"
