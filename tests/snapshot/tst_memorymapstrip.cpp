// SPDX-License-Identifier: GPL-3.0-or-later
// The memory map beside the address bar: its rows on a file of known parts, the mark of what
// is in view, a click that goes there, mapping again after an edit, and a 1 GiB file mapped
// while the window goes on handling its events.
#include "MapFixtures.h"
#include "SnapshotWindows.h"
#include "TestEnv.h"

#include "snapshot/ui/MemoryMapStrip.h"
#include "snapshot/ui/NavigationPanel.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

namespace {
constexpr int Part = 6144;

// A drawn screen, English text, zeros and random bytes, a part each.
QByteArray FourParts()
{
    QByteArray b;
    auto add = [&b](const std::vector<uint8_t> &v) { b.append(reinterpret_cast<const char *>(v.data()), qsizetype(v.size())); };
    add(MapFixtures::DrawnScreen());
    add(MapFixtures::Text(Part));
    add(std::vector<uint8_t>(Part, 0));
    add(MapFixtures::Random(Part, 11));
    return b;
}

MemoryMapStrip *StripOf(frmSnapshot *w)
{
    return w->findChild<MemoryMapStrip *>();
}
} // namespace

class tst_memorymapstrip : public QObject {
    Q_OBJECT

    TestEnv *m_env = nullptr;

    frmSnapshot *open(const QByteArray &bytes)
    {
        DefaultGraphicsView(16, 8);
        frmSnapshot *w = OpenSnapshotWindow(*m_env, QStringLiteral("parts.raw"), bytes);
        QCoreApplication::processEvents();
        return w;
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

    // The strip sits in the gap between the address bar and the boxes, as tall as the bar.
    void besideTheAddressBar()
    {
        frmSnapshot *w = open(FourParts());
        QVERIFY(w);
        MemoryMapStrip *strip = StripOf(w);
        QVERIFY(strip);
        const QRect bar = w->scrAddr()->geometry();
        QCOMPARE(strip->y(), bar.y());
        QCOMPARE(strip->height(), bar.height());
        QVERIFY(strip->x() > bar.right());
        QVERIFY(strip->geometry().right() < w->txtValue(0)->x());
        QVERIFY(strip->geometry().right() < w->lblCaption(0)->x());
        QVERIFY(!strip->toolTip().isEmpty());
        for (const char *name : {"empty", "text", "graphics", "other"})
            QVERIFY2(strip->toolTip().contains(QLatin1String(name)), name);
    }

    // Each part's rows show its class, nine in ten of them at least.
    void rowsShowTheClasses()
    {
        const QByteArray bytes = FourParts();
        frmSnapshot *w = open(bytes);
        QVERIFY(w);
        MemoryMapStrip *strip = StripOf(w);
        QTRY_VERIFY(strip->Done());
        const int rows = strip->height();
        QVERIFY(rows >= 40);
        const BlockClass kinds[4] = {BlockClass::Graphics, BlockClass::Text, BlockClass::Empty, BlockClass::Other};
        for (int part = 0; part < 4; ++part) {
            int inside = 0, right = 0;
            for (int row = 0; row < rows; ++row) {
                // Rows whose slice lies wholly inside the part.
                const int64_t first = (int64_t(bytes.size()) * row + rows - 1) / rows;
                const int64_t end = (int64_t(bytes.size()) * (row + 1) + rows - 1) / rows;
                if (first < int64_t(part) * Part || end > int64_t(part + 1) * Part)
                    continue;
                ++inside;
                right += strip->RowClass(row) == kinds[part];
            }
            QVERIFY(inside > 0);
            QVERIFY2(right * 10 >= inside * 9, qPrintable(QStringLiteral("%1: %2 of %3").arg(BlockClassName(kinds[part])).arg(right).arg(inside)));
        }
        // The colours tell the classes apart.
        QSet<QRgb> colours;
        for (BlockClass c : kinds)
            colours << MemoryMapStrip::ColourOf(c).rgb();
        colours << MemoryMapStrip::NotMappedYet.rgb();
        QCOMPARE(colours.size(), 5);
        // And the strip paints them: the middle row of the zeros in the empty colour.
        const QImage shot = strip->grab().toImage();
        const int zerosRow = int((2 * Part + Part / 2) * int64_t(rows) / bytes.size());
        QCOMPARE(QColor(shot.pixel(strip->width() / 2, zerosRow)), MemoryMapStrip::ColourOf(BlockClass::Empty));
    }

    // A click goes to the start of the row's slice; the part in view is marked there.
    void clickGoesThere_data()
    {
        QTest::addColumn<double>("at"); // how far down the strip
        QTest::newRow("top") << 0.0;
        QTest::newRow("the text") << 0.3;
        QTest::newRow("the zeros") << 0.6;
        QTest::newRow("bottom") << 1.0;
    }
    void clickGoesThere()
    {
        QFETCH(double, at);
        const QByteArray bytes = FourParts();
        frmSnapshot *w = open(bytes);
        QVERIFY(w);
        MemoryMapStrip *strip = StripOf(w);
        const int rows = strip->height();
        const int y = std::min(rows - 1, int(at * rows));
        QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(strip->width() / 2, y));
        // The first byte of the row: the rows split the file evenly.
        const int expected = int((int64_t(bytes.size()) * y + rows - 1) / rows);
        QCOMPARE(w->GetOffset(), expected);
        QCOMPARE(w->txtValue(0)->text(), QString::number(expected));
        QCOMPARE(strip->RowsInView().first, y);
        // A view of 16 bytes is within a row or two.
        QVERIFY(strip->RowsInView().second - y <= 1);
    }

