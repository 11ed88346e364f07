// SPDX-License-Identifier: GPL-3.0-or-later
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

namespace {
// The sub-window that holds a document window.
QMdiSubWindow *SubWindowOf(QWidget *w)
{
    // The walk starts at the widget itself, so a sub-window passed in is returned as it is. A null
    // argument skips the loop and gives null, which lets callers pass ActiveDocument() without a
    // test.
    for (QWidget *p = w; p; p = p->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(p))
            return sub;
    }
    return nullptr;
}

// The open document window a sub-window holds, or null (the help window, for one, and a
// window not yet launched or already closed).
DocumentWindow *DocumentIn(QMdiSubWindow *sub)
{
    // A null sub-window is accepted here because UpdateActions and the close loop can run with
    // nothing open. The cast drops widgets that are not document windows, and IsOpen() drops those
    // whose sub-window exists but whose document is not in use.
    auto *doc = sub ? qobject_cast<DocumentWindow *>(sub->widget()) : nullptr;
    return doc && doc->IsOpen() ? doc : nullptr;
}

// The commands that need a snapshot window, and those that need an animation window.
const Command SnapshotCommands[] = {
    Command::Save,          Command::SaveAs,        Command::ExportBitmap,   Command::ExportRaw,
    Command::ExportPng,
    Command::PasteImage,    Command::Find,          Command::FindNext,       Command::FindPrevious,
    Command::SetAttributes, Command::Animate,       Command::FlipUpsideDown, Command::TopLeft,
    Command::GuessWidth,    Command::Draw,          Command::Magnify,        Command::Net,
    Command::Pan,           Command::CompareWith,          Command::ExportViewSheet,
};
// The commands that step through a comparison with another file.
const Command OnTheComparison[] = {Command::NextDifference, Command::PreviousDifference};
// NewAnimation and OpenAnimation are left out because they work with no window open; UpdateActions
// disables what is listed here unless the active window is an animation.
const Command AnimationCommands[] = {Command::SaveAnimation, Command::SaveAnimationAs, Command::ExportGif,
                                     Command::ExportAnimationSheet};
// The commands on the selection.
const Command OnTheSelection[] = {Command::Cut, Command::Copy, Command::Delete, Command::ExportSelection,
                                  Command::ExportSelectionSheet};
} // namespace

// The order of construction matters. The command table is given the tool manager and the toolbar
// is given the command table, so each must exist before the next. connectCommands() looks actions
// up in the table and hooks signals of the undo group, so it comes after both.
frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(CommandTable::Artwork("vyrograph"));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_mdi);
    // A window larger than the frame is scrolled to, not cut off.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAcceptDrops(true);
    SetHelpId(m_mdi->viewport(), HelpId::None);

    m_undoGroup = new QUndoGroup(this);
    m_tools = new ToolManager(this);
    m_commands = new CommandTable(menuBar(), *m_tools, this);
    m_toolbar = new FrameToolbar(*m_commands, this);
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    buildStatusBar();
    connectCommands();
    // Activation of any sub-window re-evaluates every command's state. Changes inside a window
    // that stays active arrive by its stateChanged signal, connected in AddDocument.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &frmMain::UpdateActions);

    // The observer holds a bare pointer to the frame, so the destructor has to replace it with an
    // empty one.
    SetRecentFilesObserver([this] { refreshRecentItems(); });
    // Each call makes a new frmSnapshot and hands back the result of its Launch, so two opens
    // never share a window.
    SetSnapshotLauncher(
        [this](const QString &full, const QString &title) { return (new frmSnapshot(this))->Launch(full, title); });
    SetMemoryImageLauncher([this](const QString &full, const QString &title) {
        return (new frmSnapshot(this))->LaunchMemoryImage(full, title);
    });

    // Design client size 9315 x 5955 twips, wider by the Undo and Redo buttons so that the
    // toolbar still ends before the coordinate display.
    int extra = 0;
    for (Command c : {Command::Undo, Command::Redo})
        extra += m_toolbar->ButtonFor(c)->sizeHint().width();
    // resize() sets the window's inner size with the bars included, so the heights of the menu
    // bar, toolbar and status bar are added to leave the workspace its design height.
    resize(Px(9315) + extra,
           Px(5955) + menuBar()->sizeHint().height() + m_toolbar->height() + statusBar()->sizeHint().height());
    // Kept last, when the actions, toolbar, status bar and launchers are all in place.
    MDIForm_Load();
}

