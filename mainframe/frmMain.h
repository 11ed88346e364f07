#pragma once
// The main frame: a multiple-document window holding the snapshot, animation and
// help windows, with the menus, the toolbar, the coordinate display and the status bar.

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QToolBar>

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    QMdiArea *mdiArea() const { return m_mdi; }
    QToolBar *tbrMain() const { return m_toolbar; }
    QWidget *picCoords() const { return m_picCoords; }
    QLabel *lblCoords(int index) const { return m_lblCoords[index]; }
    QLabel *imgCoords(int index) const { return m_imgCoords[index]; }
    QLabel *statusPanel(int index) const { return index == 1 ? m_panelText : m_panelDate; }

    // ---- Command layer -----------------------------------------------------
    void EnableDocumentCommands(const QString &kind, bool enabled);
    void EnableEditCommand(int item, bool enabled);
    void ApplyToolbarGroups();
    void ShowCoords(int index, double x, double y);
    void SetStatusText(const QString &text);
    void NotAvailableYet();

    // The menus that reflect ConfigRecord at start-up (recent files, toolbar ticks, assistant tick).
    void ApplyConfigToMenus();

    // True when every child window agreed to close (each may ask to save and refuse).
    bool CloseAllChildren();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void MDIForm_Load();
    void MDIForm_Activate();
    void MDIForm_Resize();
    void buildCoordinateDisplay();
    void buildStatusBar();

    QMdiArea *m_mdi = nullptr;
    QToolBar *m_toolbar = nullptr;
    QWidget *m_picCoords = nullptr;
    QLabel *m_lblCoords[2] = {};
    QLabel *m_imgCoords[2] = {};
    QLabel *m_panelText = nullptr;
    QLabel *m_panelDate = nullptr;
};

// The one main frame of the run; null before Initialise and after ShutDown.
frmMain *MainFrame();
void SetMainFrame(frmMain *frame);
