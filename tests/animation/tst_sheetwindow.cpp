// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnimTestUtil.h"
#include "PngReading.h"
#include "SnapshotWindows.h"

#include "animation/AnimationFile.h"
#include "animation/ui/AnimationCommands.h"
#include "animation/ui/frmAnimation.h"
#include "editing/AttributeColour.h"
#include "editing/ui/frmSheetOptions.h"
#include "help/ui/HelpFilter.h"
#include "mainframe/Commands.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QAbstractButton>
#include <QtTest>
#include <memory>

namespace {
// A click on an option button's or check box's mark, where the box takes it (not the empty
// width beyond its caption).
void clickBox(QAbstractButton *box)
{
    // Without a position mouseClick would aim at the middle of the widget, which can lie beyond
    // the caption.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

// A file that can't be opened and an empty file both give an empty array. The tests expect
// content, so either one fails their comparison.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Depends on the index alone, so the pictures are the same in each run: bytes 0, 1 and 4 are 7, 36
// and 122. The pattern repeats after 1024 bytes.
QByteArray Pattern(int length)
{
    QByteArray b(length, 0);
    for (int i = 0; i < length; ++i)
        b[i] = char((i * 29 + 7) ^ (i >> 2));
    return b;
}

// Fills the next sheet dialog (a value below 1 leaves a box as it is), picks a transparency
// (0 None, 1 Paper) and presses Okay.
void AnswerSheetDialog(int columns, int frameWidth, int frameHeight, int transparency)
{
    // Call this before the command that opens the dialog, since that command doesn't return until
    // the dialog closes. The values are captured by copy because this function has returned by the
    // time the dialog appears.
    WhenModal([=](QWidget *modal) {
        auto *dialog = qobject_cast<frmSheetOptions *>(modal);
        // Some other modal window, such as an unexpected message, is closed so that the test goes
        // on to fail at its checks and doesn't wait for ever.
        if (!dialog) {
            modal->close();
            return;
        }
        if (columns > 0)
            dialog->spnColumns()->setValue(columns);
        // An animation's dialog has no frame size boxes and returns null for the width, so its
        // callers must pass 0 here.
        if (frameWidth > 0)
            dialog->spnFrameWidth()->setValue(frameWidth);
        if (frameHeight > 0)
            dialog->spnFrameHeight()->setValue(frameHeight);
        clickBox(dialog->Transparency()->optTransparency(transparency));
        QTest::mouseClick(dialog->cmdOptions(0), Qt::LeftButton);
    });
}

// A missing file, broken JSON and a top level that is no object all give an empty object. Its
// "frames" is then an empty array, and the callers' size checks fail.
QJsonObject readJson(const QString &path)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(readAll(path), &error);
    return error.error == QJsonParseError::NoError ? doc.object() : QJsonObject();
}

// subWindowList() returns a list of its own, so deleting windows doesn't disturb the loop. The
// tests call this while their TestEnv is still alive.
void closeAll(frmMain *frame)
{
    for (QMdiSubWindow *sub : frame->mdiArea()->subWindowList())
        delete sub;
}
} // namespace

// The sprite sheet exports of the windows: Animation > Export sprite sheet, File > Export view >
// Sprite sheet and File > Export selection as sprite sheet, with their dialog.
class tst_sheetwindow : public QObject {
    Q_OBJECT

