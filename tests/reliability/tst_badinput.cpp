// SPDX-License-Identifier: GPL-3.0-or-later
// Bad input through the real windows: files the program is handed, a damaged VYR.CFG, damaged
// .ANM files, damaged help files and extreme views. Each case ends in its own clear message or
// in a sound picture, and the program goes on working.

#include "../animation/AnimTestUtil.h"
#include "TestEnv.h"

#include "animation/AnimationFile.h"
#include "animation/AnimationSettings.h"
#include "animation/ui/frmAnimation.h"
#include "app/MemoryCheck.h"
#include "app/ConfigRecord.h"
#include "app/Program.h"
#include "mainframe/Startup.h"
#include "editing/AttributeColour.h"
#include "editing/ImageTools.h"
#include "help/HelpPrompt.h"
#include "help/ui/frmHelp.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"
#include "snapshot/NavigationRules.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScrollBar>
#include <QtEndian>
#include <QtTest>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray le16(int v)
{
    QByteArray b(2, 0);
    qToLittleEndian<qint16>(qint16(v), b.data());
    return b;
}
// The parameter is 64 bits wide because -2147483648 is written as a negated literal that does not
// fit an int; the value is narrowed to four bytes, lowest first, when stored.
QByteArray le32(qint64 v)
{
    QByteArray b(4, 0);
    qToLittleEndian<qint32>(qint32(v), b.data());
    return b;
}

// A window closed through deleteLater stays in the list until its deferred delete is delivered.
// Flushing those events first makes the count show the windows that are really left.
int Windows(frmMain *frame)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return int(frame->mdiArea()->subWindowList().size());
}

// Gives null when no document is active or the active one is of another type, so callers verify
// the pointer before they use it.
template <class T> T *Active(frmMain *frame)
{
    return qobject_cast<T *>(frame->ActiveDocument());
}

// Bytes that hold no digit, comma, quote or line end: no field of a help file can start a key.
QByteArray Junk(int length)
{
    // The seed is fixed, so the bytes are the same on each call and a short result is the
    // beginning of a longer one. The title check in animationFiles calls Junk(30) again and counts
    // on that.
    QByteArray b(length, 0);
    quint32 s = 12345;
    for (int i = 0; i < length; ++i) {
        // The unsigned product wraps at 32 bits, which the generator needs. The top byte is used
        // because the low bits of such a generator repeat after a short cycle.
        s = s * 1103515245u + 12345u;
        char c = char(s >> 24);
        if ((c >= '0' && c <= '9') || c == ',' || c == '"' || c == '\n' || c == '\r' || c == ' ')
            c = char(0xFE);
        // The length is kept, since a forbidden byte is replaced by 0xFE and not dropped; the rows
        // that overwrite part of a record depend on it.
        b[i] = c;
    }
    return b;
}

// A file that this process may not read, root or not: as root the file system identity is
// dropped to nobody's for the call, which takes the override away for that one look.
struct Unreadable {
    // The folder is opened to other users so that the dropped identity can still reach the file.
    // Otherwise the folder would refuse the look and the case would not test the file's own
    // permissions.
    explicit Unreadable(const QString &dir)
    {
        ::chmod(QFile::encodeName(dir).constData(), 0755);
    }
    // Takes the permissions away, calls f once and puts 0644 back, so the path must name an
    // existing file whose mode may end up as 0644. f has to return normally, because the restoring
    // lines stand after the call.
    template <class F> void run(const QString &path, F f)
    {
        ::chmod(QFile::encodeName(path).constData(), 0);
        // The file system identity belongs to the calling thread, so the read under test has to
        // happen inside f on this thread, not in work that f leaves for later.
        if (::geteuid() == 0) {
            ::setfsuid(65534);
            f();
            ::setfsuid(0);
        } else {
            // An ordinary user is already refused by mode 0, even as the file's owner, so no
            // change of identity is needed.
            f();
        }
        ::chmod(QFile::encodeName(path).constData(), 0644);
    }
};

// Every pixel of the window's picture is ink where PixelIsSet says so and paper elsewhere,
// over a grid of points that takes in every edge; the picture has the size its view gives.
void CheckSoundPicture(frmSnapshot *w, const QSize &zoomed)
{
    const int z = w->picImage()->zoomFactor();
    // The widget has the zoomed size while its image stays at 1:1. At zoom factor 4 a view of 256
    // by 192 needs a widget of 1024 by 768 over an image of 256 by 192.
    QCOMPARE(w->picImage()->size(), zoomed);
    const QImage &img = w->picImage()->image();
    // A view of width 0 has no pixel to sample, and width() - 1 below would give the column -1.
    if (zoomed.isEmpty()) {
        QVERIFY(img.isNull() || img.size().isEmpty());
        return;
    }
    QCOMPARE(img.size(), QSize(zoomed.width() / z, zoomed.height() / z));
    // Ink and paper are worked out from the window's attribute, independently of the image, so a
    // picture drawn in the wrong colours fails too.
    const QRgb ink = PaletteColour(AttributeColour(w->GetAttribute(), "FORE")).rgb();
    const QRgb paper = PaletteColour(AttributeColour(w->GetAttribute(), "BACK")).rgb();
    // The grid has roughly 37 by 23 points: 256 / 37 gives a step of 6 and 192 / 23 a step of 8.
    // The lower limit of 1 keeps the loops moving when a picture is narrower than 37 or lower than
    // 23 pixels.
    const int stepX = std::max(1, img.width() / 37), stepY = std::max(1, img.height() / 23);
    QList<int> xs, ys;
    for (int x = 0; x < img.width(); x += stepX)
        xs << x;
    // The last column is rarely a multiple of the step: with 256 and 6 the loop stops at 252, so
    // 255 is added by hand. A repeated point does no harm.
    xs << img.width() - 1;
    for (int y = 0; y < img.height(); y += stepY)
        ys << y;
    ys << img.height() - 1;
    for (int y : ys)
        for (int x : xs) {
            // PixelIsSet takes zoomed coordinates, so the middle of the pixel's block is asked
            // for. With x 3 and z 4 that is 14, inside the block 12..15.
            const bool set = w->PixelIsSet(float(x * z + z / 2), float(y * z + z / 2));
            // The alpha byte is forced to opaque so that the colour alone decides the comparison.
            const QRgb seen = img.pixel(x, y) | 0xFF000000u;
            // QFAIL leaves this function but not its caller, so a caller that loops has to look at
            // currentTestFailed itself.
            if (seen != (set ? ink : paper))
                QFAIL(qPrintable(QString("pixel %1,%2 at zoom %3 is %4, PixelIsSet says %5")
                                     .arg(x).arg(y).arg(z).arg(seen, 0, 16).arg(set)));
        }
}

