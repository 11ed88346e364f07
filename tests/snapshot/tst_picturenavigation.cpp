// SPDX-License-Identifier: GPL-3.0-or-later
// What the wheel and the keys do to the view, as plain rules: each modifier, each key and
// each limit; the wheel's notches from high-resolution deltas; the zoom anchor; the grid's lines.

#include "snapshot/PictureGrid.h"
#include "snapshot/PictureNavigation.h"

#include <QtTest>

using namespace Navigation;

namespace {
// A 4096-byte file viewed 64 pixels wide (8 bytes a line), 16 lines: 128 bytes a view.
ViewState view(qint64 offset, int width = 64, int zoomIndex = 1)
{
    // The expected numbers in the tables below rest on these fixed fields: 16 lines in 1 column,
    // so a page is 16 times the bytes of one line. Changing lines, columns or fileLength shifts
    // the page, End and end-of-file rows.
    ViewState v;
    v.offset = offset;
    v.width = width;
    v.lines = 16;
    v.columns = 1;
    v.zoomIndex = zoomIndex;
    v.fileLength = 4096;
    return v;
}

// Each move call gets these tables together with a view(), so the length filled in here has to
// match the fileLength there.
SpinnerTables tables()
{
    SpinnerTables t;
    t.Fill(4096);
    return t;
}

// Held as plain ints so that they can be or-ed together and streamed into the int column; the
// tests turn them back into Qt::KeyboardModifiers.
const int Alt = int(Qt::AltModifier), Ctrl = int(Qt::ControlModifier), Shift = int(Qt::ShiftModifier);
} // namespace

// Test columns carry their values through Qt's meta-type system, so the enum is registered before
// its first use as a column. The macro has to stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(Navigation::PictureMove::Kind)

class tst_picturenavigation : public QObject {
    Q_OBJECT
private slots:
    // QTest pairs this with wheel() by name. Each row must stream its values in the order of the
    // columns and with their exact types, which is why the offsets and results are wrapped in
    // qint64().
    void wheel_data()
    {
        // notches: positive turns away from the user.
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("notches");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<PictureMove::Kind>("kind");
        QTest::addColumn<qint64>("value");
        QTest::newRow("towards the user: a line on") << qint64(100) << 64 << 1 << -1 << 0 << PictureMove::Offset << qint64(108);
        QTest::newRow("away: a line back") << qint64(100) << 64 << 1 << 1 << 0 << PictureMove::Offset << qint64(92);
        QTest::newRow("three notches") << qint64(100) << 64 << 1 << -3 << 0 << PictureMove::Offset << qint64(124);
        // A part byte counts as a whole one: 12 pixels need 2 bytes, so the step is 100 to 102.
        QTest::newRow("line of a 12-pixel width") << qint64(100) << 12 << 1 << -1 << 0 << PictureMove::Offset << qint64(102);
        QTest::newRow("width under 8: still a byte") << qint64(100) << 3 << 1 << -1 << 0 << PictureMove::Offset << qint64(101);
        // One line back would be 3 - 8 = -5, which is held at 0.
        QTest::newRow("back past the start") << qint64(3) << 64 << 1 << 1 << 0 << PictureMove::Offset << qint64(0);
        // A move stopped by a limit still has the kind Offset and carries the unchanged value;
        // None is not used for it.
        QTest::newRow("at the start") << qint64(0) << 64 << 1 << 1 << 0 << PictureMove::Offset << qint64(0);
        // 4090 + 8 = 4098 is held at 4095, the last byte of the file and not its length.
        QTest::newRow("on past the end") << qint64(4090) << 64 << 1 << -1 << 0 << PictureMove::Offset << qint64(4095);
        QTest::newRow("shift: one byte on") << qint64(100) << 64 << 1 << -1 << Shift << PictureMove::Offset << qint64(101);
        QTest::newRow("shift: one byte back") << qint64(100) << 64 << 1 << 1 << Shift << PictureMove::Offset << qint64(99);
        QTest::newRow("shift at the end") << qint64(4095) << 64 << 1 << -1 << Shift << PictureMove::Offset << qint64(4095);
        // Zoom values are indexes, not factors: index 1 is 1x, 2 is 2x, 3 is 4x and 5 is 16x. The
        // row names speak of the factor.
        QTest::newRow("ctrl: zoom in") << qint64(100) << 64 << 1 << 1 << Ctrl << PictureMove::Zoom << qint64(2);
        QTest::newRow("ctrl: zoom out") << qint64(100) << 64 << 3 << -1 << Ctrl << PictureMove::Zoom << qint64(2);
        QTest::newRow("ctrl: at 16") << qint64(100) << 64 << 5 << 1 << Ctrl << PictureMove::Zoom << qint64(5);
        QTest::newRow("ctrl: at 1") << qint64(100) << 64 << 1 << -1 << Ctrl << PictureMove::Zoom << qint64(1);
        // 2 + 9 = 11 is held at index 5, so a fast turn ends at the limit instead of being
        // refused.
        QTest::newRow("ctrl: many notches stop at 16") << qint64(100) << 64 << 2 << 9 << Ctrl << PictureMove::Zoom << qint64(5);
        // Ctrl wins when Shift is held as well; the byte step of Shift alone does not apply.
        QTest::newRow("ctrl+shift zooms") << qint64(100) << 64 << 1 << 1 << (Ctrl | Shift) << PictureMove::Zoom << qint64(2);
        QTest::newRow("alt: wider") << qint64(100) << 64 << 1 << 1 << Alt << PictureMove::Width << qint64(72);
        QTest::newRow("alt: narrower") << qint64(100) << 64 << 1 << -1 << Alt << PictureMove::Width << qint64(56);
        QTest::newRow("alt: two notches") << qint64(100) << 64 << 1 << 2 << Alt << PictureMove::Width << qint64(80);
        QTest::newRow("alt: at 256") << qint64(100) << 256 << 1 << 1 << Alt << PictureMove::Width << qint64(256);
        QTest::newRow("alt: at 8") << qint64(100) << 8 << 1 << -1 << Alt << PictureMove::Width << qint64(8);
        // 12 - 8 = 4 is below the smallest width, so the result is 8.
        QTest::newRow("alt: 12 down stops at 8") << qint64(100) << 12 << 1 << -1 << Alt << PictureMove::Width << qint64(8);
        // A width typed into the box may lie above the range of the wheel. 300 + 8 = 308 is held
        // at 256, so here a turn that widens makes the view narrower.
        QTest::newRow("alt: typed 300 comes back to 256") << qint64(100) << 300 << 1 << 1 << Alt << PictureMove::Width
                                                          << qint64(256);
        QTest::newRow("no notch, no move") << qint64(100) << 64 << 1 << 0 << 0 << PictureMove::None << qint64(0);
    }
    void wheel()
    {
        QFETCH(qint64, offset);
        QFETCH(int, width);
        QFETCH(int, zoom);
        QFETCH(int, notches);
        QFETCH(int, modifiers);
        QFETCH(PictureMove::Kind, kind);
        QFETCH(qint64, value);
        const PictureMove m = WheelMove(view(offset, width, zoom), notches, Qt::KeyboardModifiers(modifiers), tables());
        QCOMPARE(m.kind, kind);
        // The value means an offset, a zoom index or a width according to the kind; with None it
        // has no meaning and is not compared.
        if (kind != PictureMove::None)
            QCOMPARE(qint64(m.value), value);
    }

