// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt prompter's own boxes and dialogs, driven offscreen: typed names lose their blanks
// before the dialog resolves them, and a message box is wide enough for its title.

#include "../animation/AnimTestUtil.h"
#include "mainframe/QtPrompter.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

// Drives the real prompter: the file dialogs through their own name field, the message box by
// building and measuring it. OpenFile and SaveFile block until their dialog ends, so each test
// first hands WhenModal a callback, which then acts on the dialog from inside that wait. The
// callback must also end the dialog, or the test would hang. File tests work in a temporary folder
// made anew for each run.
class tst_qtprompter : public QObject {
    Q_OBJECT
private slots:
    // {dir} stands for the sandbox, where the dialog starts; anims/ and Digits.ANM exist.
    void typedNameLosesBlanks_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // Every case runs for both dialogs; the prefix keeps the row names apart.
        for (bool save : {true, false}) {
            const char *kind = save ? "save: " : "open: ";
            QTest::newRow(QByteArray(kind).append("full path, blanks around"))
                << save << " {dir}/anims/Digits.ANM " << "{dir}/anims/Digits.ANM";
            QTest::newRow(QByteArray(kind).append("full path, tab before"))
                << save << "\t{dir}/anims/Digits.ANM" << "{dir}/anims/Digits.ANM";
            QTest::newRow(QByteArray(kind).append("name in the folder, blanks around"))
                << save << "  Digits.ANM  " << "{dir}/Digits.ANM";
            QTest::newRow(QByteArray(kind).append("relative path, blank before"))
                << save << " anims/Digits.ANM" << "{dir}/anims/Digits.ANM";
            QTest::newRow(QByteArray(kind).append("no blanks")) << save << "Digits.ANM" << "{dir}/Digits.ANM";
        }
        // New.anm is not created in the sandbox, so this row is a save: it names a file that does
        // not exist yet.
        QTest::newRow("save: new name, blank after") << true << "New.anm " << "{dir}/New.anm";
    }
    void typedNameLosesBlanks()
    {
        QFETCH(bool, save);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("anims"));
        // The same name exists in both folders, so a path resolved against the wrong one would
        // still be accepted and shows up in the comparison of the results.
        for (const char *name : {"Digits.ANM", "anims/Digits.ANM"}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The sandbox path is known just at run time, so the rows carry a placeholder that is
        // filled in here.
        typed.replace("{dir}", dir.path());
        expected.replace("{dir}", dir.path());
        // Tells a dialog whose name field was not found from one that returned the wrong name.
        bool typedIn = false;
        WhenModal([&](QWidget *modal) {
            // This is the object name of the name field in Qt's own file dialog; a native dialog
            // would have no such child.
            auto *edit = modal->findChild<QLineEdit *>("fileNameEdit");
            if (edit) {
                edit->setFocus();
                edit->setText(typed);
                QTest::keyClick(edit, Qt::Key_Return);
                typedIn = true;
            }
            // Return closes the dialog if the name is accepted. If it is still open, closing it
            // lets the blocked call return, and the comparison then fails instead of the test
            // hanging.
            if (modal->isVisible()) // refused the name: the test says so
                modal->close();
        });
        QtPrompter prompter;
        const QString got = save ? prompter.SaveFile("Save animation file as...", "Animation files (*.ANM)|*.ANM",
                                                     dir.filePath("Old.anm"))
                                 : prompter.OpenFile("Open animation file...",
                                                     "All files (*.*)|*.*", dir.path() + "/");
        QVERIFY(typedIn);
        QCOMPARE(got, expected);
    }

    // A dialog given no name starts in the folder of the last file a dialog returned.
    void startsInTheLastFolder()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("games"));
        const QString game = dir.filePath("games/Game.sna");
        QFile f(game);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QString startedIn;
        // The first dialog starts in the sandbox but returns a file from games/. The folder
        // expected next can therefore come from the returned file and not from the starting
        // folder.
        WhenModal([&](QWidget *modal) {
            if (auto *edit = modal->findChild<QLineEdit *>("fileNameEdit")) {
                edit->setText(game);
                QTest::keyClick(edit, Qt::Key_Return);
            }
        });
        QtPrompter prompter;
        QCOMPARE(prompter.OpenFile("Open snapshot file...", "All files (*.*)|*.*", dir.path() + "/"), game);
        WhenModal([&](QWidget *modal) {
            // The folder has to be read while the dialog is still open; closing it then counts as
            // a cancel, which gives the empty result checked below.
            if (auto *dialog = qobject_cast<QFileDialog *>(modal))
                startedIn = dialog->directory().absolutePath();
            modal->close();
        });
        QVERIFY(prompter.OpenFile("Open memory image...", "All files (*.*)|*.*", QString()).isEmpty());
        QCOMPARE(startedIn, dir.filePath("games"));
    }

    void boxFitsTitle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("short text") << "File not found!" << "Open file";
        // The text is narrower than the title here, so a box sized by its text alone would cut the
        // title off.
        QTest::newRow("shorter text") << "No" << "Version change";
        QTest::newRow("question") << "Save new animation?" << "Animation Setup";
        QTest::newRow("long text") << QString("The snapshot associated with this animation cannot be found.  "
                                              "Select another?")
                                   << "Animation";
    }
    void boxFitsTitle()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        // BuildBox returns the box without running it, so it can be shown and measured without a
        // modal wait.
        const auto box =
            QtPrompter::BuildBox(text, title, Prompter::Buttons::Ok, Prompter::Icon::Information);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QCOMPARE(box->windowTitle(), title);
        // Measured in bold, the wider case, as title bars may draw their text that way. Four title
        // bar heights are added for the icon and the buttons.
        QFont bold = box->font();
        bold.setBold(true);
        // The title and the title bar's icon and buttons.
        const int bar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box.get());
        QVERIFY2(box->width() >= QFontMetrics(bold).horizontalAdvance(title) + 4 * bar,
                 qPrintable(QString::number(box->width())));
        // The text is laid out as before: the room is added, nothing is cut.
        auto *label = box->findChild<QLabel *>("qt_msgbox_label");
        QVERIFY(label);
        // The smaller of the label's two size hints is the least width accepted, so widening the
        // box for its title must not squeeze the text.
        QVERIFY(label->width() >= qMin(label->sizeHint().width(), label->minimumSizeHint().width()));
        box->close();
    }
};

QTEST_MAIN(tst_qtprompter)
#include "tst_qtprompter.moc"
