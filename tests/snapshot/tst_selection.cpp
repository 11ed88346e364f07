// SPDX-License-Identifier: GPL-3.0-or-later
// The document's selection: one change told once, the zoom followed, and the net in view
// pixels as Find takes and gives it, upside-down views included.
#include "snapshot/Selection.h"

#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(NetShape)

namespace {
ViewState ScreenView(int zoomIndex, bool upsideDown)
{
    ViewState v;
    v.width = 256;
    v.lines = 192;
    v.zoomIndex = zoomIndex;
    v.upsideDown = upsideDown;
    v.fileLength = 6912;
    return v;
}
} // namespace

class tst_selection : public QObject {
    Q_OBJECT
private slots:
    void changeToldOnce()
    {
        Selection s;
        QSignalSpy spy(&s, &Selection::changed);
        const NetShape net{4, 6, 10, 8, true, true};
        s.SetNet(net);
        s.SetNet(net); // the same again: nothing to tell
        QCOMPARE(spy.count(), 1);
        s.Hide();
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.last().at(1).value<NetShape>(), net);
        // Hidden, the net keeps where it was.
        QCOMPARE(s.Net().Rect(), net.Rect());
        QVERIFY(!s.IsVisible());
        s.SetDrawing(false);
        QCOMPARE(spy.count(), 3);
        QVERIFY(!s.Net().Drawing);
    }

    void followsTheZoom()
    {
        Selection s;
        s.SetNet(NetShape{8, 4, 16, -6, true});
        s.Rescale(1, 4);
        QCOMPARE(s.Net().Rect(), QRect(32, 16, 64, -24));
        s.Rescale(4, 1);
        QCOMPARE(s.Net().Rect(), QRect(8, 4, 16, -6));
        // A one-pixel net at 4:1 is less than a view pixel at 1:1, as the picture shrinks.
        s.SetNet(NetShape{5, 5, 1, 1, true});
        s.Rescale(4, 1);
        QCOMPARE(s.Net().Rect(), QRect(1, 1, 0, 0));
    }

    // Find's net: lines counted as the view holds them, the picture shown upside down or not.
    void viewRect_data()
    {
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<bool>("upsideDown");
        QTest::addColumn<QRect>("net");        // image pixels
        QTest::addColumn<QRect>("viewPixels"); // x, line, width, height
        QTest::newRow("1:1") << 1 << false << QRect(16, 8, 24, 3) << QRect(16, 8, 24, 3);
        QTest::newRow("4:1") << 3 << false << QRect(64, 32, 96, 12) << QRect(16, 8, 24, 3);
        QTest::newRow("upside down") << 1 << true << QRect(16, 8, 24, 3) << QRect(16, 181, 24, 3);
        QTest::newRow("upside down at 2:1") << 2 << true << QRect(32, 0, 48, 6) << QRect(16, 189, 24, 3);
    }
    void viewRect()
    {
        QFETCH(int, zoomIndex);
        QFETCH(bool, upsideDown);
        QFETCH(QRect, net);
        QFETCH(QRect, viewPixels);
        const ViewState view = ScreenView(zoomIndex, upsideDown);
        Selection s;
        s.SetNet(NetShape{net.x(), net.y(), net.width(), net.height(), true});
        const ViewPixelRect expected{viewPixels.x(), viewPixels.y(), viewPixels.width(), viewPixels.height()};
        QCOMPARE(s.ViewRect(view), std::optional<ViewPixelRect>(expected));
        // And back: the net Find lays over a hit is where it was.
        Selection back;
        back.ShowViewRect(expected, view);
        QCOMPARE(back.Net().Rect(), net);
        QVERIFY(back.IsVisible());
    }

    void noViewRect_data()
    {
        QTest::addColumn<NetShape>("net");
        QTest::newRow("hidden") << NetShape{0, 0, 16, 16, false};
        QTest::newRow("one pixel wide") << NetShape{0, 0, 1, 16, true};
        QTest::newRow("no rows") << NetShape{0, 0, 16, 0, true};
        QTest::newRow("left of the picture") << NetShape{-2, 0, 16, 16, true};
        QTest::newRow("above the picture") << NetShape{0, -1, 16, 16, true};
    }
    void noViewRect()
    {
        QFETCH(NetShape, net);
        Selection s;
        s.SetNet(net);
        QCOMPARE(s.ViewRect(ScreenView(1, false)), std::optional<ViewPixelRect>());
    }
};

QTEST_GUILESS_MAIN(tst_selection)
#include "tst_selection.moc"
