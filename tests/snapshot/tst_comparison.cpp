// SPDX-License-Identifier: GPL-3.0-or-later
// Comparing a snapshot window with another file: the steps from run to run and their status
// texts, the tint over the differing pixels that no export or copy picks up, the commands that
// follow the comparison, and the ways it ends.
#include "MemoryFixtures.h"
#include "SnapshotWindows.h"
#include "PngOptionsAnswer.h"
#include "TestEnv.h"

#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"
#include "snapshot/Comparison.h"
#include "snapshot/ui/PictureView.h"
#include "snapshot/ui/SnapshotComparison.h"
#include "snapshot/ui/SnapshotPicture.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QtTest>

namespace {
std::vector<uint8_t> Vec(const QByteArray &b)
{
    return std::vector<uint8_t>(b.begin(), b.end());
}

// 64 bytes of this file against other: the differing runs at 8..11, 30 and, with the other
// file 4 bytes longer, 64..67 past this one's end.
QByteArray Mine()
{
    QByteArray b(64, '\x11');
    return b;
}
QByteArray Other()
{
    QByteArray b(68, '\x11');
    for (int i = 8; i < 12; ++i)
        b[i] = '\x22';
    b[30] = '\x33';
    return b;
}
} // namespace

class tst_comparison : public QObject {
    Q_OBJECT

    TestEnv *m_env = nullptr;

    static void trigger(Command command) { TestFrame()->Action(command)->trigger(); }
    static QString status() { return TestFrame()->statusPanel(1)->text(); }
    static bool enabled(Command command) { return TestFrame()->Action(command)->isEnabled(); }

    // A window on bytes, a 16 x 8 Graphics view from offset 0.
    frmSnapshot *open(const QByteArray &bytes, const QString &name = QStringLiteral("mine.raw"))
    {
        DefaultGraphicsView(16, 8);
        frmSnapshot *w = OpenSnapshotWindow(*m_env, name, bytes);
        QCoreApplication::processEvents();
        return w;
    }
    void compareWith(frmSnapshot *w, const QString &path)
    {
        m_env->prompts.files.enqueue(path);
        TestFrame()->mdiArea()->setActiveSubWindow(w->subWindow());
        trigger(Command::CompareWith);
    }

private slots:
    void init()
    {
        m_env = StartWindowTest();
    }
    void cleanup()
    {
        delete m_env;
        m_env = nullptr;
    }

    // ---- The steps, as plain logic ----------------------------------------------------------------

