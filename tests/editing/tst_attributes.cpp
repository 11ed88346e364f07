// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/AttributeColour.h"
#include "editing/ColourChoice.h"
#include "editing/ui/frmColours.h"
#include "help/HelpPrompt.h"

#include "TestEnv.h"
#include "app/Program.h"
#include "mainframe/frmMain.h"
#include "prefs/ui/frmPrefs.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// Sixteen colours that cannot be mistaken for each other.
void distinctPalette()
{
    // Puts red in the low byte, green in the next and blue in the third. Entry 2 becomes red 33,
    // green 30, blue 198. The largest red is 241, at entry 15, so no channel spills into its
    // neighbour.
    for (int n = 0; n < 16; ++n)
        g_Config.Palette[size_t(n)] = uint32_t(0x10 * n + 1) + (uint32_t(0x0F * n) << 8) + (uint32_t(200 - n) << 16);
}

// Reads the background from the label's widget palette, not from painted pixels, so the answer
// doesn't depend on a repaint having happened.
QColor patchColour(QLabel *l)
{
    return l->palette().color(QPalette::Window);
}

// Looks the entry up at the moment of the call, so a test that edits g_Config.Palette gets the new
// colour from then on. It converts with PaletteColour, whose channel order paletteColourOrder
// checks against fixed numbers.
QColor entry(int n)
{
    return PaletteColour(g_Config.Palette[size_t(n)]);
}

// Presses a button of whichever modal dialog is up once the event loop runs.
void pressLater(std::function<void(frmColours *)> act)
{
    // Must be queued before the call that opens the dialog, because that call blocks until the
    // dialog closes. The zero timer then fires inside the dialog's own event loop. The action is
    // captured by value, since it runs after this function has returned.
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<frmColours *>(QApplication::activeModalWidget());
        // A failure here returns from the lambda only, not from the test that queued it.
        QVERIFY(dialog);
        act(dialog);
    });
}
} // namespace

