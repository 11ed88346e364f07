// SPDX-License-Identifier: GPL-3.0-or-later
// A value box keeps only the keys that edit its text; every other shortcut reaches its command.

#include "snapshot/ui/ValueBoxKeys.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QtTest>

// Checks which side wins when a line edit and a window action both want the same key. Each test
// builds a main window with a line edit at its centre, puts the ValueBoxKeys filter on the edit,
// types digits and then sends the key in question. The outcome is read from how often actions
// fired and from the edit's text and selection.
class tst_valueboxkeys : public QObject {
    Q_OBJECT
private slots:
    void keys_data()
    {
        // The text column is what the box holds after the key, starting from a typed "123":
        // Backspace leaves "12", and 4 gives "1234".
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<bool>("command");
        QTest::addColumn<QString>("text");
        QTest::newRow("Ctrl+Z undoes the drawing") << QKeySequence(Qt::CTRL | Qt::Key_Z) << true << "123";
        QTest::newRow("Ctrl+Shift+Z redoes it") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) << true << "123";
        QTest::newRow("Ctrl+A is Save as") << QKeySequence(Qt::CTRL | Qt::Key_A) << true << "123";
        QTest::newRow("Ctrl+X cuts the text") << QKeySequence(Qt::CTRL | Qt::Key_X) << false << "";
        QTest::newRow("Backspace edits") << QKeySequence(Qt::Key_Backspace) << false << "12";
        QTest::newRow("a digit types") << QKeySequence(Qt::Key_4) << false << "1234";
    }
    void keys()
    {
        QFETCH(QKeySequence, key);
        QFETCH(bool, command);
        QFETCH(QString, text);
        QMainWindow frame;
        auto *box = new QLineEdit(&frame);
        box->installEventFilter(new ValueBoxKeys(box));
        frame.setCentralWidget(box);
        int fired = 0;
        // Every key of the table gets an action, the editing keys too, so a count of 0 means the
        // box won over a live shortcut.
        for (const QKeySequence &seq : {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                        QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::Key_X),
                                        QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::Key_4)}) {
            auto *action = new QAction(&frame);
            action->setShortcut(seq);
            connect(action, &QAction::triggered, &frame, [&fired] { ++fired; });
            frame.addAction(action);
        }
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        box->setFocus();
        QTest::keyClicks(box, "123");
        // Cut takes only selected text; without this the row would end with "123" instead of an
        // empty box.
        if (key == QKeySequence(Qt::CTRL | Qt::Key_X))
            box->selectAll();
        QTest::keySequence(box, key);
        QCOMPARE(fired, command ? 1 : 0);
        QCOMPARE(box->text(), text);
        // Select-all leaves the text as it was, so only the selection shows whether the box also
        // acted on Ctrl+A.
        QVERIFY(!box->hasSelectedText() || !command);
    }

    // A key with Ctrl that finds no enabled command still leaves the text alone.
    void disabledCommandLeavesTheText()
    {
        QMainWindow frame;
        auto *box = new QLineEdit(&frame);
        box->installEventFilter(new ValueBoxKeys(box));
        frame.setCentralWidget(box);
        auto *undo = new QAction(&frame);
        undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
        // A disabled action's shortcut does not fire, so the key press goes on to the box, whose
        // own undo would take back the typed "77".
        undo->setEnabled(false);
        frame.addAction(undo);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        box->setFocus();
        QTest::keyClicks(box, "77");
        QTest::keySequence(box, QKeySequence(Qt::CTRL | Qt::Key_Z));
        // No action in this window has Ctrl+A.
        QTest::keySequence(box, QKeySequence(Qt::CTRL | Qt::Key_A));
        QCOMPARE(box->text(), QString("77"));
        QVERIFY(!box->hasSelectedText());
    }
};

QTEST_MAIN(tst_valueboxkeys)
#include "tst_valueboxkeys.moc"