    // A ping-pong animation of frames frames of 16 x 8 in its own window.
    frmAnimation *openPingPong(TestEnv &env, int frames, int pause)
    {
        // The main frame must be running already, as TestFrame() is used below. The result is null
        // when the animation can't be written, so callers check it. The name walk.anm is what the
        // exports derive walk.png from.
        const QByteArray bytes = Pattern(3000);
        AnimationSettings s = SmallAnimation(env.writeFile("snap.sna", bytes), bytes.size());
        s.Frames = int16_t(frames);
        s.Step = 16;
        s.Pause = int16_t(pause);
        s.RepeatType = RepeatPingPong;
        const QString anm = env.path("walk.anm");
        if (!WriteAnimationFile(anm, s))
            return nullptr;
        return OpenAnimation(TestFrame(), anm);
    }

private slots:
    void dialogForAnAnimationStartsWithAllInOneRow()
    {
        TestEnv env;
        // Six frames, with the third transparency choice not on offer. The frame count is both the
        // first value and the upper limit of the columns, since more columns than frames would
        // leave empty cells even in a single row.
        const auto dialog = frmSheetOptions::ForAnimation(6, false);
        dialog->show();
        QCOMPARE(dialog->windowTitle(), QString("Sprite sheet"));
        QCOMPARE(dialog->spnColumns()->value(), 6);
        QCOMPARE(dialog->spnColumns()->minimum(), 1);
        QCOMPARE(dialog->spnColumns()->maximum(), 6);
        QVERIFY(!dialog->spnFrameWidth());
        QVERIFY(!dialog->Transparency()->optTransparency(2)->isEnabled());
        QVERIFY(dialog->Transparency()->optTransparency(0)->isChecked());
        QCOMPARE(CarriedHelpId(dialog->spnColumns()), HelpId::SheetColumns);
        // The dialog was opened with show(), which doesn't block, so its result can be read
        // straight after the click.
        QTest::mouseClick(dialog->cmdOptions(0), Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->Options().columns, 6);
    }