    void keys_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<PictureMove::Kind>("kind");
        QTest::addColumn<qint64>("value");
        // The parameter types convert the plain numbers and Qt::Key values of the rows to the
        // exact column types, so the rows need no casts.
        const auto add = [](const char *name, qint64 offset, int width, int zoom, int key, int mods, PictureMove::Kind kind,
                            qint64 value) {
            QTest::newRow(name) << offset << width << zoom << key << mods << kind << value;
        };
        add("right: a byte on", 100, 64, 1, Qt::Key_Right, 0, PictureMove::Offset, 101);
        add("left: a byte back", 100, 64, 1, Qt::Key_Left, 0, PictureMove::Offset, 99);
        add("left at the start", 0, 64, 1, Qt::Key_Left, 0, PictureMove::Offset, 0);
        add("right at the end", 4095, 64, 1, Qt::Key_Right, 0, PictureMove::Offset, 4095);
        add("down: a line on", 100, 64, 1, Qt::Key_Down, 0, PictureMove::Offset, 108);
        add("up: a line back", 100, 64, 1, Qt::Key_Up, 0, PictureMove::Offset, 92);
        add("up near the start", 5, 64, 1, Qt::Key_Up, 0, PictureMove::Offset, 0);
        add("down near the end", 4090, 64, 1, Qt::Key_Down, 0, PictureMove::Offset, 4095);
        // A page is 8 bytes a line times 16 lines, so 100 + 128 = 228.
        add("page down: a view on", 100, 64, 1, Qt::Key_PageDown, 0, PictureMove::Offset, 228);
        add("page up: a view back", 300, 64, 1, Qt::Key_PageUp, 0, PictureMove::Offset, 172);
        add("page up near the start", 100, 64, 1, Qt::Key_PageUp, 0, PictureMove::Offset, 0);
        // 4000 + 128 = 4128 is held at 4095. Page down may thus go past the last whole view, where
        // End stops.
        add("page down near the end", 4000, 64, 1, Qt::Key_PageDown, 0, PictureMove::Offset, 4095);
        add("home", 2000, 64, 1, Qt::Key_Home, 0, PictureMove::Offset, 0);
        // 4096 - 128 = 3968, the offset from which the view is still filled to its last line.
        add("end: the last whole view", 0, 64, 1, Qt::Key_End, 0, PictureMove::Offset, 4096 - 128);
        add("end with a view larger than the file", 0, 256, 1, Qt::Key_End, 0, PictureMove::Offset, 4096 - 512);
        add("ctrl+right: wider", 100, 64, 1, Qt::Key_Right, Ctrl, PictureMove::Width, 72);
        add("ctrl+left: narrower", 100, 64, 1, Qt::Key_Left, Ctrl, PictureMove::Width, 56);
        add("ctrl+right at 256", 100, 256, 1, Qt::Key_Right, Ctrl, PictureMove::Width, 256);
        add("ctrl+left at 8", 100, 8, 1, Qt::Key_Left, Ctrl, PictureMove::Width, 8);
        // Many keyboards need Shift to type a plus, so Shift must not block this key, though it
        // does block the arrows below. The keypad modifier is let through too.
        add("plus: zoom in", 100, 64, 2, Qt::Key_Plus, Shift, PictureMove::Zoom, 3);
        add("keypad plus", 100, 64, 2, Qt::Key_Plus, int(Qt::KeypadModifier), PictureMove::Zoom, 3);
        add("minus: zoom out", 100, 64, 2, Qt::Key_Minus, 0, PictureMove::Zoom, 1);
        add("plus at 16", 100, 64, 5, Qt::Key_Plus, 0, PictureMove::Zoom, 5);
        add("minus at 1", 100, 64, 1, Qt::Key_Minus, 0, PictureMove::Zoom, 1);
        // Not the picture's: these go on to the menus and the window.
        add("ctrl+up", 100, 64, 1, Qt::Key_Up, Ctrl, PictureMove::None, 0);
        add("shift+right", 100, 64, 1, Qt::Key_Right, Shift, PictureMove::None, 0);
        // Ctrl takes the zoom keys away from the picture, while with the left and right arrows it
        // changes the width.
        add("ctrl+minus", 100, 64, 1, Qt::Key_Minus, Ctrl, PictureMove::None, 0);
        add("delete", 100, 64, 1, Qt::Key_Delete, 0, PictureMove::None, 0);
        add("a letter", 100, 64, 1, Qt::Key_G, 0, PictureMove::None, 0);
    }
    void keys()
    {
        QFETCH(qint64, offset);
        QFETCH(int, width);
        QFETCH(int, zoom);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(PictureMove::Kind, kind);
        QFETCH(qint64, value);
        ViewState v = view(offset, width, zoom);
        if (width == 256)
            v.lines = 16;
        const PictureMove m = KeyMove(v, key, Qt::KeyboardModifiers(modifiers), tables());
        QCOMPARE(m.kind, kind);
        if (kind != PictureMove::None)
            QCOMPARE(qint64(m.value), value);
    }

    // A high-resolution wheel or a touchpad sends many small deltas: one notch is one step.
    void wheelNotches_data()
    {
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<int>("notches");
        QTest::addColumn<int>("rest");
        QTest::newRow("one notch") << QList<int>{120} << 1 << 0;
        QTest::newRow("one notch back") << QList<int>{-120} << -1 << 0;
        QTest::newRow("eight eighths") << QList<int>{15, 15, 15, 15, 15, 15, 15, 15} << 1 << 0;
        QTest::newRow("not quite a notch") << QList<int>{60, 59} << 0 << 119;
        // 90 + 90 = 180: 120 of it makes the notch and 60 waits for the next delta.
        QTest::newRow("a notch and a half") << QList<int>{90, 90} << 1 << 60;
        QTest::newRow("two at once") << QList<int>{240} << 2 << 0;
        // A change of sign drops what was collected before the new delta is added, so the rest is
        // -60 and not 0.
        QTest::newRow("turning back drops the half") << QList<int>{60, -60} << 0 << -60;
        // Each change of sign starts afresh, so the rest goes 3, -2, 3, -1 and small trembling
        // never adds up to a notch.
        QTest::newRow("touchpad jitter") << QList<int>{3, -2, 3, -1} << 0 << -1;
    }
    void wheelNotches()
    {
        QFETCH(QList<int>, deltas);
        QFETCH(int, notches);
        QFETCH(int, rest);
        // One object takes all the deltas of a row, because it keeps the rest from one Add to the
        // next. Add returns only the notches completed by that delta, so they are summed.
        WheelNotches wheel;
        int total = 0;
        for (int d : deltas)
            total += wheel.Add(d);
        QCOMPARE(total, notches);
        QCOMPARE(wheel.Rest(), rest);
    }

    // The picture point under the pointer stays under it; the picture never leaves a gap at
    // its top or left.
    void zoomAnchor_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QPoint>("anchor");
        QTest::addColumn<int>("oldFactor");
        QTest::addColumn<int>("newFactor");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("in at the corner") << QPoint(0, 0) << QPoint(0, 0) << 1 << 2 << QPoint(0, 0);
        // The anchor lies on picture point 40, 30. At factor 2 that point is 80, 60 from the
        // picture's corner, so the corner goes to 40 - 80 = -40 and 30 - 60 = -30.
        QTest::newRow("in at a point") << QPoint(0, 0) << QPoint(40, 30) << 1 << 2 << QPoint(-40, -30);
        QTest::newRow("back out") << QPoint(-40, -30) << QPoint(40, 30) << 2 << 1 << QPoint(0, 0);
        // The point is (50 + 100) / 4 = 37.5 across, and 50 - 37.5 * 8 = -250. Rounding it to 37
        // before multiplying would give -246, so the fraction has to survive.
        QTest::newRow("in from a panned picture") << QPoint(-100, -20) << QPoint(50, 10) << 4 << 8 << QPoint(-250, -50);
        // Keeping the point would put the corner at 40 - 20 = 20 and 30 - 15 = 15, inside the
        // area, so both are held at 0.
        QTest::newRow("out would leave a gap") << QPoint(0, 0) << QPoint(40, 30) << 2 << 1 << QPoint(0, 0);
        // The exact result would be 0 - 3750 * 16 = -60000, which is held at the lowest 16-bit
        // value.
        QTest::newRow("far in stays in 16 bits") << QPoint(-30000, 0) << QPoint(0, 0) << 8 << 16 << QPoint(-32768, 0);
    }
    void zoomAnchor()
    {
        QFETCH(QPoint, pos);
        QFETCH(QPoint, anchor);
        QFETCH(int, oldFactor);
        QFETCH(int, newFactor);
        QFETCH(QPoint, expected);
        QCOMPARE(ZoomAnchorPosition(pos, anchor, oldFactor, newFactor), expected);
    }

    // Lines between pixels at zoom 4 and above; strong at every 8 pixels and 8 lines, from
    // the bottom when upside down.
    void gridLines_data()
    {
        QTest::addColumn<QSize>("picture");
        // Here zoom is the factor itself, not the index used in the wheel and key tables.
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("upsideDown");
        QTest::addColumn<QString>("across"); // x:s for strong, x for weak
        QTest::addColumn<QString>("down");
        QTest::newRow("zoom 2: none") << QSize(16, 16) << 2 << false << "" << "";
        // The picture is 64 by 40 on screen. Its outer edges, 0 and 64 or 40, get no line; 8
        // pixels times 4 puts the strong one at 32.
        QTest::newRow("zoom 4") << QSize(16, 10) << 4 << false
                                << "4 8 12 16 20 24 28 32:s 36 40 44 48 52 56 60"
                                << "4 8 12 16 20 24 28 32:s 36";
        // Counted from the bottom, 8 of the 10 lines leave 2 above, so the strong line is at 2 * 4
        // = 8 instead of 32.
        QTest::newRow("zoom 4, upside down") << QSize(2, 10) << 4 << true << "4"
                                             << "4 8:s 12 16 20 24 28 32 36";
        QTest::newRow("zoom 16, one pixel: only its edges") << QSize(1, 1) << 16 << false << "" << "";
    }
    void gridLines()
    {
        QFETCH(QSize, picture);
        QFETCH(int, zoom);
        QFETCH(bool, upsideDown);
        QFETCH(QString, across);
        QFETCH(QString, down);
        const QRect all(0, 0, picture.width() * zoom, picture.height() * zoom);
        const PictureGrid::Lines lines = PictureGrid::LinesIn(all, picture, zoom, upsideDown);
        auto text = [](const std::vector<PictureGrid::Line> &ls) {
            QStringList s;
            for (const PictureGrid::Line &l : ls)
                s << QString::number(l.at) + (l.strong ? ":s" : "");
            return s.join(' ');
        };
        QCOMPARE(text(lines.across), across);
        QCOMPARE(text(lines.down), down);
        // Only the exposed part's lines: those from 16 to 28 pixels across.
        const PictureGrid::Lines part =
            PictureGrid::LinesIn(QRect(17, 0, 10, all.height()), picture, zoom, upsideDown);
        // The exposed part covers x from 17 to 26, and the answer reaches out to the next line on
        // either side, 16 and 28. The expected text holds for zoom 4 only, so a new row at least 8
        // pixels wide with another zoom needs its own.
        if (!lines.across.empty() && picture.width() >= 8)
            QCOMPARE(text(part.across), QString("16 20 24 28"));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it or the test will not link.
QTEST_MAIN(tst_picturenavigation)
#include "tst_picturenavigation.moc"
