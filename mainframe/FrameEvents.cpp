// SPDX-License-Identifier: GPL-3.0-or-later
// The main frame's own events: loading, activation, resizing, closing, and files dropped on it.
#include "mainframe/frmMain.h"
#include "animation/ui/AnimationCommands.h"
#include "animation/ui/frmAnimation.h"
#include "app/ExtraSettings.h"
#include "app/OpenFiles.h"
#include "app/Program.h"
#include "app/Prompter.h"
#include "app/RecentFiles.h"
#include "app/WindowPlacement.h"
#include "editing/ToolManager.h"
#include "editing/ui/frmClip.h"
#include "editing/ui/frmColours.h"
#include "help/ui/HelpFilter.h"
#include "help/ui/frmHelp.h"
#include "mainframe/CommandTable.h"
#include "mainframe/FrameToolbar.h"
#include "mainframe/frmAbout.h"
#include "prefs/ui/frmPrefs.h"
#include "renderer/vyrLayout.h"
#include "search/ui/frmFind.h"
#include "snapshot/ui/frmBlockList.h"
#include "snapshot/ui/frmSnapshot.h"
#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUndoGroup>
#include <QUndoStack>

// ---- Frame events ------------------------------------------------------------------

void frmMain::MDIForm_Load()
{
    setWindowTitle(AppName);
    Action(Command::About)->setText(QStringLiteral("&About ") + AppName);
    UpdateActions();
}

void frmMain::MDIForm_Activate()
{
    if (Action(Command::Assistant)->isChecked())
        frmHelp::Launch(this);
}

void frmMain::MDIForm_Resize()
{
    m_toolbar->PlaceCoordinates();
    if (Action(Command::Assistant)->isChecked())
        frmHelp::SetPosition();
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    MDIForm_Resize();
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // ActivationChange comes both when the frame gains and when it loses activation;
    // isActiveWindow() keeps only the gain, so the help is not launched as the user turns to
    // another window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        MDIForm_Activate();
}

bool frmMain::AgreeToCloseDocuments()
{
    // Every changed window is asked before any closes, so a Cancel leaves them all open.
    QList<DocumentWindow *> agreed;
    for (QWidget *w : Documents()) {
        // The cast is unchecked, so Documents() must hold nothing but DocumentWindow objects.
        auto *doc = static_cast<DocumentWindow *>(w);
        if (!doc->AgreeToClose()) {
            // With windows A, B and C, if A and B agree and C refuses, A and B are told to
            // withdraw and C is not, as it never joined the list. With no documents the loop is
            // skipped and the answer is yes.
            for (DocumentWindow *other : agreed)
                other->WithdrawClose();
            return false;
        }
        agreed << doc;
    }
    return true;
}

bool frmMain::CloseAllChildren()
{
    if (!AgreeToCloseDocuments())
        return false;
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        // subWindowList() returns its own list, so closing windows does not disturb the loop. A
        // subwindow can still refuse here, and those closed before it stay closed.
        if (!sub->close())
            return false;
    }
    return true;
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (!CloseAllChildren()) {
        event->ignore();
        return;
    }
    event->accept();
    // Initialise ties this signal to ShutDown, which runs inside the emit. Qt hides the frame only
    // after this handler returns, so SaveExtraSettings can still record its place.
    emit allClosed();
}

// ---- Files from outside --------------------------------------------------------------

void frmMain::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData() ? event->mimeData()->urls() : QList<QUrl>();
    // One local file among the dragged items is enough, since dropEvent picks out the local ones:
    // a web link and a file together are taken, and only the file is passed on.
    if (std::any_of(urls.begin(), urls.end(), [](const QUrl &u) { return u.isLocalFile(); }))
        event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent *event)
{
    QStringList files;
    if (event->mimeData())
        for (const QUrl &u : event->mimeData()->urls())
            if (u.isLocalFile())
                files << u.toLocalFile();
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // After the drop has ended, so the source is not kept waiting by a message box.
    QTimer::singleShot(0, this, [files] { OpenSnapshotsFromOutside(files); });
}