    // The whole width and 16 lines at first; a size that does not divide the picture is refused
    // with the reason, and the dialog stays open.
    void dialogForAPictureRefusesASizeThatDoesNotDivide()
    {
        TestEnv env;
        // The last argument decides whether the third transparency choice is enabled: true here,
        // false in the test above.
        const auto dialog = frmSheetOptions::ForPicture(32, 48, true);
        dialog->show();
        QCOMPARE(dialog->spnFrameWidth()->value(), 32);
        QCOMPARE(dialog->spnFrameHeight()->value(), 16);
        QVERIFY(dialog->Transparency()->optTransparency(2)->isEnabled());
        QCOMPARE(CarriedHelpId(dialog->spnFrameWidth()), HelpId::SheetFrameWidth);
        QCOMPARE(CarriedHelpId(dialog->spnFrameHeight()), HelpId::SheetFrameHeight);
        // 48 lines hold two frames of 20 and leave 8 over, so Okay is refused.
        dialog->spnFrameHeight()->setValue(20);
        QTest::mouseClick(dialog->cmdOptions(0), Qt::LeftButton);
        QCOMPARE(env.prompts.lastTitle(), QString("Sprite sheet"));
        QCOMPARE(env.prompts.lastText(), QString("The picture of 32 x 48 pixels does not divide into frames of 32 x 20."));
        QVERIFY(dialog->isVisible());
        // 32 / 8 and 48 / 12 both come to 4 with nothing over, so this size is accepted.
        dialog->spnFrameWidth()->setValue(8);
        dialog->spnFrameHeight()->setValue(12);
        QTest::mouseClick(dialog->cmdOptions(0), Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // Still the one message from the refusal: the accepted size raised no other.
        QCOMPARE(env.prompts.asked.size(), 1);
        QCOMPARE(dialog->Options().frameWidth, 8);
        QCOMPARE(dialog->Options().frameHeight, 12);
    }

    // Only an animation window exports its sheet.
    void exportSpriteSheetFollowsTheActiveWindow()
    {
        std::unique_ptr<TestEnv> env(StartWindowTest());
        frmMain *frame = TestFrame();
        // No window is open yet, so there is nothing to export.
        QVERIFY(!frame->Action(Command::ExportAnimationSheet)->isEnabled());
        frmAnimation *a = openPingPong(*env, 4, 100);
        QVERIFY2(a, qPrintable(env->prompts.lastText()));
        QVERIFY(frame->Action(Command::ExportAnimationSheet)->isEnabled());
        QVERIFY(!frame->Action(Command::ExportViewSheet)->isEnabled());
        // Sets the view for snapshot windows opened from here on, so it comes before
        // OpenSnapshotWindow.
        DefaultGraphicsView(16, 8);
        frmSnapshot *s = OpenSnapshotWindow(*env, "game.sna", Pattern(64));
        QVERIFY(s);
        // The actions follow the active window, not the windows that exist: the animation is still
        // open when its export is disabled.
        frame->mdiArea()->setActiveSubWindow(s->subWindow());
        QVERIFY(!frame->Action(Command::ExportAnimationSheet)->isEnabled());
        QVERIFY(frame->Action(Command::ExportViewSheet)->isEnabled());
        QVERIFY(!frame->Action(Command::ExportSelectionSheet)->isEnabled()); // no net yet
        closeAll(frame);
    }

    // A ping-pong of 4 frames plays 1, 2, 3, 4, 3, 2: the sheet holds those, columns a row,
    // each as the player draws it, the JSON says where, and paper is transparent.
    void animationSheetHoldsOnePassOfThePlayer()
    {
        std::unique_ptr<TestEnv> env(StartWindowTest());
        frmMain *frame = TestFrame();
        frmAnimation *w = openPingPong(*env, 4, 120);
        QVERIFY2(w, qPrintable(env->prompts.lastText()));
        const QString png = env->path("walk.png");
        env->prompts.files.enqueue(png);
        // Six frames in four columns fill one row and half of the next. The zeros pass over the
        // frame size boxes, and 1 makes the paper transparent.
        AnswerSheetDialog(4, 0, 0, 1);
        frame->Action(Command::ExportAnimationSheet)->trigger();
        QVERIFY2(env->prompts.asked.isEmpty(), qPrintable(env->prompts.lastText()));
        QCOMPARE(env->prompts.dialogs.size(), 1);
        QCOMPARE(env->prompts.dialogs[0].title, QString("Export sprite sheet"));
        QCOMPARE(env->prompts.dialogs[0].filter, QString("PNG images (*.PNG)|*.PNG|All files (*.*)|*.*"));
        QCOMPARE(env->prompts.dialogs[0].initialName, png);

        const DecodedPng d = DecodePng(readAll(png));
        QVERIFY(d.ok);
        // The rows are rounded up, so 6 frames in 4 columns need 2, and the picture is 64 x 16
        // with two cells left over.
        QCOMPARE(QSize(d.width, d.height), QSize(4 * 16, 2 * 8));
        const QJsonObject json = readJson(env->path("walk.json"));
        const QJsonArray frames = json["frames"].toArray();
        QCOMPARE(frames.size(), 6);
        const QJsonObject meta = json["meta"].toObject();
        // The picture is named without its folder, so the two files can be moved together.
        QCOMPARE(meta["image"].toString(), QString("walk.png"));
        QCOMPARE(meta["size"].toObject()["w"].toInt(), 64);
        QCOMPARE(meta["size"].toObject()["h"].toInt(), 16);
        const int order[6] = {0, 1, 2, 3, 2, 1};
        for (int n = 0; n < 6; ++n) {
            // Confirms that the player is on the frame the sheet should hold at n; without this a
            // wrong order could look like wrong pixels.
            QCOMPARE(w->CurrentFrame(), int16_t(order[n]));
            const QJsonObject f = frames[n].toObject();
            const QJsonObject r = f["frame"].toObject();
            // Frames run along a row, then down: n = 5 is in column 1 of row 1, at x = 16, y = 8.
            QCOMPARE(r["x"].toInt(), (n % 4) * 16);
            QCOMPARE(r["y"].toInt(), (n / 4) * 8);
            QCOMPARE(r["w"].toInt(), 16);
            QCOMPARE(r["h"].toInt(), 8);
            // In milliseconds, as set in the animation, and not in hundredths as in a GIF.
            QCOMPARE(f["duration"].toInt(), 120);
            const QImage player = w->FrameImage().convertToFormat(QImage::Format_RGB32);
            const QRgb paper = PaletteColour(AttributeColour(56, QStringLiteral("BACK"))).rgb();
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 16; ++x) {
                    const uint32_t p = d.At(r["x"].toInt() + x, r["y"].toInt() + y);
                    const QRgb shown = player.pixel(x, y);
                    // Paper is recognised by its colour in the player's picture. The top byte is
                    // masked off because it holds the alpha and not the colour.
                    const bool isPaper = (shown & 0xFFFFFF) == (paper & 0xFFFFFF);
                    QVERIFY2((p >> 24) == (isPaper ? 0u : 255u), qPrintable(QString("frame %1 %2,%3").arg(n).arg(x).arg(y)));
                    // The colour is compared for opaque pixels alone; what colour a fully
                    // transparent pixel carries makes no difference.
                    if (!isPaper)
                        QCOMPARE(p & 0xFFFFFF, shown & 0xFFFFFF);
                }
            w->NextFrame();
        }
        closeAll(frame);
    }