    void viewMarkFollowsTheOffset()
    {
        const QByteArray bytes = FourParts();
        frmSnapshot *w = open(bytes);
        QVERIFY(w);
        MemoryMapStrip *strip = StripOf(w);
        QCOMPARE(strip->RowsInView().first, 0);
        w->txtValue(0)->setText(QString::number(3 * Part));
        QCOMPARE(strip->RowsInView().first, int(int64_t(3 * Part) * strip->height() / bytes.size()));
        // A taller view covers more rows.
        w->txtValue(0)->setText(QStringLiteral("0"));
        w->txtValue(1)->setText(QStringLiteral("256"));
        w->txtValue(2)->setText(QStringLiteral("192"));
        QCOMPARE(strip->RowsInView().second, int(int64_t(6143) * strip->height() / bytes.size()));
    }

    // Edits are mapped again, soon after.
    void editsAreMappedAgain()
    {
        QByteArray bytes = FourParts();
        frmSnapshot *w = open(bytes);
        QVERIFY(w);
        MemoryMapStrip *strip = StripOf(w);
        QTRY_VERIFY(strip->Done());
        const int rows = strip->height();
        const int zerosRow = int((2 * Part + Part / 2) * int64_t(rows) / bytes.size());
        QCOMPARE(strip->RowClass(zerosRow), BlockClass::Empty);
        // The zeros become text, one edit.
        const std::vector<uint8_t> text = MapFixtures::Text(Part);
        w->Document().BeginEdit(QStringLiteral("Draw"));
        for (int i = 0; i < Part; ++i)
            for (int bit = 0; bit < 8; ++bit)
                if ((text[size_t(i)] >> bit) & 1)
                    w->Document().WriteBit(2 * Part + i, bit, true);
        w->Document().EndEdit();
        QCOMPARE(strip->RowClass(zerosRow), BlockClass::Empty); // not at once
        QTRY_COMPARE_WITH_TIMEOUT(strip->RowClass(zerosRow), std::optional<BlockClass>(BlockClass::Text), 10000);
        QTRY_VERIFY(strip->Done());
    }

    // A 1 GiB file is mapped a turn at a time: events posted all the while are handled while
    // the map is still under way.
    void bigFileDoesNotBlockTheWindow()
    {
        const QString path = m_env->path(QStringLiteral("big.raw"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(qint64(1) << 30)); // sparse: no disk taken
        }
        DefaultGraphicsView(256, 192);
        auto *w = new frmSnapshot(TestFrame());
        QVERIFY(w->Launch(path, QStringLiteral("big.raw")));
        MemoryMapStrip *strip = StripOf(w);
        QVERIFY(strip);
        QVERIFY(!strip->Done());
        int handledWhileMapping = 0;
        int64_t lastMapped = strip->Mapped();
        int advanced = 0;
        for (int i = 0; i < 40 && !strip->Done(); ++i) {
            bool handled = false;
            QTimer::singleShot(0, w, [&handled] { handled = true; });
            // Typing goes on too.
            QTest::keyClick(w->txtValue(0), Qt::Key_Backspace);
            QTRY_VERIFY_WITH_TIMEOUT(handled, 5000);
            if (!strip->Done())
                ++handledWhileMapping;
            advanced += strip->Mapped() > lastMapped;
            lastMapped = strip->Mapped();
        }
        QVERIFY(handledWhileMapping >= 5 || strip->Done());
        QVERIFY(advanced > 0);
        // Closed while the map runs: nothing is left behind.
        w->subWindow()->close();
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(tst_memorymapstrip)
#include "tst_memorymapstrip.moc"