frmMain::~frmMain()
{
    // The windows may announce changes while they are taken apart with the frame.
    disconnect(m_mdi, nullptr, this, nullptr);
    // Child widgets are deleted by the base class after this body has run, when the members of
    // frmMain are already gone. A stateChanged arriving then would run UpdateActions on a
    // half-destroyed frame, so each document's connections are cut here as well as those of the
    // MDI area.
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (QWidget *w = sub->widget())
            disconnect(w, nullptr, this, nullptr);
    SetRecentFilesObserver({});
}

// ---- Building ------------------------------------------------------------------------

void frmMain::connectCommands()
{
    // One entry for each command with a handler of its own; the numbered families (recent files,
    // zoom, toolbar groups, modes) are connected by the loops below. The numbers passed to the
    // shared handlers are a private agreement with their switch or if chains: Cut is 1 and Delete
    // is 4 in menu_edit_Click, for example. Change both ends together.
    const std::pair<Command, std::function<void()>> handlers[] = {
        {Command::OpenSnapshot, [this] { menu_open_Click(); }},
        {Command::OpenMemoryImage, [] { OpenMemoryImage(QString()); }},
        {Command::Save, [this] { menu_save_Click(); }},
        {Command::SaveAs, [this] { menu_saveas_Click(); }},
        {Command::ExportBitmap, [this] { menu_exportview_Click(1); }},
        {Command::ExportRaw, [this] { menu_exportview_Click(2); }},
        {Command::ExportPng, [this] { menu_exportview_Click(3); }},
        {Command::ExportSelection, [this] { menu_exportselect_Click(); }},
        {Command::ExportViewSheet, [this] {
             // The handlers test for an active snapshot themselves and do not lean on the action
             // being disabled, since that state is only as fresh as the last UpdateActions.
             if (frmSnapshot *doc = activeSnapshot())
                 doc->ExportViewToSheet();
         }},
        {Command::ExportSelectionSheet, [this] {
             if (frmSnapshot *doc = activeSnapshot())
                 doc->ExportSelectionToSheet();
         }},
        {Command::Preferences, [this] { menu_prefs_Click(); }},
        {Command::Exit, [this] { menu_exit_Click(); }},
        {Command::Cut, [this] { menu_edit_Click(1); }},
        {Command::Copy, [this] { menu_edit_Click(2); }},
        {Command::Paste, [this] { menu_edit_Click(3); }},
        {Command::Delete, [this] { menu_edit_Click(4); }},
        {Command::Undo, [this] { menu_undo_Click(); }},
        {Command::Redo, [this] { menu_redo_Click(); }},
        {Command::PasteImage, [this] {
             if (frmSnapshot *doc = activeSnapshot())
                 doc->PasteImage();
         }},
        {Command::CopyAsDefb, [this] { menu_copysource_Click(false); }},
        {Command::CopyAsCArray, [this] { menu_copysource_Click(true); }},
        {Command::Find, [this] { frmFind::Instance(this).ShowFind(); }},
        {Command::FindNext, [this] { frmFind::Instance(this).FindAgain(activeSnapshot(), true); }},
        {Command::FindPrevious, [this] { frmFind::Instance(this).FindAgain(activeSnapshot(), false); }},
        {Command::CompareWith, [this] {
             if (frmSnapshot *doc = activeSnapshot())
                 doc->CompareWith();
         }},
        {Command::NextDifference, [this] {
             if (frmSnapshot *doc = activeSnapshot())
                 doc->StepDifference(true);
         }},
        {Command::PreviousDifference, [this] {
             if (frmSnapshot *doc = activeSnapshot())
                 doc->StepDifference(false);
         }},
        {Command::Grid, [this] { menu_grid_Click(); }},
        {Command::ScreenColours, [this] { menu_screencolours_Click(); }},
        {Command::SetAttributes, [this] { menu_snapshot_Click(0); }},
        {Command::Animate, [this] { menu_snapshot_Click(1); }},
        {Command::FlipUpsideDown, [this] { menu_snapshot_Click(2); }},
        {Command::TopLeft, [this] { menu_snapshot_Click(3); }},
        {Command::GuessWidth, [this] { GuessWidthCommand(activeSnapshot()); }},
        {Command::NewAnimation, [this] { menu_animation_Click(1); }},
        {Command::OpenAnimation, [this] { menu_animation_Click(2); }},
        {Command::SaveAnimation, [this] { menu_animation_Click(3); }},
        {Command::SaveAnimationAs, [this] { menu_animation_Click(4); }},
        {Command::ExportGif, [this] { menu_animationtogif_Click(); }},
        {Command::ExportAnimationSheet, [this] { ExportAnimationSheetCommand(activeAnimation()); }},
        {Command::CloseAll, [this] { menu_closeall_Click(); }},
        {Command::Cascade, [this] { menu_arrange_Click(false); }},
        {Command::Tile, [this] { menu_arrange_Click(true); }},
        {Command::About, [this] { menu_about_Click(); }},
        {Command::Assistant, [this] { menu_zorbit_Click(); }},
        {Command::Draw, [this] { tool_Click(ToolId::Draw); }},
        {Command::Magnify, [this] { tool_Click(ToolId::Magnify); }},
        {Command::Net, [this] { tool_Click(ToolId::Net); }},
        {Command::Pan, [this] { tool_Click(ToolId::Pan); }},
    };
    // connect() keeps its own copy of the handler, so the local array may go out of scope when
    // this function returns.
    for (const auto &[command, handler] : handlers)
        connect(Action(command), &QAction::triggered, this, handler);
    // The loop variable is captured by value; by reference, each lambda would be left with a
    // variable that no longer exists when the item is clicked. Recent files, zoom steps and
    // toolbar groups count from 1, display modes from 0.
    for (int i = 1; i <= RecentFileCount; ++i)
        connect(Action(RecentCommand(i)), &QAction::triggered, this, [this, i] { menu_recent_Click(i); });
    for (int i = 1; i <= 5; ++i)
        connect(Action(ZoomCommand(i)), &QAction::triggered, this, [this, i] { menu_zoom_Click(i); });
    for (int g = 1; g <= 6; ++g)
        connect(Action(ToolbarGroupCommand(g)), &QAction::triggered, this, [this, g] { menu_toolbar_Click(g); });
    for (int m = 0; m < vyr::ModeCount; ++m)
        connect(Action(ModeCommand(m)), &QAction::triggered, this, [this, m] { menu_mode_Click(m); });

    // Undo and Redo act on the active snapshot window's history; their captions name its step.
    QAction *undo = Action(Command::Undo);
    QAction *redo = Action(Command::Redo);
    // With the step "Paste" the Undo item reads "&Undo Paste" and its tooltip "Undo Paste"; with
    // an empty step they are "&Undo" and "Undo". The tooltip leaves out the ampersand, which marks
    // the access key only in the menu.
    const auto caption = [](QAction *a, const QString &verb, const QString &step) {
        a->setText(step.isEmpty() ? QLatin1Char('&') + verb : QLatin1Char('&') + verb + QLatin1Char(' ') + step);
        a->setToolTip(step.isEmpty() ? verb : verb + QLatin1Char(' ') + step);
    };
    // The lambda takes copies of the action pointer and of the caption helper because both are
    // locals here. The action is also the connection's context, so the connection ends with it.
    connect(m_undoGroup, &QUndoGroup::undoTextChanged, undo,
            [undo, caption](const QString &step) { caption(undo, QStringLiteral("Undo"), step); });
    connect(m_undoGroup, &QUndoGroup::redoTextChanged, redo,
            [redo, caption](const QString &step) { caption(redo, QStringLiteral("Redo"), step); });
    connect(m_undoGroup, &QUndoGroup::canUndoChanged, undo, &QAction::setEnabled);
    connect(m_undoGroup, &QUndoGroup::canRedoChanged, redo, &QAction::setEnabled);
    // The group signals only changes, and it starts with no stack, so the first disabled state has
    // to be set by hand.
    undo->setEnabled(false);
    redo->setEnabled(false);

    // Menus whose items are made or checked as they open.
    connect(Submenu(Menu::Snapshot), &QMenu::aboutToShow, this, &frmMain::UpdateActions);
    // These two menus are rebuilt at each opening, so nothing has to keep their items in step
    // while windows open, close or change their captions.
    connect(Submenu(Menu::GoToBlock), &QMenu::aboutToShow, this, &frmMain::refreshBlockMenu);
    connect(Submenu(Menu::Window), &QMenu::aboutToShow, this, &frmMain::refreshWindowMenu);
}

