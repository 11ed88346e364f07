// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DialogFilter.h"

#include <QtTest>

// Feeds QtDialogFilter bar-separated pairs of description and patterns, and compares the result
// with the filter string that Qt's file dialogs take.
class tst_dialogfilter : public QObject {
    Q_OBJECT
private slots:
    void convert_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qt");
        // A pattern comes out twice, as written and in lower case, while *.* becomes a bare *.
        QTest::newRow("snapshots")
            << "Snapshot files (*.SNA,*.Z80,*.SLT,*.SP,*.TAP)|*.SNA;*.Z80;*.SLT;*.SP;*.TAP|All files (*.*)|*.*"
            << "Snapshot files (*.SNA *.sna *.Z80 *.z80 *.SLT *.slt *.SP *.sp *.TAP *.tap);;All files (*)";
        QTest::newRow("one pattern") << "Animation files (*.ANM)|*.ANM" << "Animation files (*.ANM *.anm)";
        QTest::newRow("description without list") << "Raw data|*.raw" << "Raw data (*.raw *.RAW)";
        // Without a bar there are no pairs, so the text passes unchanged.
        QTest::newRow("not a filter") << "*.bmp" << "*.bmp";
    }
    void convert()
    {
        QFETCH(QString, filter);
        QFETCH(QString, qt);
        QCOMPARE(QtDialogFilter(filter), qt);
    }
};

QTEST_APPLESS_MAIN(tst_dialogfilter)
#include "tst_dialogfilter.moc"
