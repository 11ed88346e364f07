// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/ui/SnapshotStatusBar.h"

#include "editing/AttributeColour.h"
#include "help/ui/HelpFilter.h"
#include "snapshot/MemoryImage.h"
#include "snapshot/NavigationRules.h"
#include "snapshot/SnapshotDocument.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

using namespace Navigation;

namespace {
// Builds the bar, its four panels and two swatches, and keeps them in step with the document.
// ShowFile fills the panels after loading, and the document's changed signal then refreshes the
// name and zoom. The swatches carry their colour numbers as tags, which SwatchAttribute later
// reads back. Mouse events on the panels are redirected to the bar, where a press stores the
// button and the release acts on it. The progress bar is created when first shown, and some
// progress calls run pending events, so callers must expect other code to run meanwhile.
constexpr int StatusBarHeight = 18;

const char *const PanelTip[4] = {"Full path of snapshot file", "Size of snapshot file",
                                 "Current zoom.  Click here to adjust.",
                                 "Current attribute settings.  Click here to adjust."};

// Any other button gives 0.
int ButtonNumber(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}
} // namespace

SnapshotStatusBar::SnapshotStatusBar(SnapshotDocument &doc, QWidget *host) : QObject(host), m_doc(doc), m_host(host)
{
    // The widgets and this object are all children of the host, so Qt deletes them with it.
    m_sbrSnapshot = new QWidget(host);
    m_sbrSnapshot->setObjectName(QStringLiteral("sbrSnapshot"));
    m_sbrSnapshot->setMouseTracking(true);
    m_sbrSnapshot->installEventFilter(this);
    const char *const initial[4] = {"Filename", "", "x16", ""};
    for (int i = 0; i < 4; ++i) {
        m_panel[i] = new QLabel(QString::fromLatin1(initial[i]), m_sbrSnapshot);
        m_panel[i]->setObjectName(QStringLiteral("sbrSnapshotPanel%1").arg(i + 1));
        m_panel[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_panel[i]->setToolTip(QString::fromLatin1(PanelTip[i]));
        // The panels take the pointer so their tool tips show; the bar hears their clicks.
        m_panel[i]->setMouseTracking(true);
        m_panel[i]->installEventFilter(this);
        m_panel[i]->setIndent(2);
    }
    m_panel[2]->setAlignment(Qt::AlignCenter);

    for (int i = 0; i < 2; ++i) {
        // The swatches belong to the host, not the bar, so Layout places them in host coordinates
        // and raises them.
        m_cmdColour[i] = new QPushButton(host);
        m_cmdColour[i]->setObjectName(QStringLiteral("cmdColour%1").arg(i));
        m_cmdColour[i]->resize(18, 14);
        m_cmdColour[i]->setToolTip(QStringLiteral("Current attribute setting.  Click here to adjust."));
        m_cmdColour[i]->setMouseTracking(true);
        // Gives SwatchAttribute a number to read before the first ShowAttribute.
        m_cmdColour[i]->setProperty("Tag", QStringLiteral("0"));
        connect(m_cmdColour[i], &QPushButton::clicked, this, [this, i] { emit swatchClicked(i); });
    }
    const HelpId panelHelp[4] = {HelpId::StatusFileName, HelpId::StatusFileSize, HelpId::StatusZoom,
                                 HelpId::StatusAttribute};
    for (int i = 0; i < 4; ++i)
        SetHelpId(m_panel[i], panelHelp[i]);
    SetHelpId(m_cmdColour[0], HelpId::StatusAttribute);
    SetHelpId(m_cmdColour[1], HelpId::StatusAttribute);
    connect(&m_doc, &SnapshotDocument::changed, this, &SnapshotStatusBar::OnDocumentChanged);
}

QString SnapshotStatusBar::StatusName() const
{
    // A member of an archive is named with its archive: "game.zip: game.z80".
    if (m_doc.IsArchiveMember())
        return m_doc.Caption();
    return m_doc.Image() ? m_doc.GetFilename() + QStringLiteral(" (") + m_doc.Image()->Description() + QLatin1Char(')')
                         : m_doc.GetFilename();
}

void SnapshotStatusBar::ShowPath()
{
    // The panel may cut the name; its tip holds the whole path.
    m_panel[0]->setText(StatusName());
    // Without a real path, the trimmed file name stands in for it.
    const QString path = m_doc.GetRealPath().isEmpty() ? m_doc.GetFilename().trimmed() : m_doc.GetRealPath();
    m_panel[0]->setToolTip(QString::fromLatin1(PanelTip[0]) + QLatin1Char('\n') + path);
}

void SnapshotStatusBar::ShowFile()
{
    ShowPath();
    // The size is written only here; OnDocumentChanged leaves it alone.
    m_panel[1]->setText(QString::number(m_doc.GetFileLength()) + QStringLiteral(" bytes"));
    m_panel[2]->setText(QString::number(m_doc.GetZoomFactor()) + QLatin1Char('x'));
}

void SnapshotStatusBar::OnDocumentChanged(const DocumentChange &change)
{
    // One change can carry both flags, so each is tested on its own.
    if (change.Has(DocumentChange::Names))
        ShowPath();
    if (change.Has(DocumentChange::View))
        m_panel[2]->setText(QString::number(m_doc.GetZoomFactor()) + QLatin1Char('x'));
}

void SnapshotStatusBar::ShowAttribute(int16_t attribute)
{
    const char *which[2] = {"FORE", "BACK"};
    // Index 0 is ink and 1 is paper, the order SwatchAttribute relies on.
    const int number[2] = {InkOf(attribute), PaperOf(attribute)};
    for (int i = 0; i < 2; ++i) {
        const QColor c = PaletteColour(AttributeColour(attribute, QString::fromLatin1(which[i])));
        m_cmdColour[i]->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid black; }")
                                          .arg(c.name()));
        m_cmdColour[i]->setProperty("Tag", QString::number(number[i]));
    }
}