void frmMain::buildStatusBar()
{
    // The status text: the active window's caption, or a prompt; with no window open, nothing.
    m_panelText = new QLabel;
    m_panelText->setObjectName(QStringLiteral("sbrMainPanel1"));
    m_panelDate = new QLabel(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    m_panelDate->setObjectName(QStringLiteral("sbrMainPanel2"));
    m_panelDate->setMinimumWidth(Px(1587));
    m_panelDate->setAlignment(Qt::AlignCenter);
    // The stretch of 1 gives the text all the spare width. The date is a permanent widget, which
    // Qt keeps at the right-hand end and does not cover with temporary messages.
    statusBar()->addWidget(m_panelText, 1);
    statusBar()->addPermanentWidget(m_panelDate);
}

// This and the accessors down to imgCoords pass straight through to the command table or the
// toolbar, so they may be called only after the constructor has made those two.
QAction *frmMain::Action(Command command) const
{
    return m_commands->Action(command);
}

std::optional<Command> frmMain::CommandOf(const QAction *action) const
{
    return m_commands->CommandOf(action);
}

QMenu *frmMain::Submenu(Menu menu) const
{
    return m_commands->Submenu(menu);
}

QAction *frmMain::RecentSeparator() const
{
    return m_commands->RecentSeparator();
}

QWidget *frmMain::picCoords() const
{
    return m_toolbar->picCoords();
}

QLabel *frmMain::lblCoords(int index) const
{
    return m_toolbar->lblCoords(index);
}

QLabel *frmMain::imgCoords(int index) const
{
    return m_toolbar->imgCoords(index);
}

// ---- Documents ---------------------------------------------------------------------

QMdiSubWindow *frmMain::AddDocument(DocumentWindow *window)
{
    QMdiSubWindow *sub = m_mdi->addSubWindow(window);
    // Connected before the status bar handler below, and Qt runs slots in the order of connection,
    // so the commands are already up to date when the text is cleared.
    connect(window, &DocumentWindow::stateChanged, this, &frmMain::UpdateActions);
    // The last window closing takes its name out of the status bar.
    connect(window, &DocumentWindow::stateChanged, this, [this, window] {
        // Documents() leaves out a window that is no longer open even while its sub-window still
        // exists, so the list is already empty when the last one announces its closing. The window
        // must therefore report itself closed before it emits stateChanged.
        if (!window->IsOpen() && Documents().isEmpty())
            SetStatusText(QString());
    });
    return sub;
}

void frmMain::PlaceNewWindow(QMdiSubWindow *sub)
{
    // Step from where the open windows are, not from how many there are: windows of other
    // sizes or opened before the frame was shown would otherwise land on each other.
    QList<QPoint> open;
    // The new window is skipped because its own provisional position would count as taken.
    // Minimized and maximized windows are skipped because their positions say nothing of where
    // they stand at normal size.
    for (QMdiSubWindow *other : m_mdi->subWindowList())
        if (other != sub && !other->isMinimized() && !other->isMaximized())
            open.append(other->pos());
    // The sub-window's size goes into the calculation, so it must have its final size before this
    // call.
    sub->move(CascadeAmong(open, sub->size(), m_mdi->viewport()->size()));
    // The child window's own menu gives Close Ctrl+W, which would shadow Animation > Open;
    // the frame's menus hold every command a key reaches.
    if (QMenu *own = sub->systemMenu())
        for (QAction *action : own->actions())
            action->setShortcut(QKeySequence());
}

DocumentWindow *frmMain::activeDocumentWindow() const
{
    // Qt lists the most recently activated window last, so the search runs backwards and stops at
    // the first open document. If snapshot A, animation B and then the help window were activated,
    // the answer is B: commands keep their target while help has the focus.
    const QList<QMdiSubWindow *> history = m_mdi->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = history.crbegin(); it != history.crend(); ++it) {
        if (DocumentWindow *doc = DocumentIn(*it))
            return doc;
    }
    return nullptr;
}

