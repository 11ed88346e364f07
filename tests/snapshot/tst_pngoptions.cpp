// SPDX-License-Identifier: GPL-3.0-or-later
#include "../animation/AnimTestUtil.h"
#include "PngReading.h"
#include "SnapshotWindows.h"

#include "editing/ui/frmPngOptions.h"
#include "help/ui/HelpFilter.h"
#include "mainframe/Commands.h"
#include "snapshot/PngWriter.h"

#include <QFile>
#include <QAbstractButton>
#include <QtTest>
#include <memory>

namespace {
// A click on an option button's or check box's mark, where the box takes it (not the empty
// width beyond its caption).
void clickBox(QAbstractButton *box)
{
    // A real press and release instead of setChecked: a disabled control ignores it, as it would
    // for a user.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

// A file that can't be opened reads as empty, so two missing files would look equal. The
// comparisons below therefore first verify that the reference file was written.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Picks option `choice` (0 None, 1 Paper, 2 Mask) and the inverted box in the next PNG dialog,
// then presses Okay; remembers whether Mask was offered.
void AnswerPngDialog(int choice, bool inverted, bool *maskOffered = nullptr)
{
    // Has to be called before the command is triggered, because the dialog opens inside that
    // trigger. The lambda copies the maskOffered pointer, so the caller's bool must still exist
    // when the dialog is answered.
    WhenModal([=](QWidget *modal) {
        auto *dialog = qobject_cast<frmPngOptions *>(modal);
        if (!dialog) {
            // Any other dialog is closed so that the trigger can return and the test's own checks
            // report the failure.
            modal->close();
            return;
        }
        if (maskOffered)
            *maskOffered = dialog->Options()->optTransparency(2)->isEnabled();
        clickBox(dialog->Options()->optTransparency(choice));
        // Comes after the choice, since the inverted box is disabled until Mask is picked and a
        // click on it would be lost.
        if (inverted)
            clickBox(dialog->Options()->chkInverted());
        QTest::mouseClick(dialog->cmdOptions(0), Qt::LeftButton);
    });
}

// A few bytes that make ink and paper in every line, masks that differ from their graphics.
QByteArray Pattern(int length)
{
    QByteArray b(length, 0);
    // The bytes depend on the index alone, so a test can work out the expected pixels from the
    // same array. Byte 0 is 11, byte 1 is 48, and byte 8 is 307 ^ 1 = 306, cut to 50.
    for (int i = 0; i < length; ++i)
        b[i] = char((i * 37 + 11) ^ (i >> 3));
    return b;
}
} // namespace

// The PNG transparency of Export view and Export selection: the small dialog after a PNG name,
// and the pixels it makes transparent in the file.
class tst_pngoptions : public QObject {
    Q_OBJECT

private slots:
    void dialogStartsWithNoneAndOffersMaskOnlyWhereThereAreMasks_data()
    {
        QTest::addColumn<bool>("maskAllowed");
        QTest::newRow("no masks") << false;
        QTest::newRow("masks") << true;
    }
    void dialogStartsWithNoneAndOffersMaskOnlyWhereThereAreMasks()
    {
        QFETCH(bool, maskAllowed);
        TestEnv env;
        frmPngOptions dialog(maskAllowed);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QString("PNG transparency"));
        TransparencyOptions *o = dialog.Options();
        QVERIFY(o->optTransparency(0)->isChecked());
        QCOMPARE(o->optTransparency(0)->text(), QString("&None"));
        QCOMPARE(o->optTransparency(1)->text(), QString("&Paper"));
        QCOMPARE(o->optTransparency(2)->text(), QString("&Mask"));
        QCOMPARE(o->chkInverted()->text(), QString("&Inverted mask"));
        QCOMPARE(o->optTransparency(2)->isEnabled(), maskAllowed);
        // Disabled at the start even where masks exist, because None is the choice then; only
        // picking Mask enables it.
        QVERIFY(!o->chkInverted()->isEnabled());
        QCOMPARE(dialog.Choice(), TransparencyChoice{});
        clickBox(o->optTransparency(1));
        QCOMPARE(dialog.Choice().kind, Transparency::Paper);
        QVERIFY(!o->chkInverted()->isEnabled());
        if (maskAllowed) {
            clickBox(o->optTransparency(2));
            // The box follows the Mask option at once, while the dialog is still open, which is
            // what lets the next click reach it.
            QVERIFY(o->chkInverted()->isEnabled());
            clickBox(o->chkInverted());
            QCOMPARE(dialog.Choice(), (TransparencyChoice{Transparency::Mask, true}));
            // Inverted means nothing without Mask.
            clickBox(o->optTransparency(1));
            // The box was ticked just before, so this shows that Choice() drops the inversion for
            // Paper instead of passing on a leftover tick.
            QCOMPARE(dialog.Choice(), (TransparencyChoice{Transparency::Paper, false}));
        }
        // Every control speaks to the assistant.
        QCOMPARE(CarriedHelpId(o->optTransparency(0)), HelpId::ExportTransparencyNone);
        QCOMPARE(CarriedHelpId(o->optTransparency(1)), HelpId::ExportTransparencyPaper);
        QCOMPARE(CarriedHelpId(o->optTransparency(2)), HelpId::ExportTransparencyMask);
        QCOMPARE(CarriedHelpId(o->chkInverted()), HelpId::ExportInvertedMask);
        QCOMPARE(CarriedHelpId(dialog.cmdOptions(0)), HelpId::ExportOptionsOkay);
        QCOMPARE(CarriedHelpId(dialog.cmdOptions(1)), HelpId::ExportOptionsCancel);
    }

