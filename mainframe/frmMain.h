// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main frame: a multiple-document window holding the snapshot, animation and
// help windows, with the menus, the toolbar, the coordinate display and the status bar.
//
// Every menu item is a QAction whose objectName is its item name with the array index
// written straight after it: "menu_open", "menu_edit1" .. "menu_edit4", "menu_mode0" ..
// "menu_mode4", "menu_zoom1", "menu_toolbar6", "menu_recent1", "menu_snapshot2",
// "menu_animation3", "menu_bar1" ... A submenu's item is its menu's menuAction(), named
// like the item ("menu_file", "menu_exportviews", "menu_zoomopt", "menu_window" ...).
// The toolbar buttons are found by position 1..20 (tbrButton); their tag is the action's
// data() and their objectName "tbr_" followed by the tag ("tbr_sep1" .. for separators).

#include "app/ui/FrameServices.h"

#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QToolBar>
#include <array>

class QMdiSubWindow;
class QMenu;
class QUndoGroup;
class ToolManager;

class frmMain : public QMainWindow, public FrameServices {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    QWidget *FrameWidget() override { return this; }
    QMdiArea *mdiArea() const override { return m_mdi; }
    QToolBar *tbrMain() const { return m_toolbar; }
    QWidget *picCoords() const { return m_picCoords; }
    QLabel *lblCoords(int index) const { return m_lblCoords[index]; }
    QLabel *imgCoords(int index) const { return m_imgCoords[index]; }
    QLabel *statusPanel(int index) const { return index == 1 ? m_panelText : m_panelDate; }

    // A menu item by its name ("menu_edit1"), or null.
    QAction *Item(const QString &name) const;
    // Toolbar button at position 1..20, or null.
    QAction *tbrButton(int position) const;
    // The Snapshot menu, also popped up by the snapshot window's Options button.
    QMenu *SnapshotMenu() const override { return m_snapshotMenu; }
    QMenu *WindowMenu() const { return m_windowMenu; }
    // The histories of the snapshot windows; the active window's is the one Undo and Redo take.
    QUndoGroup *UndoGroup() const { return m_undoGroup; }

    // ---- Command layer -----------------------------------------------------
    void EnableDocumentCommands(DocumentKind kind, bool enabled) override;
    // Sets both kinds' commands from the active document again: used when a window that
    // already announced itself is given up before it was launched.
    void RefreshDocumentCommands() override;
    void EnableEditCommand(int item, bool enabled) override;
    void ApplyToolbarGroups();
    void ShowCoords(int index, double x, double y) override;
    void SetStatusText(const QString &text) override;
    void NotAvailableYet();

    // The ticks an activated snapshot window sets: its display mode and its upside-down flag.
    void SetModeTicks(int mode) override;
    void SetFlipTick(bool upsideDown) override;
    // Snapshot > Screen colours: enabled while the active snapshot window is in Screen mode,
    // ticked by that window's choice.
    void RefreshScreenColoursItem();

    // The menus that reflect ConfigRecord at start-up (recent files, toolbar ticks, assistant tick).
    void ApplyConfigToMenus();

    // Puts a new document window inside the visible workspace, cascading from the top left.
    void PlaceNewWindow(QMdiSubWindow *sub) override;

    // True when every child window agreed to close (each may ask to save and refuse).
    bool CloseAllChildren();
    // Asks each changed document window about its changes, oldest first; true when all
    // agreed to close. On a refusal none closes and the others will ask again.
    bool AgreeToCloseDocuments();

    // ---- Documents -----------------------------------------------------------
    // The snapshot or animation window that became active last; the help window never is one.
    QWidget *ActiveDocument() const override;
    // What the window is: a snapshot or an animation window, or None for anything else.
    static DocumentKind KindOf(const QObject *window);
    // The open document windows, oldest first.
    QList<QWidget *> Documents() const;

    // The help context id of the toolbar button under x (toolbar pixels): position + 18 for a
    // button, 0 over a separator, between buttons and past the last. Hidden buttons take no room.
    int ToolbarHelpId(int x) const;

    // ---- Commands --------------------------------------------------------------
    void menu_open_Click();
    void menu_save_Click();
    void menu_saveas_Click();
    void menu_exportview_Click(int index);
    void menu_exportselect_Click();
    void menu_prefs_Click();
    void menu_recent_Click(int index);
    void refreshBlockMenu(QMenu *menu);
    void menu_exit_Click();
    void menu_edit_Click(int index);
    void menu_undo_Click();
    void menu_redo_Click();
    void menu_zoom_Click(int index);
    void menu_grid_Click();
    void menu_toolbar_Click(int index);
    void menu_mode_Click(int index);
    void menu_snapshot_Click(int index);
    void menu_animation_Click(int index);
    void menu_animationtogif_Click();
    void menu_closeall_Click();
    void menu_about_Click();
    void menu_zorbit_Click();
    void tbrMain_ButtonClick(const QString &tag);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void MDIForm_Load();
    void MDIForm_Activate();
    void MDIForm_Resize();
    void buildMenus();
    void buildToolbar();
    void buildCoordinateDisplay();
    void buildStatusBar();
    void refreshRecentItems();
    void refreshWindowMenu();
    void trackHelp(QWidget *widget);
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption,
                     const QKeySequence &shortcut = QKeySequence());
    QMenu *addMenu(QMenu *parent, const QString &name, const QString &caption);
    QWidget *activeDocumentOfKind(DocumentKind kind) const;

    QMdiArea *m_mdi = nullptr;
    QToolBar *m_toolbar = nullptr;
    QWidget *m_picCoords = nullptr;
    QLabel *m_lblCoords[2] = {};
    QLabel *m_imgCoords[2] = {};
    QLabel *m_panelText = nullptr;
    QLabel *m_panelDate = nullptr;
    QMenu *m_snapshotMenu = nullptr;
    QMenu *m_windowMenu = nullptr;
    QAction *m_windowListBar = nullptr;
    QList<QAction *> m_windowItems;
    QHash<QString, QAction *> m_items;     // the menu items by name
    std::array<QAction *, 21> m_buttons{}; // index 1..20
    ToolManager *m_tools = nullptr; // the image tools; their actions are buttons 10 to 13
    QUndoGroup *m_undoGroup = nullptr;
    std::array<QAction *, 2> m_extraButtons{}; // Undo and Redo on the toolbar
};

// The one main frame of the run, which the start-up sequence owns; null before Initialise
// and after ShutDown. For the start-up sequence and tests: windows are handed the frame as
// FrameServices when they are made.
frmMain *MainFrame();
void SetMainFrame(frmMain *frame);
