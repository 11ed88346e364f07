// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of a snapshot window's edits: each edit kind, long random runs against a
// plain copy of the bytes, the saved point, and the memory bound of the history.
#include "SnapshotWindows.h"
#include "TestEnv.h"

#include "app/Program.h"
#include "editing/ImageTools.h"
#include "editing/ui/frmClip.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"
#include "snapshot/EditHistory.h"
#include "snapshot/SnapshotDocument.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QMouseEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QUndoGroup>
#include <QUndoStack>
#include <QtTest>

namespace {
QByteArray NoiseBytes(int length, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(length, '\0');
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}


// A stroke with the left button through the points, as the mouse makes it.
void stroke(QWidget *pic, const QList<QPointF> &points)
{
    SendMouse(pic, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, points.first());
    for (const QPointF &p : points)
        SendMouse(pic, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, p);
    SendMouse(pic, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, points.last());
}

void trigger(Command command)
{
    QAction *a = TestFrame()->Action(command);
    QVERIFY(a->isEnabled());
    a->trigger();
}
} // namespace

class tst_undo : public QObject {
    Q_OBJECT

    TestEnv *m_env = nullptr;

    // A window on 64 bytes of noise showing a 16 x 8 Graphics view, zoom 2:1.
    frmSnapshot *open(const QString &name = QStringLiteral("noise.raw"))
    {
        DefaultGraphicsView(16, 8);
        frmSnapshot *w = OpenSnapshotWindow(*m_env, name, NoiseBytes(64, 17));
        if (!w)
            return nullptr;
        w->SetZoom(2);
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

    // The window's title carries the modified mark exactly while the history is away from
    // its saved point: an edit sets it, undo back to the saved point and a save clear it.
    void titleShowsTheModifiedMark()
    {
        frmSnapshot *w = open();
        QVERIFY(w);
        QMdiSubWindow *sub = w->subWindow();
        QVERIFY(sub->windowTitle().endsWith("[*]"));
        QVERIFY(!sub->isWindowModified());
        stroke(w->picImage(), {{1, 1}, {5, 1}});
        QVERIFY(sub->isWindowModified());
        trigger(Command::Undo);
        QVERIFY(!sub->isWindowModified());
        trigger(Command::Redo);
        QVERIFY(sub->isWindowModified());
        QVERIFY(w->SaveSnap(w->GetFilename(), w->GetFileTitle()));
        QVERIFY(!sub->isWindowModified());
        trigger(Command::Undo);
        QVERIFY(sub->isWindowModified());
    }

    // ---- Each edit kind ----------------------------------------------------------------------

    void eachEditIsOneStep_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("undoCaption");
        QTest::newRow("draw stroke") << "draw" << "&Undo Draw";
        QTest::newRow("right-button stroke") << "clear" << "&Undo Draw";
        QTest::newRow("cut") << "cut" << "&Undo Cut";
        QTest::newRow("delete") << "delete" << "&Undo Delete";
        QTest::newRow("paste drop") << "paste" << "&Undo Paste";
    }
    void eachEditIsOneStep()
    {
        QFETCH(QString, kind);
        QFETCH(QString, undoCaption);
        frmSnapshot *w = open();
        QVERIFY(w);
        QWidget *pic = w->picImage();
        if (kind == "paste") {
            w->Document().GetSelection().SetNet(NetShape{0, 0, 8, 6, true}); // 4 x 3 view pixels
            w->Copy(false);
            QCOMPARE(w->UndoStack()->count(), 0); // a copy changes nothing
        }
        const QByteArray before = w->Document().Buffer();

        if (kind == "draw") {
            UseTool(ToolId::Draw);
            stroke(pic, {{1, 1}, {9, 1}, {17, 3}, {25, 9}, {31, 15}});
        } else if (kind == "clear") {
            UseTool(ToolId::Draw);
            SendMouse(pic, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {3, 3});
            for (int x = 3; x < 32; x += 2)
                SendMouse(pic, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, {double(x), 5});
            SendMouse(pic, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, {31, 5});
        } else if (kind == "cut" || kind == "delete") {
            w->Document().GetSelection().SetNet(NetShape{2, 2, 24, 10, true});
            if (kind == "cut")
                w->Copy(true);
            else
                w->Delete();
        } else {
            w->Paste();
            SendMouse(pic, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {17, 9});
            SendMouse(pic, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {17, 9});
            SendMouse(pic, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {17, 9});
        }
        const QByteArray edited = w->Document().Buffer();
        QVERIFY(edited != before);
        QCOMPARE(w->UndoStack()->count(), 1);
        QVERIFY(w->GetChanged());
        QCOMPARE(TestFrame()->Action(Command::Undo)->text(), undoCaption);

        trigger(Command::Undo);
        QCOMPARE(w->Document().Buffer(), before);
        QVERIFY(!w->GetChanged());
        QVERIFY(!TestFrame()->Action(Command::Undo)->isEnabled());
        QCOMPARE(TestFrame()->Action(Command::Redo)->text(), QString(undoCaption).replace("&Undo", "&Redo"));

        trigger(Command::Redo);
        QCOMPARE(w->Document().Buffer(), edited);
        QVERIFY(w->GetChanged());
        // The picture shows the bytes again.
        QCOMPARE(w->picImage()->image(), RenderView(w->Document().View(), w->Document().Bytes(),
                                                    w->GetAttribute(), g_Config.Palette, false));
    }

