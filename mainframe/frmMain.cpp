// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainframe/frmMain.h"

#include "app/ExtraSettings.h"
#include "app/OpenFiles.h"
#include "app/WindowPlacement.h"
#include "app/Prompter.h"
#include "app/RecentFiles.h"
#include "app/Program.h"
#include "mainframe/Startup.h"
#include "animation/ui/frmAnimation.h"
#include "animation/ui/AnimationCommands.h"
#include "editing/ui/frmClip.h"
#include "editing/ToolManager.h"
#include "editing/ui/frmColours.h"
#include "help/HelpPrompt.h"
#include "help/ui/frmHelp.h"
#include "mainframe/frmAbout.h"
#include "prefs/ui/frmPrefs.h"
#include "renderer/vyrLayout.h"
#include "search/ui/frmFind.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QDate>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolButton>
#include <QTimer>
#include <QUndoGroup>
#include <QUndoStack>

namespace {
frmMain *g_mainFrame = nullptr;

// ---- Calls into the other windows --------------------------------------------
// One function per public procedure of another window, so that wiring a window in is
// one line here. `doc` is always a window of the kind the name says.

frmSnapshot *Snap(QWidget *doc) { return static_cast<frmSnapshot *>(doc); }
frmAnimation *Anim(QWidget *doc) { return static_cast<frmAnimation *>(doc); }

void Snap_Launch(const QString &full, const QString &title) { (new frmSnapshot(MainFrame()))->Launch(full, title); }
void Snap_LaunchMemoryImage(const QString &full, const QString &title) { (new frmSnapshot(MainFrame()))->LaunchMemoryImage(full, title); }
void Snap_Save(QWidget *doc) { Snap(doc)->SaveSnap(Snap(doc)->GetFilename(), FileTitleOf(Snap(doc)->GetFilename())); }
void Snap_SaveAs(QWidget *doc) { Snap(doc)->SaveSnapAs(); } // also calls AddRecentFile
void Snap_ExportViewToBMP(QWidget *doc) { Snap(doc)->ExportViewToBMP(); }
void Snap_ExportViewToRaw(QWidget *doc) { Snap(doc)->ExportViewToRaw(); }
void Snap_ExportSelectionToBMP(QWidget *doc) { Snap(doc)->ExportSelectionToBMP(); }
void Snap_Copy(QWidget *doc, bool cut) { Snap(doc)->Copy(cut); }
void Snap_Paste(QWidget *doc) { Snap(doc)->Paste(); }
void Snap_Delete(QWidget *doc) { Snap(doc)->Delete(); }
void Snap_ClearNet(QWidget *doc) { Snap(doc)->ClearNet(); }
void Snap_SetZoom(QWidget *doc, int index) { Snap(doc)->SetZoom(int16_t(index)); }
void Snap_SetMode(QWidget *doc, int mode) { Snap(doc)->SetMode(int16_t(mode), 1); }
int Snap_GetAttribute(QWidget *doc) { return Snap(doc)->GetAttribute(); }
void Snap_SetAttribute(QWidget *doc, int attribute) { Snap(doc)->SetAttribute(int16_t(attribute), 1); }
void Snap_SetFlip(QWidget *doc, bool flip) { Snap(doc)->SetFlip(flip ? 1 : 0); }
void Snap_SetPosition(QWidget *doc, int x, int y) { Snap(doc)->SetPosition(int16_t(x), int16_t(y)); }
void Snap_Animate(QWidget *doc) { AnimateSnapshot(MainFrame(), Snap(doc)); }
void Snap_GuessWidth(QWidget *doc) { GuessWidthCommand(Snap(doc)); }
void Find_Show() { frmFind::Instance(MainFrame()).ShowFind(); }
void Find_Again(QWidget *doc, bool forward) { frmFind::Instance(MainFrame()).FindAgain(Snap(doc), forward); }
int Colours_GetColour(int attribute) { return frmColours::GetColour(int16_t(attribute), MainFrame()); }
bool Clip_HoldsBlock() { return !frmClip::Instance().IsEmpty(); }

void Anim_New() { NewAnimation(MainFrame()); }
void Anim_Save(QWidget *doc) { SaveAnimationCommand(Anim(doc)); }
void Anim_SaveAs(QWidget *doc) { SaveAnimationAsCommand(Anim(doc)); }
void Anim_SetZoom(QWidget *doc, int index) { Anim(doc)->SetZoom(index); }

void Prefs_Show() { ShowPreferences(MainFrame()); } // redraws every document window itself
void Help_Launch() { frmHelp::Launch(MainFrame()); }
void Help_Kill() { frmHelp::Kill(); }
void Help_SetPosition() { frmHelp::SetPosition(); }

// ---- The toolbar ---------------------------------------------------------------
struct ToolbarButton {
    const char *tag;     // empty for a separator
    const char *tooltip;
    const char *picture; // resource name under :/artwork/
    int group;
};
const ToolbarButton Buttons[21] = {
    {},
    {"", "", "", 1},
    {"OPEN", "Open snapshot", "tbr_open", 1},
    {"SAVE", "Save snapshot", "tbr_save", 1},
    {"EXPORT", "Export to DAT file", "tbr_export", 1},
    {"", "", "", 2},
    {"CUT", "Cut", "tbr_cut", 2},
    {"COPY", "Copy", "tbr_copy", 2},
    {"PASTE", "Paste", "tbr_paste", 2},
    {"", "", "", 3},
    {"DRAW", "Draw", "tbr_draw", 3},
    {"MAGNIFY", "Zoom", "tbr_magnify", 3},
    {"NET", "Select", "tbr_net", 3},
    {"PAN", "Pan", "tbr_pan", 3},
    {"", "", "", 4},
    {"TOANIM", "Create animation", "tbr_toanim", 4},
    {"TOPLEFT", "Position image at top left", "tbr_topleft", 4},
    {"", "", "", 5},
    {"ANIM_NEW", "New animation", "tbr_anim_new", 5},
    {"ANIM_OPEN", "Open animation", "tbr_anim_open", 5},
    {"ANIM_SAVE", "Save animation", "tbr_anim_save", 5},
};

// Buttons beyond the twenty, each a menu item shown on the toolbar as well.
struct ExtraButton {
    const char *item;    // the menu item's name
    const char *tag;
    const char *picture;
    int group;
    int before;          // the position of the button it stands before
    int helpId;
};
const ExtraButton ExtraButtons[2] = {
    {"menu_undo", "UNDO", "tbr_undo", 2, 9, 99},
    {"menu_redo", "REDO", "tbr_redo", 2, 9, 100},
};

QIcon Artwork(const char *name)
{
    return QIcon(QStringLiteral(":/artwork/%1.xpm").arg(QLatin1String(name)));
}

// The sub-window that holds a document window (the window itself when it is one).
QMdiSubWindow *SubWindowOf(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(p))
            return sub;
    }
    return nullptr;
}

