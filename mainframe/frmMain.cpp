#include "mainframe/frmMain.h"

#include "app/Prompter.h"
#include "app/vyr_main.h"
#include "app/vyr_startup.h"

#include <QCloseEvent>
#include <QDate>
#include <QLocale>
#include <QMdiSubWindow>
#include <QStatusBar>

namespace {
frmMain *g_mainFrame = nullptr;
}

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
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdi);

    m_toolbar = new QToolBar(QStringLiteral("tbrMain"), this);
    m_toolbar->setObjectName(QStringLiteral("tbrMain"));
    m_toolbar->setMovable(false);
    m_toolbar->setFixedHeight(Px(435));
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    buildCoordinateDisplay();
    buildStatusBar();

    // Design client size 9315 x 5955 twips.
    resize(Px(9315), Px(5955) + m_toolbar->height() + statusBar()->sizeHint().height());
    MDIForm_Load();
}

frmMain::~frmMain()
{
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
}

void frmMain::buildCoordinateDisplay()
{
    m_picCoords = new QWidget(m_toolbar);
    m_picCoords->setObjectName(QStringLiteral("picCoords"));
    m_picCoords->setGeometry(0, (m_toolbar->height() - Px(375)) / 2, Px(2535), Px(375));
    const int iconLeft[2] = {120, 1320};
    const int labelLeft[2] = {480, 1650};
    for (int i = 0; i < 2; ++i) {
        m_imgCoords[i] = new QLabel(m_picCoords);
        m_imgCoords[i]->setObjectName(QStringLiteral("imgCoords%1").arg(i));
        m_imgCoords[i]->setGeometry(Px(iconLeft[i]), Px(75), Px(240), Px(240));
        m_lblCoords[i] = new QLabel(QStringLiteral("0,0"), m_picCoords);
        m_lblCoords[i]->setObjectName(QStringLiteral("lblCoords%1").arg(i));
        m_lblCoords[i]->setGeometry(Px(labelLeft[i]), Px(120) - 2, Px(855), Px(255) + 4);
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

void frmMain::MDIForm_Load()
{
    setWindowTitle(AppName);
    EnableDocumentCommands(QStringLiteral("SNAPSHOT"), false);
    EnableDocumentCommands(QStringLiteral("ANIMATION"), false);
    for (int k = 1; k <= 5; ++k)
        EnableEditCommand(k, false);
}

void frmMain::MDIForm_Activate()
{
    // The help assistant is shown when the frame becomes active (help window issue).
}

void frmMain::MDIForm_Resize()
{
    m_picCoords->move(width() - Px(2715), m_picCoords->y());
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

bool frmMain::CloseAllChildren()
{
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

// ---- Command layer ---------------------------------------------------------

void frmMain::EnableDocumentCommands(const QString &kind, bool enabled)
{
    Q_UNUSED(kind);
    Q_UNUSED(enabled);
}

void frmMain::EnableEditCommand(int item, bool enabled)
{
    Q_UNUSED(item);
    Q_UNUSED(enabled);
}

void frmMain::ApplyToolbarGroups()
{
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

void frmMain::ApplyConfigToMenus()
{
    ApplyToolbarGroups();
}