QWidget *frmMain::ActiveDocument() const
{
    return activeDocumentWindow();
}

frmSnapshot *frmMain::activeSnapshot() const
{
    // Null when the active document is of another kind, even if snapshot windows are open behind
    // it; no older snapshot is picked in its place. activeAnimation() follows the same rule.
    return qobject_cast<frmSnapshot *>(activeDocumentWindow());
}

frmAnimation *frmMain::activeAnimation() const
{
    return qobject_cast<frmAnimation *>(activeDocumentWindow());
}

QList<QWidget *> frmMain::Documents() const
{
    QList<QWidget *> docs;
    // Creation order keeps each window's number in the Window menu steady while the user switches
    // between windows.
    for (QMdiSubWindow *sub : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (DocumentWindow *doc = DocumentIn(sub))
            docs << doc;
    }
    return docs;
}

QStringList frmMain::OpenDocumentFiles() const
{
    // What an export must never replace unasked.
    QStringList files;
    // The cast leaves only snapshot windows, so an open animation adds no path to the list.
    for (QWidget *doc : Documents())
        if (auto *snapshot = qobject_cast<frmSnapshot *>(doc); snapshot && snapshot->IsOpen())
            files << snapshot->GetRealPath();
    return files;
}

void frmMain::refreshWindowMenu()
{
    // Deleting an action also takes it out of the menu. The list must be emptied straight after,
    // or the next opening would delete the same pointers again.
    qDeleteAll(m_windowItems);
    m_windowItems.clear();
    const QList<QWidget *> docs = Documents();
    // With no documents the separator would be left as a bare line above nothing.
    m_commands->WindowListSeparator()->setVisible(!docs.isEmpty());
    QWidget *active = ActiveDocument();
    QMenu *menu = Submenu(Menu::Window);
    int n = 0;
    for (QWidget *doc : docs) {
        QMdiSubWindow *sub = SubWindowOf(doc);
        // A sub-window's title holds the modified mark's place, which the menu does not show.
        const QString caption = (sub ? sub->windowTitle() : doc->windowTitle()).remove(QStringLiteral("[*]"));
        ++n;
        // The first nine windows get their digit as access key: the third, captioned Game, becomes
        // "&3 Game". From the tenth on there is no single digit left, so the caption stands alone.
        QAction *a = menu->addAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(caption) : caption);
        a->setObjectName(QStringLiteral("menu_windowlist%1").arg(n));
        a->setCheckable(true);
        a->setChecked(doc == active);
        // The sub-window is captured as it was when the menu opened; the next opening replaces the
        // item and its capture.
        connect(a, &QAction::triggered, this, [this, sub] {
            if (sub)
                m_mdi->setActiveSubWindow(sub);
        });
        m_windowItems << a;
    }
}