// The document window a sub-window holds, or null (the help window, for one).
QWidget *DocumentIn(QMdiSubWindow *sub)
{
    if (!sub || sub->isHidden())
        return nullptr;
    if (frmMain::KindOf(sub) != DocumentKind::None)
        return sub;
    if (QWidget *w = sub->widget(); w && frmMain::KindOf(w) != DocumentKind::None)
        return w;
    return nullptr;
}
} // namespace

frmMain *MainFrame()
{
    return g_mainFrame;
}

void SetMainFrame(frmMain *frame)
{
    g_mainFrame = frame;
}

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(Artwork("vyrograph"));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_mdi);
    // A window larger than the frame is scrolled to, not cut off.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAcceptDrops(true);
    trackHelp(m_mdi->viewport());
    buildMenus();
    // The mode and flip ticks and the undo history follow the active snapshot window.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        QWidget *doc = DocumentIn(sub);
        if (KindOf(doc) == DocumentKind::Snapshot) {
            SetModeTicks(Snap(doc)->GetMode());
            SetFlipTick(Snap(doc)->GetFlip());
            RefreshScreenColoursItem();
            m_undoGroup->addStack(Snap(doc)->UndoStack());
            m_undoGroup->setActiveStack(Snap(doc)->UndoStack());
        } else if (sub) {
            m_undoGroup->setActiveStack(nullptr);
        }
    });

    buildToolbar();
    buildCoordinateDisplay();
    buildStatusBar();

    SetRecentFilesObserver([this] { refreshRecentItems(); });
    SetSnapshotLauncher(Snap_Launch);
    SetMemoryImageLauncher(Snap_LaunchMemoryImage);

    // Design client size 9315 x 5955 twips, wider by the Undo and Redo buttons so that the
    // toolbar still ends before the coordinate display.
    int extra = 0;
    for (QAction *a : m_extraButtons)
        if (QWidget *w = m_toolbar->widgetForAction(a))
            extra += w->sizeHint().width();
    resize(Px(9315) + extra, Px(5955) + menuBar()->sizeHint().height() + m_toolbar->height()
                         + statusBar()->sizeHint().height());
    MDIForm_Load();
}

frmMain::~frmMain()
{
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
    SetRecentFilesObserver({});
}

// ---- Building ------------------------------------------------------------------

QAction *frmMain::addItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut)
{
    QAction *a = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    a->setObjectName(name);
    m_items.insert(name, a);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    return a;
}

QMenu *frmMain::addMenu(QMenu *parent, const QString &name, const QString &caption)
{
    QMenu *m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    m->setObjectName(name + QStringLiteral("_menu"));
    m->menuAction()->setObjectName(name);
    m_items.insert(name, m->menuAction());
    return m;
}