    // SHEET.json cannot be written (a folder in its place): neither file is written, the old
    // picture stays, and the user is told why under "Save".
    void sheetIsAllOrNothing()
    {
        std::unique_ptr<TestEnv> env(StartWindowTest());
        frmMain *frame = TestFrame();
        frmAnimation *w = openPingPong(*env, 3, 100);
        QVERIFY2(w, qPrintable(env->prompts.lastText()));
        const QString png = env->writeFile("walk.png", "old picture");
        // A folder can't be opened as a file, so writing the frame data fails although the picture
        // itself could be written.
        QVERIFY(QDir(env->dir()).mkdir("walk.json"));
        env->prompts.files.enqueue(png);
        env->prompts.answers.enqueue(Prompter::Answer::Yes); // replace walk.png
        AnswerSheetDialog(0, 0, 0, 0);
        // Called directly and not through the menu, because the action doesn't hand back the
        // outcome.
        QCOMPARE(ExportAnimationSheetCommand(w), SaveOutcome::Failed);
        QCOMPARE(env->prompts.lastTitle(), QString("Save"));
        // Just the start is compared: the reason that follows depends on the system.
        QVERIFY2(env->prompts.lastText().startsWith("Could not write " + QDir::toNativeSeparators(env->path("walk.json"))),
                 qPrintable(env->prompts.lastText()));
        QCOMPARE(readAll(png), QByteArray("old picture"));
        QVERIFY(QFileInfo(env->path("walk.json")).isDir());
        closeAll(frame);
    }

    // A sheet asks before it replaces the frame data beside the picture.
    void existingFrameDataIsReplacedOnlyWhenTheUserAgrees()
    {
        std::unique_ptr<TestEnv> env(StartWindowTest());
        frmMain *frame = TestFrame();
        frmAnimation *w = openPingPong(*env, 3, 100);
        QVERIFY(w);
        // walk.png doesn't exist, so the one question asked has to be about the frame data.
        env->writeFile("walk.json", "mine");
        env->prompts.files.enqueue(env->path("walk.png"));
        env->prompts.answers.enqueue(Prompter::Answer::No);
        // No answer to the sheet dialog is prepared: the question comes before it, and No ends the
        // command there. If the dialog opened first, the test would hang.
        QCOMPARE(ExportAnimationSheetCommand(w), SaveOutcome::Cancelled);
        // The message shows the whole path in lower case, folders included.
        QCOMPARE(env->prompts.lastText(), env->path("walk.json").toLower() + " already exists, overwrite?");
        QCOMPARE(readAll(env->path("walk.json")), QByteArray("mine"));
        QVERIFY(!QFileInfo::exists(env->path("walk.png")));
        closeAll(frame);
    }