void frmMain::refreshBlockMenu()
{
    // Past this many a tape's blocks are chosen from the searchable list, not from the menu.
    constexpr qsizetype MostBlockItems = 32;
    QMenu *menu = Submenu(Menu::GoToBlock);
    // clear() deletes the actions the menu owns, and their connections to an earlier snapshot go
    // with them.
    menu->clear();
    frmSnapshot *snap = activeSnapshot();
    const MemoryImage *image = snap ? snap->Document().Image() : nullptr;
    // No snapshot active, a snapshot without a memory image, and an image without blocks all come
    // out as 0 and share the disabled placeholder. Past that test snap is known to be non-null. A
    // count of 32 still gives 32 items; 33 gives the single "Choose from 33 blocks..." entry.
    const qsizetype count = image ? image->Blocks().size() : 0;
    if (count == 0) {
        menu->addAction(QStringLiteral("(no blocks)"))->setEnabled(false);
    } else if (count > MostBlockItems) {
        // snap is the context object, so the connection is dropped if that window is destroyed and
        // the lambda cannot run with a dead pointer.
        connect(menu->addAction(QStringLiteral("Choose from %1 blocks...").arg(count)), &QAction::triggered, snap,
                [this, snap] {
                    // The image is fetched again at the click and not kept from when the menu was
                    // built, as the window may show something else by then. A negative result from
                    // the list moves nothing.
                    if (const MemoryImage *shown = snap->Document().Image())
                        if (const int i = frmBlockList::ChooseBlock(shown->Blocks(), this); i >= 0)
                            snap->GoToBlock(i);
                });
    } else {
        // The position in the list of names is handed to GoToBlock as the block's index, so
        // BlockNames() has to keep the order of the blocks and leave none out.
        const QStringList names = snap->BlockNames();
        for (int i = 0; i < names.size(); ++i)
            connect(menu->addAction(names[i]), &QAction::triggered, snap, [snap, i] { snap->GoToBlock(i); });
    }
}

// ---- The commands follow the active window ------------------------------------------------