int16_t SnapshotStatusBar::SwatchAttribute() const
{
    // The swatches' tags hold the ink and paper numbers; the bright bit comes along.
    return int16_t(m_cmdColour[0]->property("Tag").toString().toInt()
                   + m_cmdColour[1]->property("Tag").toString().toInt() * 8 + (m_doc.GetAttribute() & 64));
}

void SnapshotStatusBar::Layout(int width, int height)
{
    m_sbrSnapshot->setGeometry(0, height - StatusBarHeight, width, StatusBarHeight);
    const std::array<int, 4> widths = PanelWidths(width);
    int left = 0;
    for (int i = 0; i < 4; ++i) {
        m_panel[i]->setGeometry(left, 0, widths[size_t(i)], StatusBarHeight);
        left += widths[size_t(i)];
    }
    const int attributeLeft = widths[0] + widths[1] + widths[2];
    // Each swatch is 18 wide, so offsets 2 and 20 set them side by side; at 14 high they end one
    // pixel above the bar's bottom edge.
    m_cmdColour[0]->move(attributeLeft + 2, height - 15);
    m_cmdColour[1]->move(attributeLeft + 20, height - 15);
    // Both overlap the bar as its siblings, so they must be above it to be seen and clicked.
    m_cmdColour[0]->raise();
    m_cmdColour[1]->raise();
}

// ---- Progress ------------------------------------------------------------------------------

void SnapshotStatusBar::ShowProgress(bool Show)
{
    PlaceProgress(Show);
    // Lets the bar appear during a long job, but also runs any other waiting event, so the caller
    // can be re-entered.
    QCoreApplication::processEvents();
}

void SnapshotStatusBar::PlaceProgress(bool Show)
{
    if (Show) {
        // Until the first showing there is no progress bar, and barProgress() returns null.
        if (!m_barProgress) {
            m_barProgress = new QProgressBar(m_host);
            m_barProgress->setObjectName(QStringLiteral("barProgress"));
            m_barProgress->setRange(0, 100);
            m_barProgress->setTextVisible(false);
        }
        // The progress bar is a child of the host, so the panel's left edge is mapped to host
        // coordinates. The position is taken at each showing; Layout does not move it.
        const int left = m_panel[0]->mapTo(m_host, QPoint(0, 0)).x();
        m_barProgress->setGeometry(left, m_host->height() - 16, m_panel[0]->width(), 16);
        m_barProgress->setValue(0);
        m_barProgress->raise();
        m_barProgress->show();
    } else if (m_barProgress) {
        m_barProgress->hide();
    }
}

void SnapshotStatusBar::SetProgress(int value)
{
    // Before the first showing the value is dropped, though events still run. Values are held to
    // 0..100, so 120 shows as 100.
    if (m_barProgress)
        m_barProgress->setValue(qBound(0, value, 100));
    QCoreApplication::processEvents();
}

// ---- The mouse -----------------------------------------------------------------------------

void SnapshotStatusBar::sbrSnapshot_MouseDown(QMouseEvent *event)
{
    // Kept for the release, because sbrSnapshot_PanelClick is given only a panel number.
    m_statusButton = ButtonNumber(event->button());
}

void SnapshotStatusBar::sbrSnapshot_PanelClick(int panel)
{
    // Panels count from 1 here, so 3 is m_panel[2], the zoom. The callback gets a zoom index, not
    // the factor the panel shows.
    if (panel == 3 && zoomClicked)
        zoomClicked(ZoomAfterPanelClick(m_doc.GetZoom(), m_statusButton));
}

bool SnapshotStatusBar::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Qt sends a double click in place of the second press, so it counts as one; otherwise that
    // click would use the button of an earlier press.
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick,
               move = type == QEvent::MouseMove,
               release = type == QEvent::MouseButtonRelease;
    auto *mouse = (press || move || release) ? static_cast<QMouseEvent *>(event) : nullptr;
    if (mouse && std::find(std::begin(m_panel), std::end(m_panel), watched) != std::end(m_panel)) {
        // A panel passes its mouse events to the bar, in the bar's coordinates.
        auto *panel = static_cast<QWidget *>(watched);
        // A click 5 pixels into a panel that starts at 300 reaches the bar as 305, which PanelAt
        // can match against the panel widths.
        QMouseEvent onBar(type, panel->mapTo(m_sbrSnapshot, mouse->position()), mouse->scenePosition(),
                          mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers());
        // The nested call has the bar as its target, so it takes the branch below and goes no
        // deeper. Returning true keeps the mouse event from the label; other events, such as those
        // for tool tips, still reach it.
        eventFilter(m_sbrSnapshot, &onBar);
        return true;
    } else if (watched == m_sbrSnapshot && mouse) {
        // The panel is the one under the pointer at release, not at the press. Moves do nothing
        // here.
        if (press)
            sbrSnapshot_MouseDown(mouse);
        else if (release)
            sbrSnapshot_PanelClick(PanelAt(PanelWidths(m_sbrSnapshot->width()), int(mouse->position().x())));
    }
    return QObject::eventFilter(watched, event);
}