    void stepsAndTheirTexts_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("text");
        QTest::newRow("first") << 0 << true << 8 << "Differs at 8 (4 bytes)";
        QTest::newRow("inside a run, on") << 9 << true << 30 << "Differs at 30 (1 bytes)";
        QTest::newRow("last, wraps") << 30 << true << 8 << "Differs at 8 (4 bytes) (wrapped around to the start)";
        QTest::newRow("back") << 30 << false << 8 << "Differs at 8 (4 bytes)";
        QTest::newRow("back inside a run") << 10 << false << 8 << "Differs at 8 (4 bytes)";
        QTest::newRow("back, wraps") << 8 << false << 30 << "Differs at 30 (1 bytes) (wrapped around to the end)";
    }
    void stepsAndTheirTexts()
    {
        QFETCH(int, from);
        QFETCH(bool, forward);
        QFETCH(int, offset);
        QFETCH(QString, text);
        const QByteArray mine = Mine();
        const Comparison c(Vec(Other()), "other.raw");
        const Comparison::Step step =
            c.Next(reinterpret_cast<const uint8_t *>(mine.constData()), mine.size(), from, forward);
        QVERIFY(step.found);
        QCOMPARE(step.offset, offset);
        QCOMPARE(QString::fromStdString(step.status), text);
    }

    // Past the end of either file every byte differs; a run that starts inside this file goes
    // on to the other's end, and the steps stop only where the view's offset can go.
    void pastTheEnd()
    {
        QByteArray mine(40, '\0');
        QByteArray other(50, '\0');
        other[38] = 1;
        other[39] = 1;
        const Comparison longer(Vec(other), "o");
        const auto *m = reinterpret_cast<const uint8_t *>(mine.constData());
        Comparison::Step step = longer.Next(m, mine.size(), 0, true);
        QCOMPARE(step.offset, 38);
        QCOMPARE(QString::fromStdString(step.status), QStringLiteral("Differs at 38 (12 bytes)"));
        step = longer.Next(m, mine.size(), 38, true);
        QCOMPARE(QString::fromStdString(step.status), QStringLiteral("Differs at 38 (12 bytes) (wrapped around to the start)"));
        QVERIFY(longer.Differs(m, mine.size(), 45));
        QVERIFY(!longer.Differs(m, mine.size(), 50));
        QVERIFY(!longer.Differs(m, mine.size(), 0));

        // This file the longer: its tail differs.
        const Comparison shorter(Vec(QByteArray(30, '\0')), "o");
        step = shorter.Next(m, mine.size(), 0, true);
        QCOMPARE(QString::fromStdString(step.status), QStringLiteral("Differs at 30 (10 bytes)"));

        // The same bytes: nothing to go to.
        const Comparison same(Vec(mine), "o");
        step = same.Next(m, mine.size(), 5, false);
        QVERIFY(!step.found);
        QCOMPARE(QString::fromStdString(step.status), QStringLiteral("No more differences"));
    }

    // ---- The window ------------------------------------------------------------------------------

    void nextAndPreviousThroughTheMenus()
    {
        const QString otherPath = m_env->writeFile("other.raw", Other());
        frmSnapshot *w = open(Mine());
        QVERIFY(w);
        QVERIFY(enabled(Command::CompareWith));
        QVERIFY(!enabled(Command::NextDifference));
        QVERIFY(!enabled(Command::PreviousDifference));
        QCOMPARE(TestFrame()->Action(Command::NextDifference)->shortcut(), QKeySequence(Qt::Key_F4));
        QCOMPARE(TestFrame()->Action(Command::PreviousDifference)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F4));

        compareWith(w, otherPath);
        QCOMPARE(m_env->prompts.dialogs.last().title, QStringLiteral("Compare with..."));
        QVERIFY(w->Comparing());
        QVERIFY(enabled(Command::NextDifference));
        QVERIFY(enabled(Command::PreviousDifference));

        trigger(Command::NextDifference);
        QCOMPARE(w->txtValue(0)->text(), QStringLiteral("8"));
        QCOMPARE(w->GetOffset(), 8);
        QCOMPARE(status(), QStringLiteral("Differs at 8 (4 bytes)"));
        trigger(Command::NextDifference);
        QCOMPARE(w->GetOffset(), 30);
        trigger(Command::NextDifference);
        QCOMPARE(w->GetOffset(), 8);
        QCOMPARE(status(), QStringLiteral("Differs at 8 (4 bytes) (wrapped around to the start)"));
        trigger(Command::PreviousDifference);
        QCOMPARE(w->GetOffset(), 30);
        QCOMPARE(status(), QStringLiteral("Differs at 30 (1 bytes) (wrapped around to the end)"));
        QVERIFY(m_env->prompts.asked.isEmpty());
    }

    void noMoreDifferences()
    {
        const QString same = m_env->writeFile("same.raw", Mine());
        frmSnapshot *w = open(Mine());
        QVERIFY(w);
        compareWith(w, same);
        QVERIFY(w->Comparing());
        w->txtValue(0)->setText(QStringLiteral("5"));
        trigger(Command::NextDifference);
        QCOMPARE(w->GetOffset(), 5);
        QCOMPARE(status(), QStringLiteral("No more differences"));
    }

    // The tint covers exactly the pixels of the differing bytes, and follows an edit.
    void tintShowsTheDifferingBytes()
    {
        const QString otherPath = m_env->writeFile("other.raw", Other());
        frmSnapshot *w = open(Mine());
        QVERIFY(w);
        const QImage before = w->picImage()->grab().toImage();
        compareWith(w, otherPath);
        const QImage tinted = w->picImage()->grab().toImage();
        QCOMPARE(tinted.size(), before.size());
        // 16 pixels make two bytes a line: bytes 8..11 are lines 4 and 5, byte 30 the right half of line 15
        // (not in an 8-line view).
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                QVERIFY2((tinted.pixel(x, y) != before.pixel(x, y)) == (y == 4 || y == 5),
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        // Making byte 8 as the other file's ends its tint.
        for (int bit = 0; bit < 8; ++bit)
            w->Document().WriteBit(8, bit, ((0x22 >> bit) & 1) != 0);
        QCoreApplication::processEvents();
        const QImage edited = w->picImage()->grab().toImage();
        const QImage plainEdited = [&] {
            w->Comparer()->End();
            return w->picImage()->grab().toImage();
        }();
        for (int x = 0; x < 16; ++x) {
            QCOMPARE(edited.pixel(x, 4) != plainEdited.pixel(x, 4), x >= 8);
            QVERIFY(edited.pixel(x, 5) != plainEdited.pixel(x, 5));
        }
    }

    // The bitmap, PNG and clipboard picture are byte for byte the same with the tint on.
    void tintNeverInAnExport_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::newRow("1:1") << 1;
        QTest::newRow("4:1, with the outline") << 3;
    }
    void tintNeverInAnExport()
    {
        QFETCH(int, zoom);
        const QString otherPath = m_env->writeFile("other.raw", Other());
        frmSnapshot *w = open(Mine());
        QVERIFY(w);
        QVERIFY(w->SetZoom(int16_t(zoom)));
        auto exports = [&](const QString &tag) {
            m_env->prompts.files.enqueue(m_env->path(tag + ".bmp"));
            w->ExportViewToBMP();
            m_env->prompts.files.enqueue(m_env->path(tag + ".png"));
            AcceptPngOptions(); // None: the PNG as it always was
            w->ExportViewToBMP();
            w->Document().GetSelection().ShowViewRect(ViewPixelRect{0, 2, 16, 6}, w->Document().View());
            w->SetHasSelection(true);
            w->Copy(false);
            const QImage copied = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
            w->ClearNet();
            return copied;
        };
        const QImage plainCopy = exports(QStringLiteral("plain"));
        compareWith(w, otherPath);
        QVERIFY(w->Comparing());
        const QImage tintedCopy = exports(QStringLiteral("tinted"));
        QVERIFY2(m_env->prompts.asked.isEmpty(), qPrintable(m_env->prompts.lastText()));
        QVERIFY(!m_env->readFile("plain.bmp").isEmpty());
        QVERIFY(m_env->readFile("plain.png").startsWith("\x89PNG"));
        QCOMPARE(m_env->readFile("tinted.bmp"), m_env->readFile("plain.bmp"));
        QCOMPARE(m_env->readFile("tinted.png"), m_env->readFile("plain.png"));
        QVERIFY(!plainCopy.isNull());
        QCOMPARE(tintedCopy, plainCopy);
    }

    // Compare with... again, cancelled, ends it; so does closing a window on the other file.
    void cancelEndsTheComparison()
    {
        const QString otherPath = m_env->writeFile("other.raw", Other());
        frmSnapshot *w = open(Mine());
        QVERIFY(w);
        compareWith(w, otherPath);
        QVERIFY(w->Comparing());
        const QImage tinted = w->picImage()->grab().toImage();
        TestFrame()->mdiArea()->setActiveSubWindow(w->subWindow());
        trigger(Command::CompareWith); // no file queued: the dialog is cancelled
        QVERIFY(!w->Comparing());
        QVERIFY(!enabled(Command::NextDifference));
        QVERIFY(!enabled(Command::PreviousDifference));
        QVERIFY(w->picImage()->grab().toImage() != tinted);
        QVERIFY(m_env->prompts.asked.isEmpty());
    }

    void closingTheOtherFilesWindowEndsIt()
    {
        const QString otherPath = m_env->writeFile("other.raw", Other());
        frmSnapshot *w = open(Mine());
        QVERIFY(w);
        frmSnapshot *otherWindow = open(Other(), QStringLiteral("other.raw"));
        QVERIFY(otherWindow);
        frmSnapshot *third = open(Mine(), QStringLiteral("third.raw"));
        QVERIFY(third);
        compareWith(w, otherPath);
        QVERIFY(w->Comparing());
        // Another window closing changes nothing.
        third->subWindow()->close();
        QCoreApplication::processEvents();
        QVERIFY(w->Comparing());
        otherWindow->subWindow()->close();
        QCoreApplication::processEvents();
        QVERIFY(!w->Comparing());
        TestFrame()->mdiArea()->setActiveSubWindow(w->subWindow());
        QVERIFY(!enabled(Command::NextDifference));
    }

    // A file that cannot be read is told, and the comparison on stays.
    void unreadableFileKeepsTheComparison()
    {
        const QString otherPath = m_env->writeFile("other.raw", Other());
        const QString empty = m_env->writeFile("empty.raw", QByteArray());
        frmSnapshot *w = open(Mine());
        QVERIFY(w);
        compareWith(w, otherPath);
        QVERIFY(w->Comparing());
        compareWith(w, empty);
        QCOMPARE(m_env->prompts.lastTitle(), QStringLiteral("Open file"));
        QVERIFY(!m_env->prompts.lastText().isEmpty());
        QVERIFY(w->Comparing());
        trigger(Command::NextDifference);
        QCOMPARE(w->GetOffset(), 8);
    }

    // A memory-image window compares with the memory the other file decodes to.
    void memoryImageWindowReadsTheOtherAsAMemoryImage()
    {
        // Two 48K .sna files alike but for one byte of RAM: their memory differs there only.
        auto sna = [](uint8_t at16384) {
            QByteArray ram = MemoryFixtures::RandomBytes(49152, 7);
            ram[0] = char(at16384);
            return MemoryFixtures::Sna48(ram);
        };
        const QString a = m_env->writeFile("a.sna", sna(1));
        const QString b = m_env->writeFile("b.sna", sna(2));
        auto *w = new frmSnapshot(TestFrame());
        QVERIFY(w->LaunchMemoryImage(a, QStringLiteral("a.sna")));
        QCoreApplication::processEvents();
        compareWith(w, b);
        QVERIFY2(w->Comparing(), qPrintable(m_env->prompts.lastText()));
        QVERIFY(m_env->prompts.dialogs.last().filter.contains(QStringLiteral("*.SZX")));
        w->txtValue(0)->setText(QStringLiteral("0"));
        trigger(Command::NextDifference);
        QCOMPARE(status(), QStringLiteral("Differs at %1 (1 bytes)").arg(w->GetOffset()));
        QCOMPARE(w->Document().ByteAt(w->GetOffset()), uint8_t(1));
        QVERIFY(w->GetOffset() > 0); // the memory, not the file: the ROM or the header come first
        trigger(Command::NextDifference);
        QVERIFY(status().endsWith(QStringLiteral("(wrapped around to the start)")));
    }
};

QTEST_MAIN(tst_comparison)
#include "tst_comparison.moc"