    // Export view > Sprite sheet: the picture cut across then down, each frame where it lies.
    void viewSheetCutsThePictureAcrossThenDown()
    {
        std::unique_ptr<TestEnv> env(StartWindowTest());
        frmMain *frame = TestFrame();
        DefaultGraphicsView(32, 32);
        const QByteArray bytes = Pattern(256);
        frmSnapshot *s = OpenSnapshotWindow(*env, "game.sna", bytes);
        QVERIFY(s);
        QVERIFY(s->SetZoom(2));
        const QString png = env->path("cut.png");
        env->prompts.files.enqueue(png);
        // The frame size counts view pixels, before zoom. The height is left at the 16 the dialog
        // starts with, so the 32 x 32 view gives two rows of two frames.
        AnswerSheetDialog(0, 16, 0, 0); // 16 x 16 frames
        frame->Action(Command::ExportViewSheet)->trigger();
        QVERIFY2(env->prompts.asked.isEmpty(), qPrintable(env->prompts.lastText()));
        QCOMPARE(env->prompts.dialogs[0].title, QString("Save sprite sheet as..."));
        QCOMPARE(env->prompts.dialogs[0].filter, QString("Sprite sheet (*.png)|*.png|All files (*.*)|*.*"));
        const QJsonArray frames = readJson(env->path("cut.json"))["frames"].toArray();
        QCOMPARE(frames.size(), 4);
        // Places in the written picture are zoomed: the second frame begins at view pixel 16,
        // which is 32 at zoom 2.
        const QPoint at[4] = {{0, 0}, {32, 0}, {0, 32}, {32, 32}};
        for (int n = 0; n < 4; ++n) {
            const QJsonObject r = frames[n].toObject()["frame"].toObject();
            QCOMPARE(QPoint(r["x"].toInt(), r["y"].toInt()), at[n]);
            QCOMPARE(r["w"].toInt(), 32);
            // A view has no pause of its own, so its frames get 100 ms.
            QCOMPARE(frames[n].toObject()["duration"].toInt(), 100);
        }
        // The picture is the view's, at its zoom.
        const DecodedPng d = DecodePng(readAll(png));
        QVERIFY(d.ok);
        const QImage shown = s->PictureForExport();
        // PictureForExport() gives the view without zoom, so the file is twice as wide and high.
        QCOMPARE(QSize(d.width, d.height), shown.size() * 2);
        // Each view pixel covers a block of 2 x 2: columns 6 and 7 both come from view column 3.
        // With transparency None the alpha is full everywhere.
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x)
                QVERIFY(d.At(x, y) == (shown.pixel(x / 2, y / 2) | 0xFF000000u));
        closeAll(frame);
    }

    // Export selection as sprite sheet: the net's pixels cut into frames, one pixel a view pixel.
    void selectionSheetCutsTheNet()
    {
        std::unique_ptr<TestEnv> env(StartWindowTest());
        frmMain *frame = TestFrame();
        DefaultGraphicsView(32, 16);
        frmSnapshot *s = OpenSnapshotWindow(*env, "game.sna", Pattern(256));
        QVERIFY(s);
        QVERIFY(s->SetZoom(2));
        UseTool(ToolId::Net);
        QWidget *pic = s->picImage();
        // Mouse positions are in zoomed pixels, hence the factor 2; the half keeps the point
        // inside the pixel. The drag from 4,2 to 28,10 leaves out the end pixel and so selects 24
        // x 8.
        SendMouse(pic, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(4 * 2 + 0.5, 2 * 2 + 0.5));
        // A move names no button as its cause, while the left one is still reported as held; that
        // is how a drag arrives.
        SendMouse(pic, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPointF(28 * 2 + 0.5, 10 * 2 + 0.5));
        SendMouse(pic, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(28 * 2 + 0.5, 10 * 2 + 0.5));
        // The net drawn above is what enables this action, even though the window was active
        // before.
        QVERIFY(frame->Action(Command::ExportSelectionSheet)->isEnabled());
        const QString png = env->path("sel.png");
        env->prompts.files.enqueue(png);
        AnswerSheetDialog(0, 8, 8, 1); // the 24 x 8 net in three frames, paper transparent
        frame->Action(Command::ExportSelectionSheet)->trigger();
        QVERIFY2(env->prompts.asked.isEmpty(), qPrintable(env->prompts.lastText()));
        const QJsonArray frames = readJson(env->path("sel.json"))["frames"].toArray();
        QCOMPARE(frames.size(), 3);
        const DecodedPng d = DecodePng(readAll(png));
        QVERIFY(d.ok);
        // Not doubled, although the window is at zoom 2: the selection is exported at one pixel
        // for each view pixel.
        QCOMPARE(QSize(d.width, d.height), QSize(24, 8));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 24; ++x) {
                // PixelIsSet takes zoomed positions, so the sheet's pixel is moved by the net's
                // corner and then doubled: 0,0 in the sheet is 8,4 in the window. A pixel that
                // isn't set is paper, and so transparent.
                const bool ink = s->PixelIsSet((4 + x) * 2, (2 + y) * 2);
                QVERIFY2((d.At(x, y) >> 24) == (ink ? 255u : 0u), qPrintable(QString("%1,%2").arg(x).arg(y)));
            }
        closeAll(frame);
    }
};

QTEST_MAIN(tst_sheetwindow)
#include "tst_sheetwindow.moc"