void frmMain::UpdateActions()
{
    // All states are worked out afresh from the active window, so this may be called at any time
    // and as often as needed. With no document the kind is None, which turns off the commands of
    // both window kinds.
    DocumentWindow *doc = activeDocumentWindow();
    const DocumentKind kind = doc ? doc->Kind() : DocumentKind::None;
    const bool snapshot = kind == DocumentKind::Snapshot;
    const bool anyOpen = !Documents().isEmpty();

    for (Command c : SnapshotCommands)
        Action(c)->setEnabled(snapshot);
    for (int m = 0; m < vyr::ModeCount; ++m)
        Action(ModeCommand(m))->setEnabled(snapshot);
    // A submenu is disabled through the action that stands for it in its parent menu.
    Submenu(Menu::ExportView)->menuAction()->setEnabled(snapshot);
    Submenu(Menu::GoToBlock)->menuAction()->setEnabled(snapshot);
    for (Command c : AnimationCommands)
        Action(c)->setEnabled(kind == DocumentKind::Animation);
    Submenu(Menu::Zoom)->menuAction()->setEnabled(anyOpen);
    Action(Command::Cascade)->setEnabled(anyOpen);
    Action(Command::Tile)->setEnabled(anyOpen);

    // The selection commands follow the active snapshot's selection, Paste the clipboard.
    const bool selection = snapshot && doc->HasSelection();
    for (Command c : OnTheSelection)
        Action(c)->setEnabled(selection);
    Submenu(Menu::CopyAsSource)->menuAction()->setEnabled(selection);
    for (Command c : OnTheComparison)
        Action(c)->setEnabled(snapshot && doc->Comparing());
    // Paste looks at what frmClip holds and not at any selection, so it can be enabled while Cut
    // and Copy are not.
    Action(Command::Paste)->setEnabled(anyOpen && !frmClip::Instance().IsEmpty());

    // The ticks of the last snapshot window stay while another kind of window is active.
    if (snapshot) {
        // setChecked() does not emit triggered, the signal the command handlers listen to, so
        // bringing the ticks up to date cannot start a command.
        for (int m = 0; m < vyr::ModeCount; ++m)
            Action(ModeCommand(m))->setChecked(m == doc->DisplayMode());
        Action(Command::FlipUpsideDown)->setChecked(doc->UpsideDown());
    }
    QAction *colours = Action(Command::ScreenColours);
    // Screen colours apply to one display mode only, so the item is greyed in the others. Its tick
    // is cleared for other window kinds, unlike the mode ticks above.
    colours->setEnabled(snapshot && doc->DisplayMode() == vyr::Screen);
    colours->setChecked(snapshot && doc->ScreenColours());

    // Adding a stack that is already in the group does nothing, so repeated calls are harmless. A
    // window without a history passes null, and the group's signals then disable Undo and Redo and
    // strip the step names from their captions.
    QUndoStack *history = doc ? doc->UndoStack() : nullptr;
    if (history)
        m_undoGroup->addStack(history);
    m_undoGroup->setActiveStack(history);
}

void frmMain::ApplyToolbarGroups()
{
    m_toolbar->ApplyGroups(g_Config.ToolbarGroups);
}

void frmMain::ShowCoords(int index, double x, double y)
{
    m_toolbar->ShowCoords(index, x, y);
}

void frmMain::SetStatusText(const QString &text)
{
    m_panelText->setText(text);
}

void frmMain::NotAvailableYet()
{
    MsgBox(QStringLiteral("Sorry, this option is not available yet."), QStringLiteral("VYR V2.00"),
           Prompter::Buttons::Ok, Prompter::Icon::Information);
}

void frmMain::ApplyConfigToMenus()
{
    LoadRecentFiles();
    // Any non-zero setting counts as on. The items number 1 to 6, as do the entries used in
    // g_Config.ToolbarGroups. The settings must be loaded before this runs, since the ticks are
    // copied from them.
    for (int i = 1; i <= 6; ++i)
        Action(ToolbarGroupCommand(i))->setChecked(g_Config.ToolbarGroups[i] != 0);
    ApplyToolbarGroups();
    Action(Command::Assistant)->setChecked(g_Config.HelpAssistant != 0);
    Action(Command::Grid)->setChecked(g_Settings.grid);
}

void frmMain::refreshRecentItems()
{
    for (int i = 1; i <= RecentFileCount; ++i) {
        const QString name = RecentFileName(i);
        if (name.isEmpty())
            continue; // once shown, an item stays shown for the run
        // The separator belongs to the list as a whole, so it appears with the first named item
        // and setting it again for later ones changes nothing.
        QAction *a = Action(RecentCommand(i));
        a->setData(name);
        a->setText(RecentFileCaption(i));
        a->setVisible(true);
        m_commands->RecentSeparator()->setVisible(true);
    }
}