// Types into a value box as the user does: select all, then the keys.
void Type(QLineEdit *box, const QString &text)
{
    // Keys arrive one by one, so the box also passes through the values on the way: typing 192
    // over a selection gives 1, then 19, then 192. The new text replaces the old because the first
    // key overwrites the selection.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

class tst_badinput : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each row. Settings left behind by one row's animation would
    // otherwise be the starting point of the next.
    void init()
    {
        SharedAnimSettings = AnimationSettings();
        AnimSettingsChanged = false;
    }

    // ---- Files handed to a snapshot window ----------------------------------------------
    // Chosen through File > Open: the "Open file" message with the reason, no window and no
    // count; a one-byte file opens and shows its byte.
    void snapshotFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message"); // %1 the path; empty: the file opens
        QTest::newRow("empty file") << "empty" << "%1 is empty: it has no bytes to show.";
        QTest::newRow("one byte") << "one byte" << "";
        QTest::newRow("unreadable file") << "unreadable" << "%1 cannot be read: Permission denied.";
        QTest::newRow("fifo") << "fifo" << "%1 is not an ordinary file.";
        QTest::newRow("dangling symbolic link") << "dangling" << "File not found!";
        QTest::newRow("symbolic link loop") << "loop" << "File not found!";
        QTest::newRow("folder") << "folder" << "%1 is a folder, not a file.";
        QTest::newRow("link to a folder") << "folder link" << "%1 is a folder, not a file.";
        QTest::newRow("sparse, 2 GiB") << "sparse 2" << "%1 is larger than 2 GiB and cannot be opened.";
        QTest::newRow("sparse, 5 GiB") << "sparse 5" << "%1 is larger than 2 GiB and cannot be opened.";
        QTest::newRow("device") << "device" << "%1 is not an ordinary file.";
    }
    void snapshotFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // A fresh environment per row keeps the queued paths and the recorded messages of one kind
        // of file apart from those of the next.
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->show();
        QString path = env.path("Bad/Game.SNA");
        QDir().mkpath(env.path("Bad"));
        const QByteArray path8 = QFile::encodeName(path);
        if (kind == "empty") {
            env.writeFile("Bad/Game.SNA", {});
        } else if (kind == "one byte" || kind == "unreadable") {
            env.writeFile("Bad/Game.SNA", QByteArray(1, char(0xA5)));
        } else if (kind == "fifo") {
            // Opening a pipe for reading waits until someone writes, and nobody does here. The
            // program has to look at the kind of file before it opens it, or this row hangs.
            QCOMPARE(::mkfifo(path8.constData(), 0644), 0);
        } else if (kind == "dangling") {
            // QFile::link takes the target first and the link's own name second; the target is not
            // created, so the link leads nowhere.
            QVERIFY(QFile::link(env.path("Bad/gone.sna"), path));
        } else if (kind == "loop") {
            // The two links name each other, so following either one does not arrive at a file.
            QVERIFY(QFile::link(env.path("Bad/Other.SNA"), path));
            QVERIFY(QFile::link(path, env.path("Bad/Other.SNA")));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == "folder link") {
            QVERIFY(QFile::link(env.path("Bad"), path));
        } else if (kind.startsWith("sparse")) {
            const int fd = ::open(path8.constData(), O_CREAT | O_WRONLY, 0644);
            QVERIFY(fd >= 0);
            // 1 << 31 is 2147483648, one more than an int can hold. 5 << 30 is 5368709120, whose
            // low 32 bits are 1073741824, so a length cut to 32 bits would pass for an acceptable
            // 1 GiB.
            const off_t size = kind == "sparse 2" ? (off_t(1) << 31) : (off_t(5) << 30);
            // The length is set without writing data, so the huge file takes next to no disk
            // space.
            QCOMPARE(::ftruncate(fd, size), 0);
            ::close(fd);
        } else if (kind == "device") {
            // The device reports a size of 0 yet can be read without end, so neither its size nor
            // reading to the end is of use. Its refusal has to come from the kind of file, not
            // from the size rule.
            path = "/dev/zero";
        }
        // The path must be waiting before the command runs, because the file prompt is answered
        // from this queue during trigger().
        env.prompts.files.enqueue(path);
        if (kind == "unreadable") {
            // Unreadable opens up the environment's own folder only. The file lies one level
            // deeper, so the folder Bad needs the same mode.
            Unreadable u(env.dir());
            ::chmod(QFile::encodeName(env.path("Bad")).constData(), 0755);
            u.run(path, [&] { frame->Action(Command::OpenSnapshot)->trigger(); });
        } else {
            frame->Action(Command::OpenSnapshot)->trigger();
        }

        if (message.isEmpty()) {
            QVERIFY2(env.prompts.asked.isEmpty(), qPrintable(env.prompts.lastText()));
            QCOMPARE(Windows(frame), 1);
            // The window must exist before its content is checked: Active gives null for another
            // type, and the lines below use the pointer directly.
            frmSnapshot *w = Active<frmSnapshot>(frame);
            QVERIFY(w);
            QCOMPARE(w->GetFileLength(), 1);
            QCOMPARE(w->GetOffset(), 0);
            // One byte is far less than the view shows, yet the picture keeps its full 256 by 192
            // and the rest must come out as paper.
            CheckSoundPicture(w, QSize(256, 192));
            // 0xA5 across the first eight pixels of the top line, paper after it.
            for (int x = 0; x < 16; ++x)
                QCOMPARE(w->PixelIsSet(x, 0), x < 8 && ((0xA5 >> (7 - x)) & 1));
            return;
        }
        // Exactly one message: a second one would mean that the refused file was taken further
        // after the first.
        QCOMPARE(env.prompts.asked.size(), 1);
        QCOMPARE(env.prompts.lastTitle(), QString("Open file"));
        // Texts without a marker are compared as they are, since arg() warns when it finds nothing
        // to replace.
        QCOMPARE(env.prompts.lastText(), message.contains("%1") ? message.arg(QDir::toNativeSeparators(path)) : message);
        QCOMPARE(Windows(frame), 0);
        // The window list and the document counter are kept apart, so both are checked; a refused
        // file may leave neither a window nor a count behind.
        QCOMPARE(OpenDocuments(DocumentKind::Snapshot), 0);
        QVERIFY(!frame->Action(Command::Save)->isEnabled());
    }

    // ---- VYR.CFG ---------------------------------------------------------------------------
    // A damaged file gives the defaults or its sound fields, a snapshot then opens with a
    // sound picture, and shut-down writes a whole record again.
    void configFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message"); // the one message at start-up, if any
        ConfigRecord good;
        good.SetDefaults(0, 0, 0, 0);
        // The damaged rows start from this sound record, so each of them differs from it just
        // where the row says.
        const QByteArray full = good.Encode();
        const QString versionChange = "This is a new version of VYR.  Your settings have been reset.";
        QTest::newRow("truncated") << "file" << full.left(200) << "";
        QByteArray garbage = Junk(526);
        QTest::newRow("garbage") << "file" << garbage << versionChange;
        // The same junk with the first ten bytes of a sound record. Those decide whether the
        // version message appears, so here the junk behind them has to be coped with in silence.
        garbage.replace(0, 10, full.left(10));
        QTest::newRow("garbage, right version") << "file" << garbage << "";
        QByteArray wild = full;
        // Nine two-byte fields in a row, set to alternate extremes: 442 % 4 is 2 and gives -32768,
        // 444 % 4 is 0 and gives 32767. Neighbouring fields therefore never agree.
        for (int at : {442, 444, 446, 448, 450, 452, 454, 456, 458})
            wild.replace(at, 2, le16(at % 4 ? -32768 : 32767));
        QTest::newRow("every default at its extreme") << "file" << wild << "";
        QByteArray junkNames = full;
        // Starts at byte 38 and covers 400 bytes, up to 437. The field at 442 and those after it
        // keep their sound values, and the record keeps its length.
        junkNames.replace(10 + 16 + 12, 400, Junk(400)); // over the recent names
        QTest::newRow("binary junk in the recent names") << "file" << junkNames << "";
        QTest::newRow("autoload of a pipe, a folder, an empty file and a good one")
            << "autoload" << QByteArray() << "";
        QTest::newRow("folder") << "folder" << QByteArray() << "";
        QTest::newRow("unreadable") << "unreadable" << full << "";
        QTest::newRow("fifo") << "fifo" << QByteArray() << "";
        QTest::newRow("dangling symbolic link") << "dangling" << QByteArray() << "";
    }
    void configFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        TestEnv env;
        const QString cfg = env.path("VYR.CFG");
        // The file has to stand in place before startProgram, which is where it is read; a
        // dangling link and a pipe are likewise set up ahead of it.
        if (kind == "file" || kind == "unreadable")
            env.writeFile("VYR.CFG", bytes);
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(cfg));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(cfg).constData(), 0644), 0);
        QStringList refused;
        if (kind == "autoload") {
            ConfigRecord r;
            r.SetDefaults(0, 0, 0, 0);
            r.AutoloadFiles = 1;
            refused = QStringList{env.path("old.sna"), env.path("Folder.SNA"), env.path("pipe.sna")};
            // Entry 0 stays blank and the other four are read from the back. The messages
            // therefore name the pipe, the folder and the empty file in that order, and the good
            // file opens last.
            r.RecentFiles = {QString(), env.writeFile("good.sna", CountingBytes(300)), refused[0], refused[1], refused[2]};
            env.writeFile("old.sna", {});
            QVERIFY(QDir().mkdir(refused[1]));
            QCOMPARE(::mkfifo(QFile::encodeName(refused[2]).constData(), 0644), 0);
            env.writeFile("VYR.CFG", r.Encode());
        }
        else if (kind == "dangling")
            QVERIFY(QFile::link(env.path("nowhere.cfg"), cfg));
        frmMain *frame = nullptr;
        if (kind == "unreadable") {
            Unreadable u(env.dir());
            // Start-up itself runs without access, because that is when the file is read. The mode
            // is back at 0644 before shut-down, so the record can be written at the end.
            u.run(cfg, [&] { frame = env.startProgram(); });
        } else {
            frame = env.startProgram();
        }
        frame->show();
        if (kind == "autoload") {
            // Oldest first: each refusal told, the good file open.
            QCOMPARE(env.prompts.asked.size(), 3);
            QCOMPARE(env.prompts.asked[0].text, refused[2] + " is not an ordinary file.");
            QCOMPARE(env.prompts.asked[1].text, refused[1] + " is a folder, not a file.");
            QCOMPARE(env.prompts.asked[2].text, refused[0] + " is empty: it has no bytes to show.");
            for (const auto &a : env.prompts.asked)
                QCOMPARE(a.title, QString("Open file"));
            QCOMPARE(Windows(frame), 1);
            QCOMPARE(OpenDocuments(DocumentKind::Snapshot), 1);
        } else {
            if (message.isEmpty())
                QVERIFY2(env.prompts.asked.isEmpty(), qPrintable(env.prompts.lastText()));
            else
                QCOMPARE(env.prompts.lastText(), message);
            QCOMPARE(Windows(frame), 0);
        }

        // Messages from start-up have been checked by now and are cleared, so that anything found
        // below comes from opening the snapshot.
        env.prompts.clear();
        env.prompts.files.enqueue(env.writeFile("game.sna", CountingBytes(49179)));
        frame->Action(Command::OpenSnapshot)->trigger();
        QVERIFY2(env.prompts.asked.isEmpty(), qPrintable(env.prompts.lastText()));
        frmSnapshot *w = Active<frmSnapshot>(frame);
        QVERIFY(w);
        // The offset comes from the settings, which may hold any value after damage; it has to be
        // brought inside the file's 49179 bytes before the first picture is drawn.
        QVERIFY(w->GetOffset() >= 0 && w->GetOffset() < 49179);
        ViewState v = w->Document().View();
        // The window's current zoom is copied into the view so that the expected size is worked
        // out for what is on screen, whatever zoom the damaged settings led to.
        v.zoomIndex = w->GetZoom();
        CheckSoundPicture(w, ZoomedPictureSize(v));
        // Every navigation step keeps the view inside the file.
        w->scrAddr()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        w->scrAddr()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QVERIFY(w->GetOffset() >= 0 && w->GetOffset() < 49179);

        // The windows go first and must agree to close, so that shut-down has no open document
        // left when it writes the settings.
        QVERIFY(frame->CloseAllChildren());
        ShutDown(TestFrame());
        if (kind == "folder" || kind == "fifo") {
            // Nothing is written where the folder or the pipe stands: told, with the path.
            QCOMPARE(env.prompts.lastTitle(), QString("Save"));
            QVERIFY2(env.prompts.lastText().contains(cfg), qPrintable(env.prompts.lastText()));
            return;
        }
        QVERIFY2(env.prompts.asked.isEmpty(), qPrintable(env.prompts.lastText()));
        ConfigRecord back;
        // A dangling link is written through.
        QVERIFY(QFileInfo(cfg).isFile());
        // Decoding must succeed even where the file was truncated or junk at the start: shut-down
        // replaces the damage and does not carry it on.
        QVERIFY(back.Decode(ReadWholeFileOrEmpty(cfg)));
    }

    // ---- .ANM files --------------------------------------------------------------------------
    // Opened through Animation > Open: each damaged field is refused with the "Animation"
    // message naming it and no window; the odd but storable ones play.
    void animationFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("at");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message"); // %1 the path; empty: the window opens
        const QString cannot = "%1 cannot be played: ";
        // One damaged field: its position in the encoded record, the bytes that go there, and the
        // part of the message that names the fault with its value.
        struct Field {
            const char *name;
            int at;
            QByteArray bytes;
            const char *fault;
        };
        const Field fields[] = {
            {"width 0", 230, le16(0), "the width 0 is not a multiple of 8 from 8 to 256"},
            {"width 12", 230, le16(12), "the width 12 is not a multiple of 8 from 8 to 256"},
            {"width 264", 230, le16(264), "the width 264 is not a multiple of 8 from 8 to 256"},
            {"width -8", 230, le16(-8), "the width -8 is not a multiple of 8 from 8 to 256"},
            {"lines 0", 232, le16(0), "the number of lines 0 is not between 1 and 192"},
            {"lines 193", 232, le16(193), "the number of lines 193 is not between 1 and 192"},
            {"lines -32768", 232, le16(-32768), "the number of lines -32768 is not between 1 and 192"},
            {"zoom 0", 234, le16(0), "the zoom 0 is not between 1 and 5"},
            {"zoom 6", 234, le16(6), "the zoom 6 is not between 1 and 5"},
            {"offset -1", 236, le32(-1), "the offset -1 is negative"},
            {"frames 1", 240, le16(1), "the number of frames 1 is less than 2"},
            {"frames -32768", 240, le16(-32768), "the number of frames -32768 is less than 2"},
            {"step 1", 242, le32(1), "the frame step 1 is less than 2"},
            {"step -2147483648", 242, le32(-2147483648LL), "the frame step -2147483648 is less than 2"},
            {"pause 1", 246, le16(1), "the pause 1 is less than 2"},
            {"pause -1", 246, le16(-1), "the pause -1 is less than 2"},
            {"repeat -1", 248, le16(-1), "the repeat type -1 is not 0, 1 or 2"},
            {"repeat 3", 248, le16(3), "the repeat type 3 is not 0, 1 or 2"},
            {"snapshot length 0", 250, le32(0), "the snapshot length 0 is less than 1"},
            {"snapshot length -1", 250, le32(-1), "the snapshot length -1 is less than 1"},
            {"mode 1", 755, le16(1), "the display mode 1 is not 0, 3, 4, 5 or 6"},
            {"mode 2", 755, le16(2), "the display mode 2 is not 0, 3, 4, 5 or 6"},
            {"mode 7", 755, le16(7), "the display mode 7 is not 0, 3, 4, 5 or 6"},
            {"upside down -1", 757, le16(-1), "the upside-down flag -1 is not 0 or 1"},
            {"upside down 2", 757, le16(2), "the upside-down flag 2 is not 0 or 1"},
        };
        // One field is changed per row and the others stay sound, so the message can only come
        // from that field. The message is the common opening, the fault and a full stop.
        for (const Field &f : fields)
            QTest::newRow(f.name) << "field" << f.at << f.bytes << cannot + f.fault + ".";
        // The length is checked exactly. 758 and 760 bytes are both refused, although the longer
        // one still holds a whole record at its start.
        const QString size = "%1 is not an animation file: an animation file is exactly 759 bytes long.";
        QTest::newRow("empty") << "cut" << 0 << QByteArray() << size;
        QTest::newRow("one byte") << "cut" << 1 << QByteArray() << size;
        QTest::newRow("cut before the flags") << "cut" << 755 << QByteArray() << size;
        QTest::newRow("one byte short") << "cut" << 758 << QByteArray() << size;
        QTest::newRow("one byte over") << "pad" << 0 << QByteArray(1, 0) << size;
        QTest::newRow("padded with 64 KiB") << "pad" << 0 << QByteArray(65536, ' ') << size;
        QTest::newRow("folder") << "folder" << 0 << QByteArray() << "%1 is a folder, not an animation file.";
        QTest::newRow("fifo") << "fifo" << 0 << QByteArray() << "%1 is not an ordinary file.";
        // 3 GiB is 3221225472, which turns negative in a signed 32-bit number, so the length must
        // be compared at full width.
        QTest::newRow("sparse, 3 GiB") << "sparse" << 0 << QByteArray() << size;
        QTest::newRow("unreadable") << "unreadable" << 0 << QByteArray() << "Cannot read %1: Permission denied.";
        // Here the animation file is sound and the snapshot it names is refused, so the message
        // carries the snapshot's path, marked %2.
        QTest::newRow("snapshot unreadable") << "snapshot unreadable" << 0 << QByteArray()
                                             << "Cannot read %2: Permission denied.";
        // Storable, if odd: these play.
        QTest::newRow("junk in the title and notes") << "junk" << 0 << QByteArray() << "";
        // The largest 32-bit offset lies far behind the 2048 bytes of the snapshot. That is
        // allowed, and the frames come out as plain paper.
        QTest::newRow("offset past the snapshot") << "field" << 236 << le32(2147483647) << "";
        QTest::newRow("most frames, longest step") << "far" << 0 << QByteArray() << "";
        // The stored length is only what the record claims; the bytes held later must not exceed
        // the 2048 that the file really has.
        QTest::newRow("stored length past the file") << "field" << 250 << le32(2147483647) << "";
        QTest::newRow("empty snapshot") << "empty snapshot" << 0 << QByteArray() << "";
        QTest::newRow("columns") << "field" << 755 << le16(5) << "";
        QTest::newRow("zigzag") << "field" << 755 << le16(6) << "";
        const QString lost = "The snapshot associated with this animation cannot be found.  Select another?";
        QTest::newRow("snapshot does not fit in memory") << "no memory" << 0 << QByteArray()
                                                         << "The snapshot %2 does not fit in memory.";
        QTest::newRow("snapshot is a folder") << "snapshot folder" << 0 << QByteArray() << lost;
        QTest::newRow("snapshot is a pipe") << "snapshot fifo" << 0 << QByteArray() << lost;
    }
    void animationFiles()
    {
        QFETCH(QString, kind);
        QFETCH(int, at);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->show();
        const QString snapshot = env.writeFile("snap.sna", CountingBytes(2048));
        AnimationSettings s = SmallAnimation(snapshot, 2048);
        // Ping-pong makes stepping turn round at the ends, which is where a frame number could
        // leave its range.
        s.RepeatType = RepeatPingPong;
        if (kind == "far") {
            // With these limits the last frame lies 32766 steps of 2147483647 bytes along, over 70
            // trillion bytes, so a sum in 32 bits would wrap and might land inside the file.
            s.Frames = 32767;
            s.Step = 2147483647;
        }
        if (kind == "empty snapshot")
            env.writeFile("snap.sna", {});
        if (kind == "snapshot folder" || kind == "snapshot fifo") {
            // The record keeps naming the same path, but something that is not a file now stands
            // there, and the program must treat it as a snapshot it cannot find.
            QVERIFY(QFile::remove(snapshot));
            if (kind == "snapshot folder")
                QVERIFY(QDir().mkdir(snapshot));
            else
                QCOMPARE(::mkfifo(QFile::encodeName(snapshot).constData(), 0644), 0);
            // The question is answered with No, so no second file is asked for and the row ends
            // without a window. Without a queued answer the prompt would have nothing to go by.
            env.prompts.answers.enqueue(Prompter::Answer::No); // select another?
        }
        QByteArray record = s.Encode();
        if (kind == "junk") {
            // The 30 bytes at 200 end just before the width at 230, and the 500 at 255 end just
            // before the mode at 755. The numbers therefore stay sound and only the texts turn to
            // junk.
            record.replace(200, 30, Junk(30));
            record.replace(255, 500, Junk(500));
        }
        if (kind == "field")
            record.replace(at, bytes.size(), bytes);
        else if (kind == "cut")
            record = record.left(at);
        else if (kind == "pad")
            record += bytes;
        const QString path = env.path("Anims/Walk.ANM");
        const QByteArray path8 = QFile::encodeName(path);
        QDir().mkpath(env.path("Anims"));
        if (kind == "folder") {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == "fifo") {
            QCOMPARE(::mkfifo(path8.constData(), 0644), 0);
        } else if (kind == "sparse") {
            env.writeFile("Anims/Walk.ANM", record);
            // The sound record is stretched with a hole behind it, so its beginning would decode
            // and the length alone is at fault.
            QCOMPARE(::truncate(path8.constData(), off_t(3) << 30), 0);
        } else {
            env.writeFile("Anims/Walk.ANM", record);
        }
        env.prompts.files.enqueue(path);
        if (kind.endsWith("unreadable")) {
            Unreadable u(env.dir());
            // The same helper serves both rows. Whichever file is closed off, the command has to
            // run inside the call, while the permissions are gone.
            u.run(kind == "unreadable" ? path : snapshot, [&] { frame->Action(Command::OpenAnimation)->trigger(); });
        } else if (kind == "no memory") {
            // A ceiling of 1000 is below the snapshot's 2048 bytes, so loading it is refused. The
            // ceiling outlives this row's objects, so it is put back at once, before a check can
            // leave the function.
            MemoryCheck::SetCeilingForTests(1000);
            frame->Action(Command::OpenAnimation)->trigger();
            MemoryCheck::SetCeilingForTests(-1);
        } else {
            frame->Action(Command::OpenAnimation)->trigger();
        }

        if (!message.isEmpty()) {
            QCOMPARE(env.prompts.asked.size(), 1);
            QCOMPARE(env.prompts.lastTitle(), QString("Animation"));
            // The markers are replaced by name because some messages hold %2 without %1. arg()
            // fills the lowest marker left, so the first call would put the animation's path where
            // the snapshot's belongs.
            QCOMPARE(env.prompts.lastText(), QString(message).replace("%1", path).replace("%2", snapshot));
            QCOMPARE(Windows(frame), 0);
            QCOMPARE(OpenDocuments(DocumentKind::Animation), 0);
            QFile::remove(path);
            return;
        }
        QVERIFY2(env.prompts.asked.isEmpty(), qPrintable(env.prompts.lastText()));
        QCOMPARE(Windows(frame), 1);
        frmAnimation *w = Active<frmAnimation>(frame);
        QVERIFY(w);
        QCOMPARE(OpenDocuments(DocumentKind::Animation), 1);
        // Every step, both ways, stays within the frames and draws a frame of the stored size.
        for (int i = 0; i < 6; ++i)
            w->NextFrame();
        for (int i = 0; i < 9; ++i)
            w->PreviousFrame();
        QVERIFY(w->CurrentFrame() >= 0 && w->CurrentFrame() < w->Settings().Frames);
        // The size comes from the record that SmallAnimation made; none of the rows that play
        // changes its width or lines.
        QCOMPARE(w->FrameImage().size(), QSize(16, 8));
        if (kind == "junk") {
            // The title is the junk from byte 200, read as Latin-1 and trimmed. The generator
            // repeats itself, so the expected text can be made afresh.
            QCOMPARE(w->windowTitle(), QString::fromLatin1(Junk(30)).trimmed());
        }
        // Row "offset -1" also has at 236, but it expects a message and has returned above; what
        // remains is the offset past the end.
        if (kind == "empty snapshot" || at == 236) {
            // Nothing of the file in the frame: all paper.
            const QRgb paper = PaletteColour(AttributeColour(56, "BACK")).rgb();
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 16; ++x)
                    QCOMPARE(w->FrameImage().pixel(x, y) | 0xFF000000u, paper);
        }
        QVERIFY(w->SnapshotBytes().size() <= 2048);
        // Closing must bring the document counter back to 0, or later rows that count on it would
        // start wrong.
        QVERIFY(w->subWindow()->close());
        QCOMPARE(OpenDocuments(DocumentKind::Animation), 0);
    }

    // ---- VYRHELP.DAT ---------------------------------------------------------------------------
    // The assistant on and the pointer over the snapshot window's Offset box (help id 3): the
    // bubble shows the text found, or the message that says why there is none.
    void helpFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        const QByteArray big(4 << 20, 'x');
        // The quote is dropped and the comma after it belongs to the text, but the line end still
        // closes the text although no second quote comes.
        QTest::newRow("stray quote opens the text") << "file" << QByteArray("3,\"offset, here\n4,four\n")
                                                    << "offset, here";
        // The key 3 stands alone on its line, so the next field in the file becomes its text: the
        // 9 of the second line.
        QTest::newRow("stray quote before the key") << "file" << QByteArray("\"3\n9,nine\n") << "9";
        QTest::newRow("stray quote at the end") << "file" << QByteArray("2,two\n\"") << HelpNotFound;
        QTest::newRow("quotes inside the text") << "file" << QByteArray("3,a \"b\" c\n") << "a \"b\" c";
        // The key is read from the digits at the front of the field, so a 3 followed by 4 MiB of
        // letters still counts as key 3.
        QTest::newRow("huge key field") << "file" << "3" + big + ",big key\n" << "big key";
        QTest::newRow("huge field before the key") << "file" << big + "\n3,after\n" << "after";
        // The text is cut at 64 KiB: of the 4194304 letters the first 65536 are shown.
        QTest::newRow("huge text") << "file" << "3," + big + "\n" << QString(big.left(64 * 1024));
        QTest::newRow("binary junk") << "file" << Junk(100000) << HelpNotFound;
        QTest::newRow("binary junk then the key") << "file" << Junk(50000) + "\n3,found\n" << "found";
        // The lengths are given because a literal would otherwise end at the NUL. The 8 bytes are
        // 3, comma, a, b, NUL, c, d and the line end.
        QTest::newRow("NUL inside the text") << "file" << QByteArray("3,ab\0cd\n", 8) << QString::fromLatin1("ab\0cd", 5);
        // Keys and texts alternate across commas as they do across lines, so 3 is found as the
        // fifth field.
        QTest::newRow("no line ends") << "file" << QByteArray("1,one,2,two,3,three") << "three";
        QByteArray run;
        // 200000 fields, 400000 bytes, come before the key wanted, all of them on one line; the
        // search has to get through them without piling up work or stack.
        for (int i = 0; i < 100000; ++i)
            run += "1,a,";
        QTest::newRow("no line ends, long") << "file" << run + "3,x" << "x";
        QTest::newRow("only line ends") << "file" << QByteArray(100000, '\n') << HelpNotFound;
        QTest::newRow("folder") << "folder" << QByteArray() << HelpFileUnreadable;
        QTest::newRow("unreadable") << "unreadable" << QByteArray("3,offset\n") << HelpFileUnreadable;
        QTest::newRow("fifo") << "fifo" << QByteArray() << HelpFileUnreadable;
        QTest::newRow("dangling symbolic link") << "dangling" << QByteArray() << HelpFileUnreadable;
    }
    void helpFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        TestEnv env;
        const QString help = env.path("VYRHELP.DAT");
        if (kind == "file" || kind == "unreadable")
            env.writeFile("VYRHELP.DAT", bytes);
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(help));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(help).constData(), 0644), 0);
        else if (kind == "dangling")
            QVERIFY(QFile::link(env.path("nowhere.dat"), help));
        frmMain *frame = env.startProgram();
        frame->show();
        env.prompts.files.enqueue(env.writeFile("game.sna", CountingBytes(6912)));
        frame->Action(Command::OpenSnapshot)->trigger();
        frmSnapshot *w = Active<frmSnapshot>(frame);
        QVERIFY(w);
        frame->Action(Command::Assistant)->trigger();
        // The bubble belongs to this one shared window, so it must exist before the pointer moves
        // over the box.
        QVERIFY(frmHelp::Instance());
        QVERIFY(g_Config.HelpAssistant != 0);
        // The event is built and sent by hand, so the case does not depend on where the real
        // pointer is or on whether the window is in front.
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), w->txtValue(0)->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        if (kind == "unreadable") {
            Unreadable u(env.dir());
            // The file is read when the pointer moves and not at start-up, so withholding it
            // around this one event is enough.
            u.run(help, [&] { QCoreApplication::sendEvent(w->txtValue(0), &move); });
        } else {
            QCoreApplication::sendEvent(w->txtValue(0), &move);
        }
        // Sizes are compared first. With a text of 65536 characters a wrong length then fails with
        // two numbers before the long strings are looked at.
        QCOMPARE(frmHelp::Instance()->lblBubble()->text().size(), shown.size());
        QCOMPARE(frmHelp::Instance()->lblBubble()->text(), shown);
        QVERIFY(frmHelp::Instance()->BubbleShown());
        // Grabbing makes the window paint, so a huge text or one with a NUL has to get through
        // drawing as well as storage.
        frmHelp::Instance()->grab();
        // The command is a toggle: the first trigger switched the assistant on and this one
        // switches it off again.
        frame->Action(Command::Assistant)->trigger();
        QFile::remove(help);
    }

    // ---- The command-line companion -------------------------------------------------------------
    // A pipe wherever vyrograph-export takes or writes a file: refused at once, never waited on.
    void exportCompanionPipes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("snapshot") << QStringList{"raw", "pipe", "-o", "out.raw"} << "pipe is not an ordinary file.";
        QTest::newRow("configuration") << QStringList{"view", "a.sna", "-o", "out.bmp", "--config", "pipe"}
                                       << "pipe: is not an ordinary file";
        QTest::newRow("animation") << QStringList{"info", "pipe"} << "pipe is not an ordinary file.";
        QTest::newRow("output") << QStringList{"raw", "a.sna", "-o", "pipe"} << "pipe: it is not an ordinary file";
    }
    void exportCompanionPipes()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        // The program under test is a separate executable named by the environment; if there is
        // none to run, the row is skipped and does not fail.
        const QString exe = qEnvironmentVariable("VYR_EXPORT_EXE");
        if (!QFileInfo(exe).isExecutable())
            QSKIP("VYR_EXPORT_EXE is not set");
        TestEnv env;
        env.writeFile("a.sna", CountingBytes(6912));
        QCOMPARE(::mkfifo(QFile::encodeName(env.path("pipe")).constData(), 0644), 0);
        QProcess p;
        // The arguments are bare file names such as a.sna and pipe, so they have to be looked up
        // in the environment's folder.
        p.setWorkingDirectory(env.dir());
        p.start(exe, args);
        // Twenty seconds is the limit that turns an endless wait into a failure. The process is
        // killed and collected before QFAIL, so that none is left running when p is destroyed.
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished();
            QFAIL("vyrograph-export waited on the pipe");
        }
        // A crash also ends the process, so the manner of exit is checked before the code 1 is
        // taken as a deliberate refusal.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(err.contains(error), qPrintable(err));
        // The pipe must still be there and still be a pipe: an output written under a new name and
        // moved over it would have replaced it.
        QVERIFY(QFileInfo(env.path("pipe")).exists() && !QFileInfo(env.path("pipe")).isFile());
    }

    // ---- Extreme views -----------------------------------------------------------------------
    // Each view typed into the boxes, then each mode and each zoom from the menus: a zoom whose
    // picture would pass 32767 pixels is refused with its message and the view stays as it
    // was; every other ends in a sound picture, and drawing at its far corner stays in the file.
    void extremeViews_data()
    {
        QTest::addColumn<int>("offset"); // -1: the last byte of the file
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("mode");
        struct View {
            const char *name;
            int offset, width, lines, columns;
        };
        const View views[] = {
            {"width 0", 0, 0, 192, 1},        {"width 1", 0, 1, 192, 1},
            {"width 7", 3, 7, 64, 3},         {"width 999", 0, 999, 192, 1},
            {"width 999, 16 columns", 0, 999, 8, 16},
            {"line 1", 0, 256, 1, 1},         {"lines 512", 0, 256, 512, 1},
            {"16 columns", 0, 64, 64, 16},    {"last offset", -1, 256, 192, 4},
            {"last offset, width 7", -1, 7, 512, 16},
            {"width 32767, pasted", 0, 32767, 192, 1},
        };
        const char *modes[] = {"graphics", "screen", "text", "line masks", "byte masks"};
        // Eleven views times five modes give 55 rows. Each row sets up its own program, so a view
        // that fails in one mode does not hide the others.
        for (const View &v : views)
            for (int m = 0; m < 5; ++m)
                QTest::newRow(qPrintable(QString("%1, %2").arg(v.name, modes[m])))
                    << v.offset << v.width << v.lines << v.columns << m;
    }
    void extremeViews()
    {
        QFETCH(int, offset);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(int, columns);
        QFETCH(int, mode);
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->show();
        constexpr int Length = 6913;
        QByteArray bytes = CountingBytes(Length);
        // Every third byte is replaced, so the rows of the picture differ from plain counting and
        // a shifted or repeated row is easier to catch.
        for (int i = 0; i < Length; i += 3)
            bytes[i] = char(0xFF - i);
        env.prompts.files.enqueue(env.writeFile("view.sna", bytes));
        frame->Action(Command::OpenSnapshot)->trigger();
        frmSnapshot *w = Active<frmSnapshot>(frame);
        QVERIFY(w);
        // Graphics mode comes first because other modes lock some of the boxes, and text typed
        // into a locked box would be lost.
        frame->Action(Command::ModeGraphics)->trigger();
        Type(w->txtValue(0), QString::number(offset < 0 ? Length - 1 : offset));
        if (width > 999) {
            // More digits than the box takes from the keyboard: pasted.
            QApplication::clipboard()->setText(QString::number(width));
            w->txtValue(1)->setFocus();
            w->txtValue(1)->selectAll();
            w->txtValue(1)->paste(); // as the box's own context menu does
        } else {
            Type(w->txtValue(1), QString::number(width));
        }
        Type(w->txtValue(2), QString::number(lines));
        Type(w->txtValue(3), QString::number(columns));
        QVERIFY2(env.prompts.asked.isEmpty(), qPrintable(env.prompts.lastText()));
        // These read back what was typed before the mode changes, since a mode may impose its own
        // width or columns.
        QCOMPARE(int(w->GetWidth()), width);
        QCOMPARE(int(w->GetColumns()), columns);
        frame->Action(ModeCommand(mode))->trigger();
        QVERIFY2(env.prompts.asked.isEmpty(), qPrintable(env.prompts.lastText()));
        QCOMPARE(int(w->GetMode()), mode);
        QCOMPARE(w->GetOffset(), offset < 0 ? Length - 1 : offset);

        // The picture's size at 1:1 by the rules of each mode, worked out here.
        const int w1 = mode == 1 ? 256 : width < 1 ? 0 : width * (mode == 2 ? 1 : columns);
        // Text mode works in rows of 8 lines, rounded down but at least one row: 1 line gives 8
        // and 512 stays 512.
        const int h1 = mode == 1 ? 192 : width < 1 ? 0 : mode == 2 ? std::max(8, lines / 8 * 8) : lines;
        int applied = 1;
        // The list goes up through the five zooms and back down by way of 3 to 1. It ends at 1:1,
        // which the net and the paste further down need for their coordinates.
        for (int zoom : {1, 2, 3, 4, 5, 3, 1}) {
            env.prompts.clear();
            // QByteArray copies on write, so this keeps the bytes as they are now while PlotPixel
            // changes the document.
            const QByteArray before = w->Document().Buffer();
            frame->Action(ZoomCommand(zoom))->trigger();
            const int factor = 1 << (zoom - 1);
            // Each zoom doubles the one before. For a width of 15984 zoom 2 gives 31968 and is
            // applied, while zoom 3 gives 63936 and is refused.
            if (std::max(w1, h1) * factor > 32767) {
                QCOMPARE(env.prompts.asked.size(), 1);
                QCOMPARE(env.prompts.lastTitle(), QString("Snapshot"));
                QCOMPARE(env.prompts.lastText(),
                         QString("The picture would be larger than 32767 pixels across or down, so this change is "
                                 "not applied."));
            } else {
                QVERIFY2(env.prompts.asked.isEmpty(), qPrintable(env.prompts.lastText()));
                applied = zoom;
            }
            // After a refusal the window must still be at the last zoom that was applied, and so
            // must the status text and the picture.
            QCOMPARE(int(w->GetZoom()), applied);
            const int f = 1 << (applied - 1);
            QCOMPARE(w->statusPanel(3)->text(), QString::number(f) + "x");
            CheckSoundPicture(w, QSize(w1 * f, h1 * f));
            // A failed check inside CheckSoundPicture returns from that function only; without
            // this test the loop would carry on from a broken picture.
            if (QTest::currentTestFailed())
                return;
            w->picContainer()->grab();
            // Drawing at the far corner and just past it writes at most one bit, inside the file.
            w->PlotPixel(float(w1 * f - 1), float(h1 * f - 1), 1, 1);
            w->PlotPixel(float(w1 * f), float(h1 * f), 1, 1);
            w->PlotPixel(0, 0, 0, 1);
            const QByteArray after = w->Document().Buffer();
            QCOMPARE(after.size(), before.size());
            int bits = 0;
            // XOR leaves a 1 for each bit that changed, and counting those over the whole file
            // also catches a write far from the corner.
            for (int i = 0; i < Length; ++i)
                bits += qPopulationCount(quint8(after[i] ^ before[i]));
            // One bit may change at the far corner and one at the origin. The point just past the
            // corner must add none.
            QVERIFY(bits <= 2);
        }
        // The net over the whole picture and past it, then copy, export the selection and paste
        // at the far corner: the export is the net's size, the file keeps its length.
        if (qint64(w1) * h1 > 2000000)
            return; // a block that large is walked pixel by pixel: too slow for this table
        env.prompts.clear();
        // The tool in hand is shared by the whole program, so it is remembered here and put back
        // after the drag.
        const ToolId tool = CurrentToolId();
        UseTool(ToolId::Net);
        w->picImage_MouseDown(1, 0, 0, 0);
        // The drag ends 5 pixels beyond both edges, so the net has to be cut to the picture and
        // not follow the pointer.
        w->picImage_MouseMove(1, 0, w1 + 5, h1 + 5);
        w->picImage_MouseUp(1, 0, w1 + 5, h1 + 5);
        UseTool(tool);
        frame->Action(Command::Copy)->trigger();
        // The net stops at the picture's edges (the view is back at 1:1): a picture of no width
        // or one pixel wide leaves no net wide enough to select.
        const bool selects = w1 > 1;
        QCOMPARE(frame->Action(Command::ExportSelection)->isEnabled(), selects);
        const QString bmp = env.path("sel.bmp");
        env.prompts.files.enqueue(bmp);
        // Triggering a disabled action does nothing, so in the rows without a selection the queued
        // path stays unused and no file may appear.
        frame->Action(Command::ExportSelection)->trigger();
        if (!selects) {
            QVERIFY(!QFileInfo::exists(bmp));
        } else if (QFileInfo::exists(bmp)) {
            QImage saved;
            QVERIFY(saved.load(bmp, "BMP"));
            const NetShape &net = w->Document().GetSelection().Net();
            // Width and height are compared without their sign, so it does not matter which way
            // the net was drawn.
            QCOMPARE(saved.size(), QSize(std::abs(net.Width), std::abs(net.Height)));
        } else {
            // A net may be there and still hold no pixels. In that case no file is written and the
            // reason has to be told.
            QCOMPARE(env.prompts.lastText(), QString("The selection holds no pixels, so there is nothing to save."));
        }
        frame->Action(Command::Paste)->trigger();
        // With a picture of width 0 there may be nothing to place, so that row is let through in
        // either state.
        QVERIFY(CurrentToolId() == ToolId::PastePlacement || w1 == 0);
        if (CurrentToolId() == ToolId::PastePlacement) {
            // Dropped with a click, as the user does, centred on the far corner.
            const QPointF corner(std::max(0, w1 - 1) + 0.5, std::max(0, h1 - 1) + 0.5);
            QMouseEvent move(QEvent::MouseMove, corner, w->picImage()->mapToGlobal(corner), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            // The pointer has to move before the click, so that the block being placed has
            // followed it to the corner.
            QCoreApplication::sendEvent(w->picImage(), &move);
            QTest::mouseClick(w->picImage(), Qt::LeftButton, {}, corner.toPoint());
            // Dropping the block ends the placement and hands back the tool that was in use before
            // the paste.
            QCOMPARE(int(CurrentToolId()), int(tool));
        }
        // Part of the pasted block hangs over the end of the picture; it must be cut off there and
        // not make the file longer.
        QCOMPARE(w->Document().Buffer().size(), Length);
        // The plots and the paste marked the document as changed. Clearing the mark lets the
        // window close without a question about saving.
        w->Document().SetChanged(false);
    }

private:
    // A file that cannot be opened gives no bytes, so the caller can pass the result straight on
    // to Decode.
    static QByteArray ReadWholeFileOrEmpty(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Real windows, a clipboard and actions need an application object, which this macro creates
// before it runs the slots.
QTEST_MAIN(tst_badinput)
#include "tst_badinput.moc"