    // The commands keep what they changed only: old and new values of the bytes written.
    void stepsHoldOnlyTheChangedBytes()
    {
        frmSnapshot *w = open();
        QVERIFY(w);
        const QByteArray before = w->Document().Buffer();
        UseTool(ToolId::Draw);
        // Two pixels of byte 0 and one of byte 9, the first of them drawn twice.
        stroke(w->picImage(), {{1, 1}, {1, 1}, {3, 1}});
        stroke(w->picImage(), {{3, 9}});
        QCOMPARE(w->UndoStack()->count(), 2);
        int64_t changed = 0;
        for (int i = 0; i < w->Document().Buffer().size(); ++i)
            changed += w->Document().Buffer()[i] != before[i];
        QVERIFY(changed <= 2);
        QVERIFY(w->History().StoredBytes() <= 2 * changed + 2 * qint64(sizeof(ByteEdit::Run)));
    }

    // Keys reach the active window's history; view changes are no steps.
    void keysAndViewChanges()
    {
        frmSnapshot *w = open();
        QVERIFY(w);
        const QByteArray before = w->Document().Buffer();
        UseTool(ToolId::Draw);
        stroke(w->picImage(), {{1, 1}, {9, 1}});
        const QByteArray edited = w->Document().Buffer();
        w->SetMode(3, 1);
        w->SetZoom(3);
        w->SetFlip(1);
        w->SetAttribute(7, 1);
        QCOMPARE(w->UndoStack()->count(), 1);
        QCOMPARE(TestFrame()->Action(Command::Undo)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(TestFrame()->Action(Command::Redo)->shortcuts(),
                 QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}));
        // Shortcuts reach only the active window.
        TestFrame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(TestFrame()));
        QVERIFY(edited != before);
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w->Document().Buffer(), before);
        QCOMPARE(int(w->GetMode()), 3); // the view stays as it is
        QCOMPARE(int(w->GetZoom()), 3);
        QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(w->Document().Buffer(), edited);
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w->Document().Buffer(), edited);
    }

    // An undo whose bytes lie outside the view still applies, and the status bar says where.
    void undoOutOfSightSaysWhere()
    {
        frmSnapshot *w = open();
        QVERIFY(w);
        UseTool(ToolId::Draw);
        // Byte 2's leftmost pixel, turned over whatever it was.
        const bool set = w->PixelIsSet(1, 3);
        const Qt::MouseButton button = set ? Qt::RightButton : Qt::LeftButton;
        SendMouse(w->picImage(), QEvent::MouseButtonPress, button, button, {1, 3});
        SendMouse(w->picImage(), QEvent::MouseButtonRelease, button, Qt::NoButton, {1, 3});
        w->txtValue(0)->setText("40");         // the view now starts at byte 40
        QCOMPARE(w->GetOffset(), 40);
        const uint8_t shown = w->Document().ByteAt(2);
        w->Undo();
        QVERIFY(w->Document().ByteAt(2) != shown);
        QCOMPARE(TestFrame()->statusPanel(1)->text(), QString("Undo Draw at 2"));
        w->Redo();
        QCOMPARE(TestFrame()->statusPanel(1)->text(), QString("Redo Draw at 2"));
    }

    // The frame's group follows the active window: each window undoes its own edits.
    void eachWindowHasItsOwnHistory()
    {
        frmSnapshot *a = open("a.raw");
        frmSnapshot *b = open("b.raw");
        QVERIFY(a && b);
        UseTool(ToolId::Draw);
        stroke(a->picImage(), {{1, 1}});
        TestFrame()->mdiArea()->setActiveSubWindow(b->subWindow());
        QCOMPARE(TestFrame()->UndoGroup()->activeStack(), b->UndoStack());
        QVERIFY(!TestFrame()->Action(Command::Undo)->isEnabled());
        TestFrame()->mdiArea()->setActiveSubWindow(a->subWindow());
        QCOMPARE(TestFrame()->UndoGroup()->activeStack(), a->UndoStack());
        QCOMPARE(TestFrame()->Action(Command::Undo)->text(), QString("&Undo Draw"));
        trigger(Command::Undo);
        QVERIFY(!a->GetChanged());
        QVERIFY(!b->GetChanged());
    }

    // ---- Random runs against a plain model -------------------------------------------------

    void randomStepsAgainstAPlainModel_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<qint64>("limit");
        QTest::newRow("seed 1") << quint32(1) << qint64(EditHistory::DefaultLimit);
        QTest::newRow("seed 2718") << quint32(2718) << qint64(EditHistory::DefaultLimit);
        QTest::newRow("small history") << quint32(99) << qint64(600);
    }
    void randomStepsAgainstAPlainModel()
    {
        QFETCH(quint32, seed);
        QFETCH(qint64, limit);
        SnapshotDocument doc;
        QVERIFY(doc.Load(m_env->writeFile("r.bin", NoiseBytes(300, seed)), "r.bin", g_Config).ok);
        EditHistory history(doc);
        history.SetLimit(limit);
        QRandomGenerator random(seed);

        // The model: every state the bytes went through, the current one and the saved one.
        QList<QByteArray> states{doc.Buffer()};
        int at = 0;
        int saved = 0;
        int oldest = 0; // the oldest state the history can still go back to
        for (int step = 0; step < 10000; ++step) {
            const int action = int(random.bounded(10));
            if (action < 5) {
                doc.BeginEdit(QStringLiteral("Draw"));
                QByteArray model = states[at];
                const int writes = 1 + int(random.bounded(24));
                for (int k = 0; k < writes; ++k) {
                    const int64_t address = random.bounded(310) - 5; // some fall outside the file
                    const int bit = int(random.bounded(8));
                    const bool ink = random.bounded(2) == 1;
                    doc.WriteBit(address, bit, ink);
                    if (address >= 0 && address < model.size()) {
                        const char mask = char(1 << bit);
                        model[address] = ink ? char(model[address] | mask) : char(model[address] & ~mask);
                    }
                }
                doc.EndEdit();
                if (saved > at)
                    saved = -1; // the saved state was undone, and the new edit replaces it
                states.resize(at + 1);
                states << model;
                ++at;
            } else if (action < 7) {
                QCOMPARE(history.CanUndo(), at > oldest);
                if (at > oldest) {
                    history.Undo();
                    --at;
                }
            } else if (action < 9) {
                QCOMPARE(history.CanRedo(), at + 1 < states.size());
                if (at + 1 < states.size()) {
                    history.Redo();
                    ++at;
                }
            } else {
                history.MarkSaved();
                saved = at;
            }
            // The history drops its oldest steps to stay within the limit.
            oldest = at - history.Stack()->index();
            QVERIFY(history.StoredBytes() <= limit);
            if (doc.Buffer() != states[at])
                QFAIL(qPrintable(QStringLiteral("bytes differ after step %1").arg(step)));
            QCOMPARE(doc.IsChanged(), saved != at);
        }
    }

    // ---- The saved point -------------------------------------------------------------------

    void changedFollowsTheSavedPoint_data()
    {
        QTest::addColumn<QStringList>("actions"); // edit, save, undo, redo
        QTest::addColumn<bool>("changed");
        QTest::newRow("opened") << QStringList{} << false;
        QTest::newRow("edited") << QStringList{"edit"} << true;
        QTest::newRow("undone to the file") << QStringList{"edit", "undo"} << false;
        QTest::newRow("saved") << QStringList{"edit", "save"} << false;
        QTest::newRow("undone past the save") << QStringList{"edit", "save", "undo"} << true;
        QTest::newRow("redone to the save") << QStringList{"edit", "save", "undo", "redo"} << false;
        QTest::newRow("edited after an undo past the save")
            << QStringList{"edit", "save", "undo", "edit", "undo"} << true;
        QTest::newRow("save after undo") << QStringList{"edit", "edit", "undo", "save", "redo"} << true;
        QTest::newRow("save after undo, undone") << QStringList{"edit", "edit", "undo", "save", "redo", "undo"}
                                                 << false;
    }
    void changedFollowsTheSavedPoint()
    {
        QFETCH(QStringList, actions);
        QFETCH(bool, changed);
        frmSnapshot *w = open();
        QVERIFY(w);
        UseTool(ToolId::Draw);
        int x = 1;
        for (const QString &a : actions) {
            if (a == "edit") {
                // Each edit turns a pixel over, so it really changes a byte.
                const Qt::MouseButton button = w->PixelIsSet(x, 1) ? Qt::RightButton : Qt::LeftButton;
                SendMouse(w->picImage(), QEvent::MouseButtonPress, button, button, {double(x), 1});
                SendMouse(w->picImage(), QEvent::MouseButtonRelease, button, Qt::NoButton, {double(x), 1});
                x += 2;
            } else if (a == "save") {
                QVERIFY(w->SaveSnap(w->GetFilename(), w->GetFileTitle()));
                QCOMPARE(m_env->readFile("noise.raw"), w->Document().Buffer());
            } else if (a == "undo") {
                w->Undo();
            } else {
                w->Redo();
            }
        }
        QCOMPARE(w->GetChanged(), changed);
        // Closing asks only when the bytes are not the file's.
        g_Config.PromptToSave = -1;
        m_env->prompts.clear();
        m_env->prompts.answers.enqueue(Prompter::Answer::No);
        w->subWindow()->close();
        QCOMPARE(m_env->prompts.asked.size(), changed ? 1 : 0);
        if (changed)
            QCOMPARE(m_env->prompts.lastText(), QStringLiteral("Save changes to ") + m_env->path("noise.raw").toLower() + "?");
    }

    // ---- The memory bound ------------------------------------------------------------------

    void historyIsBoundedByMemory_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("edits");      // each changes 100 bytes
        QTest::addColumn<int>("kept");
        QTest::newRow("all fit") << qint64(4000) << 10 << 10;
        QTest::newRow("oldest dropped") << qint64(1000) << 10 << 3;
        QTest::newRow("one step too large") << qint64(150) << 3 << 0;
    }
    void historyIsBoundedByMemory()
    {
        QFETCH(qint64, limit);
        QFETCH(int, edits);
        QFETCH(int, kept);
        QCOMPARE(qint64(EditHistory::DefaultLimit), qint64(64) << 20);
        SnapshotDocument doc;
        QVERIFY(doc.Load(m_env->writeFile("m.bin", QByteArray(1000, '\0')), "m.bin", g_Config).ok);
        EditHistory history(doc);
        history.SetLimit(limit);
        QList<QByteArray> states{doc.Buffer()};
        for (int e = 0; e < edits; ++e) {
            doc.BeginEdit(QStringLiteral("Paste"));
            for (int a = 0; a < 100; ++a)
                doc.WriteBit(e * 100 + a, e % 8, true);
            doc.EndEdit();
            states << doc.Buffer();
        }
        QCOMPARE(history.Stack()->count(), kept);
        QVERIFY(history.StoredBytes() <= limit);
        // What is kept undoes to the right bytes, and no further.
        for (int k = 0; k < kept; ++k)
            history.Undo();
        QCOMPARE(doc.Buffer(), states[edits - kept]);
        QVERIFY(!history.CanUndo());
        // The file's state went with the dropped steps: nothing here is the saved state.
        QCOMPARE(doc.IsChanged(), kept < edits);
        for (int k = 0; k < kept; ++k)
            history.Redo();
        QCOMPARE(doc.Buffer(), states[edits]);
    }

    // The default bound: 64 MiB of stored bytes, the oldest steps going first.
    void defaultBoundIs64MiB()
    {
        SnapshotDocument doc;
        QVERIFY(doc.Load(m_env->writeFile("big.bin", QByteArray(1 << 20, '\0')), "big.bin", g_Config).ok);
        EditHistory history(doc);
        QCOMPARE(history.Limit(), qint64(64) << 20);
        // Steps of a whole MiB each way; the arrays are shared, so the test itself stays small.
        const QByteArray mib(1 << 20, char(0x55));
        for (int e = 0; e < 40; ++e) {
            auto edit = std::make_shared<ByteEdit>();
            edit->name = QStringLiteral("Paste");
            edit->runs.push_back({0, mib, mib});
            emit doc.editFinished(edit);
            QVERIFY(history.StoredBytes() <= history.Limit());
        }
        QVERIFY(history.Stack()->count() >= 28 && history.Stack()->count() < 32);
        QVERIFY(doc.IsChanged());
    }

    // A save keeps the history; the saved point survives the oldest steps being dropped.
    void savedPointSurvivesDropping()
    {
        SnapshotDocument doc;
        QVERIFY(doc.Load(m_env->writeFile("s.bin", QByteArray(1000, '\0')), "s.bin", g_Config).ok);
        EditHistory history(doc);
        history.SetLimit(1000);
        for (int e = 0; e < 6; ++e) {
            doc.BeginEdit(QStringLiteral("Draw"));
            for (int a = 0; a < 100; ++a)
                doc.WriteBit(e * 100 + a, 0, true);
            doc.EndEdit();
            if (e == 3)
                history.MarkSaved();
        }
        QVERIFY(doc.IsChanged());
        history.Undo();
        QVERIFY(doc.IsChanged());
        history.Undo();
        QVERIFY(!doc.IsChanged());
    }
};

QTEST_MAIN(tst_undo)
#include "tst_undo.moc"