// ---- Commands ----------------------------------------------------------------------

void frmMain::menu_open_Click()
{
    OpenSnapshot(QString());
}

void frmMain::menu_save_Click()
{
    // Saves under the window's present name; the title handed over is derived from that same name,
    // so the two agree.
    if (frmSnapshot *doc = activeSnapshot())
        doc->SaveSnap(doc->GetFilename(), FileTitleOf(doc->GetFilename()));
}

void frmMain::menu_saveas_Click()
{
    if (frmSnapshot *doc = activeSnapshot())
        doc->SaveSnapAs(); // also puts the name on the recent list
}

void frmMain::menu_exportview_Click(int index)
{
    frmSnapshot *doc = activeSnapshot();
    if (!doc)
        return;
    // 1 is the bitmap, 2 the raw export and 3 the PNG, as numbered in connectCommands; any other
    // index does nothing.
    if (index == 1)
        doc->ExportViewToBMP();
    else if (index == 2)
        doc->ExportViewToRaw();
    else if (index == 3)
        doc->ExportViewToPng();
}

void frmMain::menu_exportselect_Click()
{
    if (frmSnapshot *doc = activeSnapshot())
        doc->ExportSelectionToBMP();
}

void frmMain::menu_prefs_Click()
{
    ShowPreferences(this); // redraws every document window itself
}

void frmMain::menu_recent_Click(int index)
{
    // The range is tested first, so that RecentFileName is never asked for a slot outside 1 to
    // RecentFileCount.
    if (index < 1 || index > RecentFileCount || RecentFileName(index).isEmpty())
        return;
    // The list mixes two kinds of file, and each goes back to the opener for its kind.
    if (RecentFileIsMemoryImage(index))
        OpenMemoryImage(RecentFilePath(index));
    else
        OpenSnapshot(RecentFilePath(index));
}

void frmMain::menu_exit_Click()
{
    // close() sends a close event, which can still be refused; quitting the application directly
    // would bypass that.
    close();
}

void frmMain::menu_edit_Click(int index)
{
    frmSnapshot *doc = activeSnapshot();
    if (!doc)
        return;
    // Cut and Copy are the same operation, with the flag true for a cut.
    switch (index) {
    case 1: doc->Copy(true); break;
    case 2: doc->Copy(false); break;
    case 3: doc->Paste(); break;
    case 4: doc->Delete(); break;
    default: break;
    }
}

void frmMain::menu_undo_Click()
{
    // The undo group supplies only the captions and enabled states. The step itself goes through
    // the snapshot window, and Redo does the same.
    if (frmSnapshot *doc = activeSnapshot())
        doc->Undo();
}

void frmMain::menu_redo_Click()
{
    if (frmSnapshot *doc = activeSnapshot())
        doc->Redo();
}

void frmMain::menu_copysource_Click(bool cArray)
{
    if (frmSnapshot *doc = activeSnapshot())
        doc->CopyAsSource(cArray);
}

void frmMain::menu_zoom_Click(int index)
{
    // Unlike its neighbours this takes any kind of document, which matches the Zoom menu being
    // enabled whenever one is open.
    if (DocumentWindow *doc = activeDocumentWindow())
        doc->ApplyZoom(index);
}

void frmMain::menu_grid_Click()
{
    // The grid is one setting for all windows. ShowGrid takes no argument, so the new value is
    // stored before any window is told.
    g_Settings.grid = !g_Settings.grid;
    Action(Command::Grid)->setChecked(g_Settings.grid);
    for (QWidget *doc : Documents())
        if (auto *snapshot = qobject_cast<frmSnapshot *>(doc))
            snapshot->ShowGrid();
}

void frmMain::menu_toolbar_Click(int index)
{
    if (index < 1 || index > 6)
        return;
    // On is stored as -1 and off as 0, but any non-zero value is read as on: 0 becomes -1, while
    // -1 or 1 becomes 0. The tick and the toolbar are then set from the stored value.
    g_Config.ToolbarGroups[index] = g_Config.ToolbarGroups[index] != 0 ? 0 : -1;
    Action(ToolbarGroupCommand(index))->setChecked(g_Config.ToolbarGroups[index] != 0);
    ApplyToolbarGroups();
}