void frmMain::buildMenus()
{
    // A checkable item has flipped its own tick by the time it triggers; the handlers own
    // the ticks (they run from code as well), so the flip is undone first.
    const auto on = [this](QAction *a, auto handler) {
        connect(a, &QAction::triggered, this, [a, handler] {
            if (a->isCheckable())
                a->setChecked(!a->isChecked());
            handler();
        });
    };
    const auto ctrl = [](int key) { return QKeySequence(Qt::CTRL | key); };

    QMenu *file = addMenu(nullptr, QStringLiteral("menu_file"), QStringLiteral("&File"));
    on(addItem(file, QStringLiteral("menu_open"), QStringLiteral("&Open snapshot"), ctrl(Qt::Key_O)),
       [this] { menu_open_Click(); });
    on(addItem(file, QStringLiteral("menu_openmemory"), QStringLiteral("Open memory image..."),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)),
       [] { OpenMemoryImage(QString()); });
    on(addItem(file, QStringLiteral("menu_save"), QStringLiteral("&Save"), ctrl(Qt::Key_S)),
       [this] { menu_save_Click(); });
    on(addItem(file, QStringLiteral("menu_saveas"), QStringLiteral("Save &As"), ctrl(Qt::Key_A)),
       [this] { menu_saveas_Click(); });
    QMenu *exportViews = addMenu(file, QStringLiteral("menu_exportviews"), QStringLiteral("&Export view"));
    on(addItem(exportViews, QStringLiteral("menu_exportview1"), QStringLiteral("&Windows Bitmap")),
       [this] { menu_exportview_Click(1); });
    on(addItem(exportViews, QStringLiteral("menu_exportview2"), QStringLiteral("&Raw data")),
       [this] { menu_exportview_Click(2); });
    on(addItem(file, QStringLiteral("menu_exportselect"), QStringLiteral("Expo&rt selection to BMP")),
       [this] { menu_exportselect_Click(); });
    addItem(file, QStringLiteral("menu_bar5"), QStringLiteral("-"));
    on(addItem(file, QStringLiteral("menu_prefs"), QStringLiteral("&Preferences")), [this] { menu_prefs_Click(); });
    addItem(file, QStringLiteral("menu_bar1"), QStringLiteral("-"))->setVisible(false);
    for (int i = 1; i <= RecentFileCount; ++i) {
        QAction *a = addItem(file, QStringLiteral("menu_recent%1").arg(i), QStringLiteral("&%1 ...").arg(i));
        a->setVisible(false);
        on(a, [this, i] { menu_recent_Click(i); });
    }
    addItem(file, QStringLiteral("menu_bar2"), QStringLiteral("-"));
    on(addItem(file, QStringLiteral("menu_exit"), QStringLiteral("E&xit")), [this] { menu_exit_Click(); });

    QMenu *edit = addMenu(nullptr, QStringLiteral("menu_edit_top"), QStringLiteral("&Edit"));
    const QString editCaptions[5] = {{}, QStringLiteral("Cu&t"), QStringLiteral("&Copy"), QStringLiteral("&Paste"),
                                     QStringLiteral("&Delete")};
    const QKeySequence editKeys[5] = {{}, ctrl(Qt::Key_X), ctrl(Qt::Key_C), ctrl(Qt::Key_V), QKeySequence(Qt::Key_Delete)};
    for (int i = 1; i <= 4; ++i)
        on(addItem(edit, QStringLiteral("menu_edit%1").arg(i), editCaptions[i], editKeys[i]),
           [this, i] { menu_edit_Click(i); });
    // Undo and Redo act on the active snapshot window's history; their captions name its step.
    addItem(edit, QStringLiteral("menu_bar7"), QStringLiteral("-"));
    m_undoGroup = new QUndoGroup(this);
    QAction *undo = addItem(edit, QStringLiteral("menu_undo"), QStringLiteral("&Undo"), ctrl(Qt::Key_Z));
    QAction *redo = addItem(edit, QStringLiteral("menu_redo"), QStringLiteral("&Redo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), ctrl(Qt::Key_Y)});
    on(undo, [this] { menu_undo_Click(); });
    on(redo, [this] { menu_redo_Click(); });
    const auto caption = [](QAction *a, const QString &verb, const QString &step) {
        a->setText(step.isEmpty() ? QLatin1Char('&') + verb : QLatin1Char('&') + verb + QLatin1Char(' ') + step);
        a->setToolTip(step.isEmpty() ? verb : verb + QLatin1Char(' ') + step);
    };
    connect(m_undoGroup, &QUndoGroup::undoTextChanged, undo,
            [undo, caption](const QString &step) { caption(undo, QStringLiteral("Undo"), step); });
    connect(m_undoGroup, &QUndoGroup::redoTextChanged, redo,
            [redo, caption](const QString &step) { caption(redo, QStringLiteral("Redo"), step); });
    connect(m_undoGroup, &QUndoGroup::canUndoChanged, undo, &QAction::setEnabled);
    connect(m_undoGroup, &QUndoGroup::canRedoChanged, redo, &QAction::setEnabled);
    undo->setEnabled(false);
    redo->setEnabled(false);
    // The system clipboard's side of the Edit menu.
    addItem(edit, QStringLiteral("menu_bar8"), QStringLiteral("-"));
    on(addItem(edit, QStringLiteral("menu_pasteimage"), QStringLiteral("Paste &image"),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)),
       [this] {
           if (QWidget *doc = activeDocumentOfKind(DocumentKind::Snapshot))
               Snap(doc)->PasteImage();
       });
    QMenu *copySource = addMenu(edit, QStringLiteral("menu_copysource"), QStringLiteral("Copy as &source"));
    const char *sourceKinds[] = {"&DEFB lines", "&C array"};
    for (int i = 1; i <= 2; ++i)
        on(addItem(copySource, QStringLiteral("menu_copysource%1").arg(i), QLatin1String(sourceKinds[i - 1])),
           [this, i] {
               if (QWidget *doc = activeDocumentOfKind(DocumentKind::Snapshot))
                   Snap(doc)->CopyAsSource(i == 2);
           });
    addItem(edit, QStringLiteral("menu_findbar"), QStringLiteral("-"));
    on(addItem(edit, QStringLiteral("menu_find"), QStringLiteral("&Find..."), ctrl(Qt::Key_F)), [] { Find_Show(); });
    on(addItem(edit, QStringLiteral("menu_findnext"), QStringLiteral("Find &next"), QKeySequence(Qt::Key_F3)),
       [this] { Find_Again(activeDocumentOfKind(DocumentKind::Snapshot), true); });
    on(addItem(edit, QStringLiteral("menu_findprevious"), QStringLiteral("Find pre&vious"),
               QKeySequence(Qt::SHIFT | Qt::Key_F3)),
       [this] { Find_Again(activeDocumentOfKind(DocumentKind::Snapshot), false); });

    QMenu *view = addMenu(nullptr, QStringLiteral("menu_view"), QStringLiteral("&View"));
    QMenu *zoom = addMenu(view, QStringLiteral("menu_zoomopt"), QStringLiteral("&Zoom"));
    const char *zooms[] = {"1:1", "2:1", "4:1", "8:1", "16:1"};
    for (int i = 1; i <= 5; ++i)
        on(addItem(zoom, QStringLiteral("menu_zoom%1").arg(i), QLatin1String(zooms[i - 1])),
           [this, i] { menu_zoom_Click(i); });
    addItem(view, QStringLiteral("menu_bar3"), QStringLiteral("-"));
    const char *groups[] = {"&File", "&Editing", "&Drawing", "&Snapshot", "&Animation", "&Co-ordinates"};
    for (int i = 1; i <= 6; ++i) {
        QAction *a = addItem(view, QStringLiteral("menu_toolbar%1").arg(i), QLatin1String(groups[i - 1]),
                             ctrl(Qt::Key_F1 + (i - 1)));
        a->setCheckable(true);
        a->setChecked(true);
        on(a, [this, i] { menu_toolbar_Click(i); });
    }
    addItem(view, QStringLiteral("menu_gridbar"), QStringLiteral("-"));
    QAction *grid = addItem(view, QStringLiteral("menu_grid"), QStringLiteral("Grid"),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    grid->setCheckable(true);
    on(grid, [this] { menu_grid_Click(); });

    m_snapshotMenu = addMenu(nullptr, QStringLiteral("menu_snapshot_top"), QStringLiteral("&Snapshot"));
    for (const vyr::ModeDescription &mode : vyr::AllModes::Descriptions) {
        const int i = mode.mode;
        QAction *a = addItem(m_snapshotMenu, QStringLiteral("menu_mode%1").arg(i), QLatin1String(mode.menuCaption));
        a->setCheckable(true);
        on(a, [this, i] { menu_mode_Click(i); });
    }
    QAction *colours = addItem(m_snapshotMenu, QStringLiteral("menu_screencolours"), QStringLiteral("Screen c&olours"));
    colours->setCheckable(true);
    on(colours, [this] {
        if (QWidget *doc = activeDocumentOfKind(DocumentKind::Snapshot))
            Snap(doc)->SetScreenColours(!Snap(doc)->GetScreenColours());
        RefreshScreenColoursItem();
    });
    // A mode can change by other ways than this menu; the item is right whenever it is seen.
    connect(m_snapshotMenu, &QMenu::aboutToShow, this, [this] { RefreshScreenColoursItem(); });
    addItem(m_snapshotMenu, QStringLiteral("menu_bar6"), QStringLiteral("-"));
    const char *snapshotItems[] = {"Set attri&butes", "&Animate...", "&Flip upside down", "&Position at top left"};
    for (int i = 0; i <= 3; ++i)
        on(addItem(m_snapshotMenu, QStringLiteral("menu_snapshot%1").arg(i), QLatin1String(snapshotItems[i])),
           [this, i] { menu_snapshot_Click(i); });
    Item(QStringLiteral("menu_snapshot2"))->setCheckable(true);
    on(addItem(m_snapshotMenu, QStringLiteral("menu_guesswidth"), QStringLiteral("Guess &width"),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W)),
       [this] { Snap_GuessWidth(activeDocumentOfKind(DocumentKind::Snapshot)); });
    // Filled from the active window each time it opens: a tape's blocks, or the 128K banks.
    QMenu *blocks = addMenu(m_snapshotMenu, QStringLiteral("menu_gotoblock"), QStringLiteral("Go to block"));
    connect(blocks, &QMenu::aboutToShow, this, [this, blocks] { refreshBlockMenu(blocks); });

    QMenu *animation = addMenu(nullptr, QStringLiteral("menu_animation_top"), QStringLiteral("&Animation"));
    const char *animItems[] = {"&New animation", "&Open", "&Save", "Save &as"};
    const int animKeys[] = {Qt::Key_Q, Qt::Key_W, Qt::Key_E, Qt::Key_R};
    for (int i = 1; i <= 4; ++i)
        on(addItem(animation, QStringLiteral("menu_animation%1").arg(i), QLatin1String(animItems[i - 1]),
                   ctrl(animKeys[i - 1])),
           [this, i] { menu_animation_Click(i); });
    addItem(animation, QStringLiteral("menu_bar4"), QStringLiteral("-"));
    on(addItem(animation, QStringLiteral("menu_animationtogif"), QStringLiteral("&Export to animated GIF"),
               ctrl(Qt::Key_G)),
       [this] { menu_animationtogif_Click(); });

    m_windowMenu = addMenu(nullptr, QStringLiteral("menu_window"), QStringLiteral("&Window"));
    on(addItem(m_windowMenu, QStringLiteral("menu_closeall"), QStringLiteral("&Close all"), ctrl(Qt::Key_K)),
       [this] { menu_closeall_Click(); });
    m_windowListBar = addItem(m_windowMenu, QStringLiteral("menu_windowlist_bar"), QStringLiteral("-"));
    connect(m_windowMenu, &QMenu::aboutToShow, this, [this] { refreshWindowMenu(); });

    QMenu *help = addMenu(nullptr, QStringLiteral("menu_help"), QStringLiteral("&Help"));
    on(addItem(help, QStringLiteral("menu_about"), QStringLiteral("&About"), QKeySequence(Qt::Key_F12)),
       [this] { menu_about_Click(); });
    QAction *zorbit = addItem(help, QStringLiteral("menu_zorbit"), QStringLiteral("&Mr Zorbit's assistance"),
                              QKeySequence(Qt::Key_F1));
    zorbit->setCheckable(true);
    on(zorbit, [this] { menu_zorbit_Click(); });
}

