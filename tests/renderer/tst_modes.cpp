// SPDX-License-Identifier: GPL-3.0-or-later
// The one description per display mode: every place that shapes a view by its mode reads
// the same geometry from it.
#include "animation/AnimateTable.h"
#include "prefs/PrefsRules.h"
#include "renderer/vyrLayout.h"
#include "snapshot/ViewAddressing.h"

#include <QtTest>

class tst_modes : public QObject {
    Q_OBJECT
private slots:
    void everyUserAgreesOnTheGeometry_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("width");  // of the view 40 x 21 x 3 once the mode is applied
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("playerMode");
        QTest::addColumn<int>("frameStep"); // bytes from one frame of 40 x 21 to the next
        QTest::newRow("graphics") << 0 << 40 << 21 << 3 << 0 << 105;
        QTest::newRow("screen") << 1 << 256 << 192 << 1 << 0 << 105;
        QTest::newRow("text") << 2 << 40 << 16 << 1 << 0 << 105;
        QTest::newRow("line masks") << 3 << 40 << 21 << 3 << 3 << 210;
        QTest::newRow("byte masks") << 4 << 40 << 21 << 3 << 4 << 210;
        QTest::newRow("columns") << 5 << 40 << 21 << 3 << 5 << 105;
        QTest::newRow("zigzag") << 6 << 40 << 21 << 3 << 6 << 105;
    }
    void everyUserAgreesOnTheGeometry()
    {
        QFETCH(int, mode);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(int, columns);
        QFETCH(int, playerMode);
        QFETCH(int, frameStep);
        ViewState v;
        v.mode = mode;
        v.width = 40;
        v.lines = 21;
        v.columns = 3;
        v.fileLength = 100000;
        const ViewState shaped = WithModeGeometry(v);
        QCOMPARE(shaped.width, width);
        QCOMPARE(shaped.lines, lines);
        QCOMPARE(shaped.columns, columns);

        // The renderer's layout takes the same fixed sizes (its lines rule is the window's).
        const vyr::Layout layout = vyr::MakeLayout(mode, 0, 100000, shaped.width, shaped.lines, shaped.columns);
        QVERIFY(layout.valid);
        QCOMPARE(layout.pictureWidth(), qint64(width) * columns);
        QCOMPARE(PictureSize(v).width(), PictureSize(shaped).width());

        // Preferences force the fixed fields and disable their boxes.
        const ModeBoxes boxes = ModeRule(mode);
        const vyr::ModeDescription *d = vyr::DescriptionOf(mode);
        QVERIFY(d);
        QCOMPARE(boxes.widthEnabled, d->fixedWidth == 0);
        QCOMPARE(boxes.columnsEnabled, d->fixedColumns == 0);
        if (!boxes.columnsEnabled)
            QCOMPARE(boxes.columns.toInt(), columns);

        SnapshotViewValues view;
        view.Width = 40;
        view.Lines = 21;
        view.Columns = 3;
        view.Mode = mode;
        AnimationSettings s;
        FillFromSnapshotView(s, view);
        QCOMPARE(int(s.Mode), playerMode);
        QCOMPARE(int(s.Step), frameStep);
    }

    void numbersAreTheirPlaceInTheTable()
    {
        for (int i = 0; i < vyr::ModeCount; ++i) {
            QCOMPARE(vyr::AllModes::Descriptions[i].mode, i);
            QCOMPARE(vyr::DescriptionOf(i), &vyr::AllModes::Descriptions[i]);
        }
        QVERIFY(!vyr::DescriptionOf(-1));
        QVERIFY(!vyr::DescriptionOf(vyr::ModeCount));
        QVERIFY(!vyr::MakeLayout(vyr::ModeCount, 0, 10, 8, 8, 1).valid);
    }
};

QTEST_GUILESS_MAIN(tst_modes)
#include "tst_modes.moc"