void frmMain::menu_mode_Click(int index)
{
    if (frmSnapshot *doc = activeSnapshot())
        doc->SetMode(int16_t(index), 1);
    // Qt flips the tick of a checkable item before the handler runs. If the window kept its old
    // mode, or the item chosen was already ticked, this puts the ticks right again.
    UpdateActions(); // the ticks show the window's mode, changed or not
}

void frmMain::menu_screencolours_Click()
{
    if (frmSnapshot *doc = activeSnapshot())
        doc->SetScreenColours(!doc->GetScreenColours());
    UpdateActions();
}

void frmMain::menu_snapshot_Click(int index)
{
    frmSnapshot *doc = activeSnapshot();
    if (!doc)
        return;
    switch (index) {
    case 0:
        // A result of -1 leaves the attribute untouched. The test is not for non-zero, because 0
        // is a colour value that can be applied.
        if (const int r = frmColours::GetColour(doc->GetAttribute(), this); r > -1)
            doc->SetAttribute(int16_t(r), 1);
        break;
    case 1: AnimateSnapshot(this, doc); break;
    case 2:
        // Any non-zero flip becomes 0 and 0 becomes 1; the refresh that follows sets the menu tick
        // from the window's new state.
        doc->SetFlip(doc->GetFlip() ? 0 : 1);
        UpdateActions();
        break;
    case 3: doc->SetPosition(0, 0); break;
    default: break;
    }
}

void frmMain::menu_animation_Click(int index)
{
    frmAnimation *doc = activeAnimation();
    // Cases 1 and 2 make or open an animation and need no active one, so doc is tested only in the
    // saving cases.
    switch (index) {
    case 1: NewAnimation(this); break;
    case 2: OpenAnimation(this, QString()); break;
    case 3:
        if (doc)
            doc->Save();
        break;
    case 4:
        if (doc)
            doc->SaveAs();
        break;
    default: break;
    }
}

void frmMain::menu_animationtogif_Click()
{
    if (frmAnimation *doc = activeAnimation())
        ExportAnimationGifCommand(doc);
}

void frmMain::menu_closeall_Click()
{
    // Anything but a clear Yes cancels, including a dialog dismissed without an answer. The help
    // window is not a document, so the loop below does not close it.
    if (MsgBox(QStringLiteral("Are you sure?"), QStringLiteral("Close all"), Prompter::Buttons::YesNo,
               Prompter::Icon::Question)
        != Prompter::Answer::Yes)
        return;
    // The count is taken once, before anything closes. It bounds the loop: a window that refuses
    // to close stays the active document, and looping until none were left would never end.
    const qsizetype n = Documents().size();
    for (qsizetype i = 0; i < n; ++i) {
        // The active document is looked up anew on each pass, because the one just closed no
        // longer counts as open and the next in the activation history takes its place.
        if (QMdiSubWindow *sub = SubWindowOf(ActiveDocument()))
            sub->close();
    }
}

void frmMain::menu_arrange_Click(bool tile)
{
    if (tile)
        m_mdi->tileSubWindows();
    else
        m_mdi->cascadeSubWindows();
    // The assistant keeps to its corner; the workspace arranged it with the documents.
    if (Action(Command::Assistant)->isChecked())
        frmHelp::SetPosition();
}

void frmMain::menu_about_Click()
{
    frmAbout::ShowModal(this);
}

void frmMain::menu_zorbit_Click()
{
    // The new state is worked out from the stored setting before that is overwritten. Starting
    // from 0, on is true, -1 is stored, the item is ticked and the assistant is launched; starting
    // from -1, the setting returns to 0 and the assistant is removed.
    const bool on = g_Config.HelpAssistant == 0;
    g_Config.HelpAssistant = on ? -1 : 0;
    Action(Command::Assistant)->setChecked(on);
    if (on)
        frmHelp::Launch(this);
    else
        frmHelp::Kill();
}

void frmMain::tool_Click(ToolId tool)
{
    // The tool manager is shared by the whole frame, so the choice holds for every window, while
    // only the active snapshot loses its net.
    m_tools->select(tool);
    // Any tool but the net puts the active snapshot's net away, and with it the selection.
    if (tool != ToolId::Net)
        if (frmSnapshot *doc = activeSnapshot()) {
            // The net and the selection flag are separate state in the window and are cleared
            // together, so that no selection is reported without a net to show it.
            doc->ClearNet();
            doc->SetHasSelection(false);
        }
}