void frmMain::buildToolbar()
{
    m_toolbar = new QToolBar(QStringLiteral("tbrMain"), this);
    m_toolbar->setObjectName(QStringLiteral("tbrMain"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setFixedHeight(Px(435));
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    trackHelp(m_toolbar);

    // The tools' buttons are the ToolManager's actions: one checkable group, DRAW ticked.
    m_tools = &ToolManager::For(this);
    auto toolAction = [this](const QString &tag) -> QAction * {
        const std::pair<const char *, ToolId> tools[] = {
            {"DRAW", ToolId::Draw}, {"MAGNIFY", ToolId::Magnify}, {"NET", ToolId::Net}, {"PAN", ToolId::Pan}};
        for (const auto &[name, id] : tools)
            if (tag == QLatin1String(name))
                return m_tools->action(id);
        return nullptr;
    };
    int separators = 0;
    for (int i = 1; i <= 20; ++i) {
        const ToolbarButton &button = Buttons[i];
        const QString tag = QLatin1String(button.tag);
        QAction *a = nullptr;
        if (tag.isEmpty()) {
            a = m_toolbar->addSeparator();
            a->setObjectName(QStringLiteral("tbr_sep%1").arg(++separators));
        } else {
            if ((a = toolAction(tag)))
                m_toolbar->addAction(a);
            else
                a = m_toolbar->addAction(Artwork(button.picture), QLatin1String(button.tooltip));
            a->setObjectName(QStringLiteral("tbr_") + tag);
            a->setToolTip(QLatin1String(button.tooltip));
            connect(a, &QAction::triggered, this, [this, tag] { tbrMain_ButtonClick(tag); });
        }
        a->setData(tag);
        m_buttons[i] = a;
        if (QWidget *w = m_toolbar->widgetForAction(a))
            trackHelp(w);
    }

    // Undo and Redo sit with the editing buttons, after Paste: the Edit menu's own items.
    for (size_t k = 0; k < std::size(ExtraButtons); ++k) {
        QAction *a = Item(QLatin1String(ExtraButtons[k].item));
        a->setIcon(Artwork(ExtraButtons[k].picture));
        a->setIconVisibleInMenu(false);
        m_toolbar->insertAction(m_buttons[ExtraButtons[k].before], a);
        m_extraButtons[k] = a;
        if (QWidget *w = m_toolbar->widgetForAction(a)) {
            w->setObjectName(QStringLiteral("tbr_") + QLatin1String(ExtraButtons[k].tag));
            trackHelp(w);
        }
    }
}

void frmMain::buildCoordinateDisplay()
{
    m_picCoords = new QWidget(m_toolbar);
    m_picCoords->setObjectName(QStringLiteral("picCoords"));
    m_picCoords->setGeometry(0, (m_toolbar->height() - Px(375)) / 2, Px(2535), Px(375));
    trackHelp(m_picCoords);
    const int iconLeft[2] = {120, 1320};
    const int labelLeft[2] = {480, 1650};
    const char *icons[2] = {"coords_position", "coords_size"};
    for (int i = 0; i < 2; ++i) {
        m_imgCoords[i] = new QLabel(m_picCoords);
        m_imgCoords[i]->setObjectName(QStringLiteral("imgCoords%1").arg(i));
        m_imgCoords[i]->setGeometry(Px(iconLeft[i]), Px(75), Px(240), Px(240));
        m_imgCoords[i]->setPixmap(Artwork(icons[i]).pixmap(16, 16));
        m_imgCoords[i]->setAlignment(Qt::AlignCenter);
        trackHelp(m_imgCoords[i]);
        m_lblCoords[i] = new QLabel(QStringLiteral("0,0"), m_picCoords);
        m_lblCoords[i]->setObjectName(QStringLiteral("lblCoords%1").arg(i));
        m_lblCoords[i]->setGeometry(Px(labelLeft[i]), Px(120) - 2, Px(855), Px(255) + 4);
        trackHelp(m_lblCoords[i]);
    }
}

void frmMain::buildStatusBar()
{
    m_panelText = new QLabel(QStringLiteral("VYR for Windows"));
    m_panelText->setObjectName(QStringLiteral("sbrMainPanel1"));
    m_panelDate = new QLabel(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    m_panelDate->setObjectName(QStringLiteral("sbrMainPanel2"));
    m_panelDate->setMinimumWidth(Px(1587));
    m_panelDate->setAlignment(Qt::AlignCenter);
    statusBar()->addWidget(m_panelText, 1);
    statusBar()->addPermanentWidget(m_panelDate);
}

void frmMain::trackHelp(QWidget *widget)
{
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

QAction *frmMain::Item(const QString &name) const
{
    return m_items.value(name);
}

QAction *frmMain::tbrButton(int position) const
{
    return position >= 1 && position <= 20 ? m_buttons[position] : nullptr;
}

// ---- Frame events ------------------------------------------------------------------

void frmMain::MDIForm_Load()
{
    setWindowTitle(AppName);
    Item(QStringLiteral("menu_about"))->setText(QStringLiteral("&About ") + AppName);
    EnableDocumentCommands(DocumentKind::Snapshot, false);
    EnableDocumentCommands(DocumentKind::Animation, false);
    for (int k = 1; k <= 5; ++k)
        EnableEditCommand(k, false);
}

void frmMain::MDIForm_Activate()
{
    if (Item(QStringLiteral("menu_zorbit"))->isChecked())
        Help_Launch();
}

void frmMain::MDIForm_Resize()
{
    m_picCoords->move(width() - Px(2715), m_picCoords->y());
    if (Item(QStringLiteral("menu_zorbit"))->isChecked())
        Help_SetPosition();
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    MDIForm_Resize();
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        MDIForm_Activate();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        auto *w = static_cast<QWidget *>(watched);
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        if (w == m_picCoords || w->parentWidget() == m_picCoords) {
            HelpPrompt(39);
            return true; // else it would reach the toolbar under it as well
        }
        // Only the bare background: moves a child window let through keep that window's id.
        if (w == m_mdi->viewport()) {
            if (!w->childAt(w->mapFromGlobal(global)))
                HelpPrompt(0);
        } else if (w == m_toolbar || w->parentWidget() == m_toolbar)
            HelpPrompt(ToolbarHelpId(m_toolbar->mapFromGlobal(global).x()));
    }
    return QMainWindow::eventFilter(watched, event);
}

bool frmMain::AgreeToCloseDocuments()
{
    // Every changed window is asked before any closes, so a Cancel leaves them all open.
    QList<QWidget *> agreed;
    for (QWidget *doc : Documents()) {
        auto *snapshot = qobject_cast<frmSnapshot *>(doc);
        auto *animation = qobject_cast<frmAnimation *>(doc);
        const bool yes = snapshot ? snapshot->AgreeToClose() : animation ? animation->AgreeToClose() : true;
        if (!yes) {
            for (QWidget *w : agreed) {
                if (auto *s = qobject_cast<frmSnapshot *>(w))
                    s->WithdrawClose();
                else if (auto *a = qobject_cast<frmAnimation *>(w))
                    a->WithdrawClose();
            }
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
    ShutDown();
}

// ---- Files from outside --------------------------------------------------------------

void frmMain::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData() ? event->mimeData()->urls() : QList<QUrl>();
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
    QTimer::singleShot(0, this, [files] {
        for (const QString &f : files)
            OpenSnapshotFromOutside(f);
    });
}

void frmMain::PlaceNewWindow(QMdiSubWindow *sub)
{
    int index = 0;
    for (QMdiSubWindow *other : m_mdi->subWindowList())
        if (other != sub && other->isVisible() && !other->isMinimized() && !other->isMaximized())
            ++index;
    sub->move(CascadePosition(index, sub->size(), m_mdi->viewport()->size()));
}

// ---- Documents ---------------------------------------------------------------------

DocumentKind frmMain::KindOf(const QObject *window)
{
    if (qobject_cast<const frmSnapshot *>(window))
        return DocumentKind::Snapshot;
    if (qobject_cast<const frmAnimation *>(window))
        return DocumentKind::Animation;
    return DocumentKind::None;
}

QWidget *frmMain::ActiveDocument() const
{
    const QList<QMdiSubWindow *> history = m_mdi->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = history.crbegin(); it != history.crend(); ++it) {
        if (QWidget *doc = DocumentIn(*it))
            return doc;
    }
    return nullptr;
}

QWidget *frmMain::activeDocumentOfKind(DocumentKind kind) const
{
    QWidget *doc = ActiveDocument();
    return KindOf(doc) == kind ? doc : nullptr;
}

QList<QWidget *> frmMain::Documents() const
{
    QList<QWidget *> docs;
    for (QMdiSubWindow *sub : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (QWidget *doc = DocumentIn(sub))
            docs << doc;
    }
    return docs;
}

void frmMain::refreshWindowMenu()
{
    qDeleteAll(m_windowItems);
    m_windowItems.clear();
    const QList<QWidget *> docs = Documents();
    m_windowListBar->setVisible(!docs.isEmpty());
    QWidget *active = ActiveDocument();
    int n = 0;
    for (QWidget *doc : docs) {
        QMdiSubWindow *sub = SubWindowOf(doc);
        const QString caption = sub ? sub->windowTitle() : doc->windowTitle();
        ++n;
        QAction *a = m_windowMenu->addAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(caption) : caption);
        a->setObjectName(QStringLiteral("menu_windowlist%1").arg(n));
        a->setCheckable(true);
        a->setChecked(doc == active);
        connect(a, &QAction::triggered, this, [this, sub] {
            if (sub)
                m_mdi->setActiveSubWindow(sub);
        });
        m_windowItems << a;
    }
}

// ---- Command layer -----------------------------------------------------------------

void frmMain::EnableDocumentCommands(DocumentKind kind, bool enabled)
{
    if (kind == DocumentKind::Snapshot) {
        for (const char *name : {"menu_save", "menu_saveas", "menu_exportviews", "menu_find", "menu_findnext",
                                 "menu_findprevious", "menu_guesswidth"})
            Item(QLatin1String(name))->setEnabled(enabled);
        Item(QStringLiteral("menu_pasteimage"))->setEnabled(enabled);
        for (int i = 0; i < vyr::ModeCount; ++i)
            Item(QStringLiteral("menu_mode%1").arg(i))->setEnabled(enabled);
        for (int i = 0; i <= 3; ++i)
            Item(QStringLiteral("menu_snapshot%1").arg(i))->setEnabled(enabled);
        Item(QStringLiteral("menu_gotoblock"))->setEnabled(enabled);
        RefreshScreenColoursItem();
        for (int position : {3, 4, 10, 11, 12, 13, 15, 16})
            m_buttons[position]->setEnabled(enabled);
    } else if (kind == DocumentKind::Animation) {
        for (const char *name : {"menu_animationtogif", "menu_animation3", "menu_animation4"})
            Item(QLatin1String(name))->setEnabled(enabled);
        m_buttons[20]->setEnabled(enabled);
    }
    if (SnapshotOpenCount + AnimationOpenCount != 0) {
        Item(QStringLiteral("menu_zoomopt"))->setEnabled(true);
        EnableEditCommand(3, Clip_HoldsBlock());
    } else {
        Item(QStringLiteral("menu_zoomopt"))->setEnabled(false);
        for (int k = 1; k <= 5; ++k)
            EnableEditCommand(k, false);
    }
}

void frmMain::RefreshDocumentCommands()
{
    const DocumentKind kind = KindOf(ActiveDocument());
    EnableDocumentCommands(DocumentKind::Snapshot, kind == DocumentKind::Snapshot);
    EnableDocumentCommands(DocumentKind::Animation, kind == DocumentKind::Animation);
}

void frmMain::EnableEditCommand(int item, bool enabled)
{
    if (item < 1 || item > 5)
        return;
    if (item == 5) {
        Item(QStringLiteral("menu_exportselect"))->setEnabled(enabled);
        return;
    }
    Item(QStringLiteral("menu_edit%1").arg(item))->setEnabled(enabled);
    if (item == 2) // the selection's bytes as source go with Copy
        Item(QStringLiteral("menu_copysource"))->setEnabled(enabled);
    if (item <= 3)
        m_buttons[5 + item]->setEnabled(enabled);
}

void frmMain::ApplyToolbarGroups()
{
    for (int i = 1; i <= 20; ++i)
        m_buttons[i]->setVisible(g_Config.ToolbarGroups[Buttons[i].group] != 0);
    for (size_t k = 0; k < std::size(ExtraButtons); ++k)
        if (QWidget *w = m_toolbar->widgetForAction(m_extraButtons[k]))
            w->setVisible(g_Config.ToolbarGroups[ExtraButtons[k].group] != 0);
    m_picCoords->setVisible(g_Config.ToolbarGroups[6] != 0);
}

void frmMain::ShowCoords(int index, double x, double y)
{
    if (index < 0 || index > 1)
        return;
    m_lblCoords[index]->setText(QStringLiteral("%1,%2").arg(QString::number(x, 'g', 15), QString::number(y, 'g', 15)));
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

void frmMain::SetModeTicks(int mode)
{
    for (int i = 0; i < vyr::ModeCount; ++i)
        Item(QStringLiteral("menu_mode%1").arg(i))->setChecked(i == mode);
}

void frmMain::SetFlipTick(bool upsideDown)
{
    Item(QStringLiteral("menu_snapshot2"))->setChecked(upsideDown);
}

void frmMain::RefreshScreenColoursItem()
{
    QWidget *doc = activeDocumentOfKind(DocumentKind::Snapshot);
    QAction *item = Item(QStringLiteral("menu_screencolours"));
    item->setEnabled(doc && Snap(doc)->GetMode() == vyr::Screen);
    item->setChecked(doc && Snap(doc)->GetScreenColours());
}

void frmMain::ApplyConfigToMenus()
{
    LoadRecentFiles();
    for (int i = 1; i <= 6; ++i)
        Item(QStringLiteral("menu_toolbar%1").arg(i))->setChecked(g_Config.ToolbarGroups[i] != 0);
    ApplyToolbarGroups();
    Item(QStringLiteral("menu_zorbit"))->setChecked(g_Config.HelpAssistant != 0);
    Item(QStringLiteral("menu_grid"))->setChecked(g_Settings.grid);
}

void frmMain::menu_grid_Click()
{
    g_Settings.grid = !g_Settings.grid;
    Item(QStringLiteral("menu_grid"))->setChecked(g_Settings.grid);
    for (QWidget *doc : Documents())
        if (KindOf(doc) == DocumentKind::Snapshot)
            Snap(doc)->ShowGrid();
}

void frmMain::refreshRecentItems()
{
    for (int i = 1; i <= RecentFileCount; ++i) {
        const QString name = RecentFileName(i);
        if (name.isEmpty())
            continue; // once shown, an item stays shown for the run
        QAction *a = Item(QStringLiteral("menu_recent%1").arg(i));
        a->setData(name);
        a->setText(RecentFileCaption(i));
        a->setVisible(true);
        Item(QStringLiteral("menu_bar1"))->setVisible(true);
    }
}

int frmMain::ToolbarHelpId(int x) const
{
    int hovered = 0;
    for (int i = 1; i <= 20; ++i) {
        if (!m_buttons[i]->isVisible())
            continue;
        const QWidget *w = m_toolbar->widgetForAction(m_buttons[i]);
        if (!w || !w->isVisibleTo(m_toolbar))
            continue;
        const QRect g = w->geometry();
        if (x >= g.left() && x <= g.right())
            hovered = i;
    }
    for (size_t k = 0; k < std::size(ExtraButtons); ++k) {
        const QWidget *w = m_toolbar->widgetForAction(m_extraButtons[k]);
        if (w && w->isVisibleTo(m_toolbar) && x >= w->geometry().left() && x <= w->geometry().right())
            return ExtraButtons[k].helpId;
    }
    if (hovered == 0 || Buttons[hovered].tag[0] == '\0')
        return 0;
    return hovered + 18;
}

// ---- Commands ----------------------------------------------------------------------

void frmMain::menu_open_Click()
{
    OpenSnapshot(QString());
}

void frmMain::menu_save_Click()
{
    if (QWidget *doc = activeDocumentOfKind(DocumentKind::Snapshot))
        Snap_Save(doc);
}

void frmMain::menu_saveas_Click()
{
    if (QWidget *doc = activeDocumentOfKind(DocumentKind::Snapshot))
        Snap_SaveAs(doc);
}

void frmMain::menu_exportview_Click(int index)
{
    QWidget *doc = activeDocumentOfKind(DocumentKind::Snapshot);
    if (!doc)
        return;
    if (index == 1)
        Snap_ExportViewToBMP(doc);
    else if (index == 2)
        Snap_ExportViewToRaw(doc);
}

void frmMain::menu_exportselect_Click()
{
    if (QWidget *doc = activeDocumentOfKind(DocumentKind::Snapshot))
        Snap_ExportSelectionToBMP(doc);
}

void frmMain::menu_prefs_Click()
{
    Prefs_Show();
}

void frmMain::menu_recent_Click(int index)
{
    if (index < 1 || index > RecentFileCount || RecentFileName(index).isEmpty())
        return;
    if (RecentFileIsMemoryImage(index))
        OpenMemoryImage(RecentFilePath(index));
    else
        OpenSnapshot(RecentFilePath(index));
}

void frmMain::refreshBlockMenu(QMenu *menu)
{
    menu->clear();
    auto *snap = qobject_cast<frmSnapshot *>(ActiveDocument());
    const QStringList names = snap ? snap->BlockNames() : QStringList();
    if (names.isEmpty())
        menu->addAction(QStringLiteral("(no blocks)"))->setEnabled(false);
    for (int i = 0; i < names.size(); ++i)
        connect(menu->addAction(names[i]), &QAction::triggered, snap, [snap, i] { snap->GoToBlock(i); });
}

void frmMain::menu_exit_Click()
{
    close();
}

void frmMain::menu_edit_Click(int index)
{
    QWidget *doc = activeDocumentOfKind(DocumentKind::Snapshot);
    if (!doc)
        return;
    switch (index) {
    case 1: Snap_Copy(doc, true); break;
    case 2: Snap_Copy(doc, false); break;
    case 3: Snap_Paste(doc); break;
    case 4: Snap_Delete(doc); break;
    default: break;
    }
}

void frmMain::menu_undo_Click()
{
    if (QWidget *doc = activeDocumentOfKind(DocumentKind::Snapshot))
        Snap(doc)->Undo();
}

void frmMain::menu_redo_Click()
{
    if (QWidget *doc = activeDocumentOfKind(DocumentKind::Snapshot))
        Snap(doc)->Redo();
}

void frmMain::menu_zoom_Click(int index)
{
    QWidget *doc = ActiveDocument();
    if (KindOf(doc) == DocumentKind::Snapshot)
        Snap_SetZoom(doc, index);
    else if (KindOf(doc) == DocumentKind::Animation)
        Anim_SetZoom(doc, index);
}

void frmMain::menu_toolbar_Click(int index)
{
    QAction *a = Item(QStringLiteral("menu_toolbar%1").arg(index));
    if (!a)
        return;
    a->setChecked(!a->isChecked());
    g_Config.ToolbarGroups[index] = a->isChecked() ? -1 : 0;
    ApplyToolbarGroups();
}

void frmMain::menu_mode_Click(int index)
{
    SetModeTicks(index);
    if (QWidget *doc = activeDocumentOfKind(DocumentKind::Snapshot))
        Snap_SetMode(doc, index);
    RefreshScreenColoursItem();
}

void frmMain::menu_snapshot_Click(int index)
{
    QWidget *doc = activeDocumentOfKind(DocumentKind::Snapshot);
    switch (index) {
    case 0:
        if (doc) {
            const int r = Colours_GetColour(Snap_GetAttribute(doc));
            if (r > -1)
                Snap_SetAttribute(doc, r);
        }
        break;
    case 1:
        if (doc)
            Snap_Animate(doc);
        break;
    case 2: {
        QAction *flip = Item(QStringLiteral("menu_snapshot2"));
        flip->setChecked(!flip->isChecked());
        if (doc)
            Snap_SetFlip(doc, flip->isChecked());
        break;
    }
    case 3:
        if (doc)
            Snap_SetPosition(doc, 0, 0);
        break;
    default: break;
    }
}

void frmMain::menu_animation_Click(int index)
{
    QWidget *doc = activeDocumentOfKind(DocumentKind::Animation);
    switch (index) {
    case 1: Anim_New(); break;
    case 2: OpenAnimation(this, QString()); break;
    case 3:
        if (doc)
            Anim_Save(doc);
        break;
    case 4:
        if (doc)
            Anim_SaveAs(doc);
        break;
    default: break;
    }
}

void frmMain::menu_animationtogif_Click()
{
    if (QWidget *doc = activeDocumentOfKind(DocumentKind::Animation))
        ExportAnimationGifCommand(Anim(doc));
}

void frmMain::menu_closeall_Click()
{
    if (MsgBox(QStringLiteral("Are you sure?"), QStringLiteral("Close all"), Prompter::Buttons::YesNo,
               Prompter::Icon::Question)
        != Prompter::Answer::Yes)
        return;
    const int n = SnapshotOpenCount + AnimationOpenCount;
    for (int i = 0; i < n; ++i) {
        if (QMdiSubWindow *sub = SubWindowOf(ActiveDocument()))
            sub->close();
    }
    // No window is left to name in the status bar.
    if (Documents().isEmpty())
        SetStatusText(QString());
}

void frmMain::menu_about_Click()
{
    frmAbout::ShowModal(this);
}

void frmMain::menu_zorbit_Click()
{
    QAction *a = Item(QStringLiteral("menu_zorbit"));
    a->setChecked(!a->isChecked());
    if (a->isChecked()) {
        Help_Launch();
        g_Config.HelpAssistant = -1;
    } else {
        Help_Kill();
        g_Config.HelpAssistant = 0;
    }
}

void frmMain::tbrMain_ButtonClick(const QString &tag)
{
    if (tag == QLatin1String("OPEN"))
        menu_open_Click();
    else if (tag == QLatin1String("SAVE"))
        menu_save_Click();
    else if (tag == QLatin1String("EXPORT"))
        menu_exportview_Click(2);
    else if (tag == QLatin1String("CUT"))
        menu_edit_Click(1);
    else if (tag == QLatin1String("COPY"))
        menu_edit_Click(2);
    else if (tag == QLatin1String("PASTE"))
        menu_edit_Click(3);
    else if (tag == QLatin1String("DRAW"))
        m_tools->select(ToolId::Draw);
    else if (tag == QLatin1String("MAGNIFY"))
        m_tools->select(ToolId::Magnify);
    else if (tag == QLatin1String("NET"))
        m_tools->select(ToolId::Net);
    else if (tag == QLatin1String("PAN"))
        m_tools->select(ToolId::Pan);
    else if (tag == QLatin1String("TOANIM"))
        menu_snapshot_Click(1);
    else if (tag == QLatin1String("TOPLEFT"))
        menu_snapshot_Click(3);
    else if (tag == QLatin1String("ANIM_NEW"))
        menu_animation_Click(1);
    else if (tag == QLatin1String("ANIM_OPEN"))
        menu_animation_Click(2);
    else if (tag == QLatin1String("ANIM_SAVE"))
        menu_animation_Click(3);

    if (tag == QLatin1String("DRAW") || tag == QLatin1String("MAGNIFY") || tag == QLatin1String("PAN")) {
        for (int k : {1, 2, 4, 5})
            EnableEditCommand(k, false);
        if (QWidget *doc = activeDocumentOfKind(DocumentKind::Snapshot))
            Snap_ClearNet(doc);
    }
}
