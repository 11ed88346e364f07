// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main frame: a multiple-document window holding the snapshot, animation and help
// windows, with the menus, the toolbar, the coordinate display and the status bar.
//
// Every command is one QAction of the command table, shared by its menu item and its toolbar
// button, and reached by its Command. The frame pulls what the commands show: UpdateActions
// asks the active document window (DocumentWindow) each time another becomes active and each
// time one says its state has changed.

#include "app/ui/FrameServices.h"
#include "editing/AbstractTool.h"
#include "mainframe/Commands.h"

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <optional>

class CommandTable;
class DocumentWindow;
class FrameToolbar;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QUndoGroup;
class ToolManager;
class frmAnimation;
class frmSnapshot;

class frmMain : public QMainWindow, public FrameServices {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // ---- What a window may ask (FrameServices) ------------------------------------------
    QWidget *FrameWidget() override { return this; }
    QMdiArea *mdiArea() const override { return m_mdi; }
    QMdiSubWindow *AddDocument(DocumentWindow *window) override;
    // The snapshot or animation window that became active last; the help window never is one.
    QWidget *ActiveDocument() const override;
    void PlaceNewWindow(QMdiSubWindow *sub) override;
    void SetStatusText(const QString &text) override;
    void ShowCoords(int index, double x, double y) override;
    // The Snapshot menu, also popped up by the snapshot window's Options button.
    QMenu *SnapshotMenu() const override { return Submenu(Menu::Snapshot); }
    ToolManager &Tools() override { return *m_tools; }
    QStringList OpenDocumentFiles() const override;

    // ---- Commands, menus and toolbar ------------------------------------------------------
    QAction *Action(Command command) const;
    std::optional<Command> CommandOf(const QAction *action) const;
    QMenu *Submenu(Menu menu) const;
    // The separator shown above the recent files once there is one.
    QAction *RecentSeparator() const;
    FrameToolbar *tbrMain() const { return m_toolbar; }
    QWidget *picCoords() const;
    QLabel *lblCoords(int index) const;
    QLabel *imgCoords(int index) const;
    QLabel *statusPanel(int index) const { return index == 1 ? m_panelText : m_panelDate; }
    // The histories of the snapshot windows; the active window's is the one Undo and Redo take.
    QUndoGroup *UndoGroup() const { return m_undoGroup; }

    // Sets every command from the active document window: which are enabled, the ticks, the
    // history Undo and Redo take.
    void UpdateActions();
    void ApplyToolbarGroups();
    void NotAvailableYet();
    // The menus that reflect ConfigRecord at start-up (recent files, toolbar ticks, assistant tick).
    void ApplyConfigToMenus();

    // True when every child window agreed to close (each may ask to save and refuse).
    bool CloseAllChildren();
    // Asks each changed document window about its changes, oldest first; true when all
    // agreed to close. On a refusal none closes and the others will ask again.
    bool AgreeToCloseDocuments();

    // The open document windows, oldest first.
    QList<QWidget *> Documents() const;

    // ---- Command handlers -------------------------------------------------------------------
    void menu_open_Click();
    void menu_save_Click();
    void menu_saveas_Click();
    void menu_exportview_Click(int index);
    void menu_exportselect_Click();
    void menu_prefs_Click();
    void menu_recent_Click(int index);
    void menu_exit_Click();
    void menu_edit_Click(int index);
    void menu_undo_Click();
    void menu_redo_Click();
    void menu_copysource_Click(bool cArray);
    void menu_zoom_Click(int index);
    void menu_grid_Click();
    void menu_toolbar_Click(int index);
    void menu_mode_Click(int index);
    void menu_screencolours_Click();
    void menu_snapshot_Click(int index);
    void menu_animation_Click(int index);
    void menu_animationtogif_Click();
    void menu_closeall_Click();
    // Window > Cascade (false) or Tile (true): the workspace's own arrangements.
    void menu_arrange_Click(bool tile);
    void menu_about_Click();
    void menu_zorbit_Click();
    // DRAW, MAGNIFY, NET or PAN chosen on the toolbar.
    void tool_Click(ToolId tool);

signals:
    // Every window agreed to close and the frame is closing: the program ends.
    void allClosed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void MDIForm_Load();
    void MDIForm_Activate();
    void MDIForm_Resize();
    void connectCommands();
    void buildStatusBar();
    void refreshRecentItems();
    void refreshWindowMenu();
    void refreshBlockMenu();
    DocumentWindow *activeDocumentWindow() const;
    frmSnapshot *activeSnapshot() const;
    frmAnimation *activeAnimation() const;

    QMdiArea *m_mdi = nullptr;
    ToolManager *m_tools = nullptr;
    CommandTable *m_commands = nullptr;
    FrameToolbar *m_toolbar = nullptr;
    QLabel *m_panelText = nullptr;
    QLabel *m_panelDate = nullptr;
    QList<QAction *> m_windowItems;
    QUndoGroup *m_undoGroup = nullptr;
};