// Checks colour attributes from the plain arithmetic up to the dialog and the snapshot window. An
// attribute holds ink in bits 0 to 2, paper in bits 3 to 5 and bright as 64; 128 is flash, which
// the colour code ignores or drops. Tests with a _data partner run once per row.
class tst_attributes : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and data row, so a palette changed by one test
    // doesn't reach the next.
    void init() { distinctPalette(); }

    void attributeColour_data()
    {
        QTest::addColumn<int>("attribute");
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("entry");
        // 71 is 64 + 7: bright, paper 0, ink 7. Bright adds 8 to the palette entry, giving 15 for
        // ink and 8 for paper.
        QTest::newRow("71 ink bright") << 71 << "FORE" << 15;
        QTest::newRow("71 paper bright") << 71 << "BACK" << 8;
        // Only the exact text FORE selects ink; lower case and empty text both fall to paper.
        QTest::newRow("other text is paper") << 71 << "fore" << 8;
        QTest::newRow("empty text is paper") << 71 << "" << 8;
        QTest::newRow("56 ink") << 56 << "FORE" << 0;
        QTest::newRow("56 paper") << 56 << "BACK" << 7;
        // 128 + 40 + 2 has paper 5 without bright, so the flash bit must not move the entry.
        QTest::newRow("flash ignored") << 128 + 8 * 5 + 2 << "BACK" << 5;
        // Only the low eight bits count: 0x1FF becomes 0xFF, which is bright with ink 7, hence
        // entry 15.
        QTest::newRow("out of range masked") << 0x1FF << "FORE" << 15;
    }
    void attributeColour()
    {
        QFETCH(int, attribute);
        QFETCH(QString, which);
        // Inside this test the local name hides the entry() helper, so the expected value is taken
        // from the palette directly.
        QFETCH(int, entry);
        QCOMPARE(AttributeColour(attribute, which), g_Config.Palette[size_t(entry)]);
    }

    void paletteColourOrder()
    {
        // red + 256 * green + 65536 * blue
        QCOMPARE(PaletteColour(0x00302010), QColor(0x10, 0x20, 0x30));
    }

    void swatchClick_data()
    {
        QTest::addColumn<int>("attribute");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("result");
        // Index 0 steps the ink and index 1 the paper. Each wraps from 7 to 0 within its own three
        // bits, so eight ink clicks return to 56 without carrying into the paper.
        QTest::newRow("56 ink once") << 56 << 0 << 1 << 57;
        QTest::newRow("56 ink eight times") << 56 << 0 << 8 << 56;
        // 199 is 128 + 64 + 7. A paper click gives 64 + 8 + 7 = 79: flash is lost while bright and
        // ink stay.
        QTest::newRow("199 paper once") << 199 << 1 << 1 << 79;
        QTest::newRow("199 ink once") << 199 << 0 << 1 << 64;
        // 59 is paper 7 with ink 3; the paper wraps to 0 and leaves 3.
        QTest::newRow("paper wraps") << 7 * 8 + 3 << 1 << 1 << 3;
    }
    void swatchClick()
    {
        QFETCH(int, attribute);
        QFETCH(int, index);
        QFETCH(int, clicks);
        QFETCH(int, result);
        int a = attribute;
        for (int i = 0; i < clicks; ++i)
            a = SwatchClick(a, index);
        QCOMPARE(a, result);
    }

    void colourChoice_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("ink");
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("bright");
        QTest::addColumn<int>("attribute");
        // -1 means no starting attribute and gives white ink on black paper, which packs to 7.
        QTest::newRow("none") << -1 << 7 << 0 << false << 7;
        // 113 is 64 + 6 * 8 + 1, so bright, paper 6 and ink 1, and it must survive the round trip
        // unchanged.
        QTest::newRow("113") << 113 << 1 << 6 << true << 113;
        QTest::newRow("flash dropped") << 128 + 113 << 1 << 6 << true << 113;
    }
    void colourChoice()
    {
        QFETCH(int, start);
        QFETCH(int, ink);
        QFETCH(int, paper);
        QFETCH(bool, bright);
        QFETCH(int, attribute);
        const ColourChoice c = ColourChoice::FromAttribute(start);
        QCOMPARE(int(c.ChosenInk), ink);
        QCOMPARE(int(c.ChosenPaper), paper);
        QCOMPARE(c.Bright, bright);
        QCOMPARE(int(c.Attribute()), attribute);
    }

    void pickerLayout()
    {
        frmColours d;
        d.Prepare(-1);
        QCOMPARE(d.windowTitle(), QStringLiteral("Colours"));
        QCOMPARE(d.tabColour()->count(), 1);
        QCOMPARE(d.tabColour()->tabText(0), QStringLiteral("Colour"));
        QCOMPARE(d.lblColour(8)->text(), QStringLiteral("S"));
        QCOMPARE(d.chkBright()->text(), QStringLiteral("Bright"));
        QCOMPARE(d.cmdColour(0)->text(), QStringLiteral("&Select"));
        QCOMPARE(d.cmdColour(1)->text(), QStringLiteral("&Cancel"));
        QCOMPARE(d.cmdColour(0)->property("Tag").toString(), QStringLiteral("SELECT"));
        QCOMPARE(d.cmdColour(1)->property("Tag").toString(), QStringLiteral("CANCEL"));
        d.show();
        // Positions are only meaningful once the window is up and its layout has been applied, so
        // the geometry checks wait for it.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Two rows of four: 0 to 3 on top, 4 to 7 below.
        for (int n = 0; n < 4; ++n) {
            QCOMPARE(d.lblColour(n)->y(), d.lblColour(0)->y());
            QVERIFY(d.lblColour(n + 4)->y() > d.lblColour(n)->y());
            QCOMPARE(d.lblColour(n + 4)->x(), d.lblColour(n)->x());
        }
        d.grab().save(QStringLiteral("/tmp/frmColours.png"));
    }

    void pickerStartsFrom_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("bright");
        QTest::addColumn<int>("ink");
        QTest::addColumn<int>("paper");
        QTest::newRow("none: white on black") << -1 << false << 7 << 0;
        QTest::newRow("113 bright") << 113 << true << 1 << 6;
    }
    void pickerStartsFrom()
    {
        QFETCH(int, start);
        QFETCH(bool, bright);
        QFETCH(int, ink);
        QFETCH(int, paper);
        frmColours d;
        d.Prepare(int16_t(start));
        d.show();
        QCOMPARE(d.chkBright()->isChecked(), bright);
        // Patches 0 to 7 show the normal or the bright half of the palette. Label 8 is the
        // preview, with paper as its background and ink as its text colour.
        for (int n = 0; n < 8; ++n)
            QCOMPARE(patchColour(d.lblColour(n)), entry(n + (bright ? 8 : 0)));
        QCOMPARE(patchColour(d.lblColour(8)), entry(paper + (bright ? 8 : 0)));
        QCOMPARE(d.lblColour(8)->palette().color(QPalette::WindowText), entry(ink + (bright ? 8 : 0)));
    }

    void patchClicks()
    {
        frmColours d;
        d.Prepare(-1);
        d.show();
        // The right button picks the paper and the left button the ink.
        QTest::mouseClick(d.lblColour(2), Qt::RightButton);
        QTest::mouseClick(d.lblColour(6), Qt::LeftButton);
        QTest::mouseClick(d.lblColour(3), Qt::MiddleButton); // changes nothing
        QTest::mouseClick(d.lblColour(8), Qt::LeftButton);   // the preview itself: nothing
        QCOMPARE(patchColour(d.lblColour(8)), entry(2));                              // red paper
        QCOMPARE(d.lblColour(8)->palette().color(QPalette::WindowText), entry(6)); // yellow ink
        QCOMPARE(int(d.Choice().ChosenInk), 6);
        QCOMPARE(int(d.Choice().ChosenPaper), 2);
        // Bright repaints the patches and the preview from the bright half.
        QTest::mouseClick(d.chkBright(), Qt::LeftButton);
        QVERIFY(d.chkBright()->isChecked());
        QCOMPARE(patchColour(d.lblColour(0)), entry(8));
        QCOMPARE(patchColour(d.lblColour(8)), entry(10));
        // Select accepts the dialog and fixes the answer: bright 64, paper 2 * 8 and ink 6 make
        // 86.
        QTest::mouseClick(d.cmdColour(0), Qt::LeftButton);
        QCOMPARE(int(d.ChosenAttribute()), 64 + 2 * 8 + 6);
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void getColour_data()
    {
        // Actions: B ticks or unticks Bright, Ln / Rn click patch n, S selects, C cancels.
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("actions");
        QTest::addColumn<int>("result");
        QTest::newRow("-1 select") << -1 << "S" << 7;
        QTest::newRow("113 select") << 113 << "S" << 113;
        // Unticking Bright takes 64 from 113 and leaves 49, with paper 6 and ink 1 as before.
        QTest::newRow("113 bright off") << 113 << "B S" << 49;
        // Cancelling returns -1 even though ink, paper and Bright were all changed first, so the
        // caller can tell it from a real attribute.
        QTest::newRow("clicks then cancel") << 113 << "R4 L2 B C" << -1;
        QTest::newRow("-1 cancel") << -1 << "C" << -1;
        QTest::newRow("paper and ink") << -1 << "R2 L6 S" << 2 * 8 + 6;
    }
    void getColour()
    {
        QFETCH(int, start);
        QFETCH(QString, actions);
        QFETCH(int, result);
        // Queued ahead of GetColour, which doesn't return until S or C closes the dialog. Each
        // action list must therefore end with one of them.
        pressLater([actions](frmColours *d) {
            for (const QString &a : actions.split(QLatin1Char(' '))) {
                if (a == QLatin1String("B"))
                    QTest::mouseClick(d->chkBright(), Qt::LeftButton);
                else if (a == QLatin1String("S"))
                    QTest::mouseClick(d->cmdColour(0), Qt::LeftButton);
                else if (a == QLatin1String("C"))
                    QTest::mouseClick(d->cmdColour(1), Qt::LeftButton);
                else
                    QTest::mouseClick(d->lblColour(a.mid(1).toInt()),
                                      a.startsWith(QLatin1Char('L')) ? Qt::LeftButton : Qt::RightButton);
            }
        });
        QCOMPARE(int(frmColours::GetColour(int16_t(start))), result);
    }

    void helpIds()
    {
        frmColours d;
        d.Prepare(-1);
        d.show();
        QList<int> ids;
        // The observer holds a reference to the local list, so it has to be removed before the
        // list goes out of scope.
        SetHelpIdObserver([&ids](int32_t id) { ids << id; });
        QWidget *controls[] = {d.lblColour(3), d.lblColour(8), d.chkBright(), d.cmdColour(1), d.cmdColour(0),
                               d.tabColour()->widget(0), &d};
        for (QWidget *c : controls)
            QTest::mouseMove(c, QPoint(2, 2));
        d.cmdColour(1)->setFocus();
        SetHelpIdObserver({});
        // The ids follow the order of the controls array: 64 for a patch, 65 for the preview, 66
        // for Bright, 67 for Cancel and 68 for Select. The tab page and the dialog itself report
        // 0.
        QCOMPARE(ids.mid(0, 7), QList<int>({64, 65, 66, 67, 68, 0, 0}));
        // Focus may not arrive if the window isn't active, so an eighth report is optional, but
        // the last one must then be Cancel's.
        QVERIFY(ids.size() < 8 || ids.last() == 67);
    }

    void closingOtherwiseIsCancel()
    {
        QTimer::singleShot(0, [] {
            auto *d = qobject_cast<frmColours *>(QApplication::activeModalWidget());
            QVERIFY(d);
            // Changes the ink first, so the -1 below shows that closing the window drops the edit
            // instead of returning 57.
            QTest::mouseClick(d->lblColour(1), Qt::LeftButton);
            d->close();
        });
        QCOMPARE(int(frmColours::GetColour(56)), -1);
    }

    // A palette change repaints the swatches with the picture, not only the picture.
    void swatchesFollowThePalette()
    {
        TestEnv env;
        env.startProgram();
        TestFrame()->show();
        auto *w = new frmSnapshot(TestFrame());
        // Every byte is 0xF0, four set bits then four clear ones, so pixel 0 shows ink and pixel 7
        // shows paper.
        QVERIFY(w->Launch(env.writeFile("Pal.SNA", QByteArray(32, char(0xF0))), "pal.sna"));
        w->SetAttribute(int16_t(2 + 5 * 8), 1); // red ink on cyan paper
        // Samples the button as drawn, so a swatch that was never repainted would be caught.
        const auto middle = [](QWidget *b) { return b->grab().toImage().pixelColor(b->width() / 2, b->height() / 2); };
        QCOMPARE(middle(w->cmdColour(0)), entry(2));
        QCOMPARE(middle(w->cmdColour(1)), entry(5));
        g_Config.Palette[2] = 0x00123456;
        g_Config.Palette[5] = 0x00654321;
        // Writing to the palette repaints nothing by itself; this call makes the open windows pick
        // up the new entries.
        RedrawDocumentWindows(TestFrame());
        QCOMPARE(middle(w->cmdColour(0)), QColor(0x56, 0x34, 0x12));
        QCOMPARE(middle(w->cmdColour(1)), QColor(0x21, 0x43, 0x65));
        QCOMPARE(w->picImage()->image().pixelColor(0, 0), QColor(0x56, 0x34, 0x12));
        QCOMPARE(w->picImage()->image().pixelColor(7, 0), QColor(0x21, 0x43, 0x65));
        // Only the colours changed: the attribute is still 2 + 5 * 8 = 42.
        QCOMPARE(w->GetAttribute(), int16_t(42));
    }
};

QTEST_MAIN(tst_attributes)
#include "tst_attributes.moc"