    void cancellingTheDialogWritesNothing()
    {
        std::unique_ptr<TestEnv> env(StartWindowTest());
        DefaultGraphicsView(16, 8);
        frmSnapshot *w = OpenSnapshotWindow(*env, "game.sna", Pattern(64));
        QVERIFY(w);
        const QString png = env->path("view.png");
        // The queued name answers the file prompt, and its .png ending is what brings up the
        // transparency dialog after it.
        env->prompts.files.enqueue(png);
        // Button 1 is Cancel and button 0 is Okay. The handler is set before the trigger, which
        // doesn't return until the dialog has been dealt with.
        WhenModal([](QWidget *modal) {
            if (auto *dialog = qobject_cast<frmPngOptions *>(modal))
                QTest::mouseClick(dialog->cmdOptions(1), Qt::LeftButton);
            else
                modal->close();
        });
        TestFrame()->Action(Command::ExportBitmap)->trigger();
        QVERIFY(!QFileInfo::exists(png));
        // Cancelling is silent: no file is left and no message is shown.
        QVERIFY2(env->prompts.asked.isEmpty(), qPrintable(env->prompts.lastText()));
    }

    // None gives the file the export always wrote; Paper and Mask the pixels they promise, at
    // the view's zoom and upside down.
    void exportViewWritesTheChosenTransparency_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("inverted");
        // An index, not a factor: 1, 2 and 3 stand for zooms 1, 2 and 4. The factor itself is
        // asked from the document later on.
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("upsideDown");
        QTest::newRow("graphics none") << 0 << 0 << false << 2 << false;
        QTest::newRow("graphics none upside down") << 0 << 0 << false << 1 << true;
        QTest::newRow("graphics paper zoom 4 upside down") << 0 << 1 << false << 3 << true;
        QTest::newRow("line masks paper") << 3 << 1 << false << 1 << false;
        QTest::newRow("line masks mask") << 3 << 2 << false << 2 << false;
        QTest::newRow("line masks inverted mask upside down") << 3 << 2 << true << 1 << true;
        QTest::newRow("byte masks mask zoom 2") << 4 << 2 << false << 2 << true;
    }
    void exportViewWritesTheChosenTransparency()
    {
        QFETCH(int, mode);
        QFETCH(int, choice);
        QFETCH(bool, inverted);
        QFETCH(int, zoom);
        QFETCH(bool, upsideDown);
        std::unique_ptr<TestEnv> env(StartWindowTest());
        DefaultGraphicsView(16, 6);
        const QByteArray bytes = Pattern(64);
        frmSnapshot *w = OpenSnapshotWindow(*env, "game.sna", bytes);
        QVERIFY(w);
        w->SetMode(int16_t(mode), 1);
        QVERIFY(w->SetZoom(int16_t(zoom)));
        w->SetFlip(upsideDown ? 1 : 0);
        const QString png = env->path("view.png");
        env->prompts.files.enqueue(png);
        bool maskOffered = false;
        AnswerPngDialog(choice, inverted, &maskOffered);
        TestFrame()->Action(Command::ExportBitmap)->trigger();
        QVERIFY2(env->prompts.asked.isEmpty(), qPrintable(env->prompts.lastText()));
        // Mask must be on offer in the two modes that store masks and in no other, whichever
        // option the row then picks.
        QCOMPARE(maskOffered, mode == 3 || mode == 4);
        const QByteArray written = readAll(png);

        if (choice == 0) {
            // Byte for byte what the export wrote before it asked.
            const QString before = env->path("before.png");
            // The reference comes from calling the writer directly with the window's picture and
            // zoom, without any transparency. Its success is verified first, as a missing
            // reference would read as empty.
            QVERIFY(WriteViewPicture(before, w->PictureForExport(), w->Document().GetZoomFactor()));
            QCOMPARE(written, readAll(before));
            QVERIFY(!DecodePng(written).chunks.contains("tRNS"));
            return;
        }
        const DecodedPng d = DecodePng(written);
        QVERIFY(d.ok);
        // PictureForExport() is not enlarged, so the file has to be z times its size in both
        // directions.
        const int z = w->Document().GetZoomFactor();
        const QImage shown = w->PictureForExport();
        QCOMPARE(QSize(d.width, d.height), shown.size() * z);
        const int lines = w->GetLines(), stride = w->GetWidth() / 8;
        for (int y = 0; y < d.height; ++y) {
            for (int x = 0; x < d.width; ++x) {
                const int vx = x / z, vy = y / z;
                const int line = upsideDown ? lines - 1 - vy : vy;
                // PixelIsSet takes a point of the zoomed window, hence the multiplication, and it
                // allows for the flip itself, so the row is passed as shown.
                bool graphic = w->PixelIsSet(vx * z, vy * z);
                bool transparent = !graphic;
                if (choice == 2) {
                    // The mask bit beside the graphic bit: the next line, or the next byte.
                    const int k = vx / 8, bit = 7 - vx % 8;
                    const int at = mode == 3 ? line * 2 * stride + stride + k : line * 2 * stride + 2 * k + 1;
                    bool mask = (uchar(bytes[at]) >> bit) & 1;
                    if (inverted)
                        mask = !mask;
                    // Ink stays opaque even under a set mask bit; the mask decides between opaque
                    // and transparent paper only.
                    transparent = mask && !graphic;
                }
                const uint32_t pixel = d.At(x, y);
                const QString where = QString("pixel %1,%2").arg(x).arg(y);
                // Alpha must be exactly 0 or 255, with nothing in between. The colour is compared
                // for opaque pixels alone, since that of a transparent pixel is never seen.
                QVERIFY2((pixel >> 24) == (transparent ? 0u : 255u), qPrintable(where));
                if (!transparent)
                    QVERIFY2((pixel & 0xFFFFFF) == (shown.pixel(vx, vy) & 0xFFFFFF), qPrintable(where));
            }
        }
    }

    // Export selection: the net's pixels with the view's transparency cut to them.
    void exportSelectionWritesThePaperTransparent()
    {
        std::unique_ptr<TestEnv> env(StartWindowTest());
        DefaultGraphicsView(16, 8);
        frmSnapshot *w = OpenSnapshotWindow(*env, "game.sna", Pattern(64));
        QVERIFY(w);
        QVERIFY(w->SetZoom(2));
        UseTool(ToolId::Net);
        QWidget *pic = w->picImage();
        // Each point is a picture pixel times the zoom of 2, plus half a window pixel to land
        // inside it. The drag runs from pixel (3, 1) to pixel (12, 6), and press, move and release
        // must come in that order to make a selection.
        SendMouse(pic, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(3 * 2 + 0.5, 1 * 2 + 0.5));
        SendMouse(pic, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPointF(12 * 2 + 0.5, 6 * 2 + 0.5));
        SendMouse(pic, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(12 * 2 + 0.5, 6 * 2 + 0.5));
        QVERIFY(w->HasSelection());
        const QString png = env->path("sprite.png");
        env->prompts.files.enqueue(png);
        AnswerPngDialog(1, false);
        TestFrame()->Action(Command::ExportSelection)->trigger();
        QVERIFY2(env->prompts.asked.isEmpty(), qPrintable(env->prompts.lastText()));
        const DecodedPng d = DecodePng(readAll(png));
        QVERIFY(d.ok);
        // The pixel under the release is left out, so the size is 12 - 3 by 6 - 1. It counts
        // picture pixels: the selection is saved unenlarged although the view is at zoom 2.
        QCOMPARE(QSize(d.width, d.height), QSize(9, 5));
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x) {
                // Goes back from the file to the window: file pixel (0, 0) is picture pixel (3,
                // 1), asked at window point (6, 2).
                const bool ink = w->PixelIsSet((3 + x) * 2, (1 + y) * 2);
                QVERIFY2((d.At(x, y) >> 24) == (ink ? 255u : 0u), qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
            }
    }

    // A bitmap name asks nothing: the file is the one it always was.
    void aBitmapNameAsksNothing()
    {
        std::unique_ptr<TestEnv> env(StartWindowTest());
        DefaultGraphicsView(16, 8);
        frmSnapshot *w = OpenSnapshotWindow(*env, "game.sna", Pattern(64));
        QVERIFY(w);
        const QString bmp = env->path("view.bmp");
        env->prompts.files.enqueue(bmp);
        // No answer is prepared for a dialog here, because none may appear; the next line checks
        // that none is open.
        TestFrame()->Action(Command::ExportBitmap)->trigger();
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        const QString before = env->path("before.bmp");
        // Factor 1 matches the window, whose zoom this test leaves as it opened.
        QVERIFY(WriteViewPicture(before, w->PictureForExport(), 1));
        QCOMPARE(readAll(bmp), readAll(before));
    }
};

// Real windows and mouse events need a full QApplication, which this macro sets up when Qt Widgets
// is used.
QTEST_MAIN(tst_pngoptions)
#include "tst_pngoptions.moc"
