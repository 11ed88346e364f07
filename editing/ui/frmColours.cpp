// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/ui/frmColours.h"

#include "editing/AttributeColour.h"
#include "help/ui/HelpFilter.h"
#include "app/Program.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
// Runs a modal picker that turns clicks on colour patches into one attribute value. Prepare loads
// the starting attribute into m_choice, presses on the patches arrive through eventFilter, and the
// Bright box switches the patches between two halves of the palette. The preview takes its colours
// from the patches' own widget palettes, so the patches must be painted before it. The result
// stays -1 until Select stores an attribute, which GetColour returns once the modal loop ends.
constexpr int PatchSize = 40;
constexpr int PatchGap = 8;
// Two patches and the gap between them, 40 * 2 + 8 = 88 pixels, so the preview is as tall as both
// rows.
constexpr int PreviewSize = PatchSize * 2 + PatchGap;

void paintPatch(QLabel *label, const QColor &background, const QColor &text = QColor())
{
    QPalette p = label->palette();
    p.setColor(QPalette::Window, background);
    // An invalid colour, the default, leaves the label's text colour as it was.
    if (text.isValid())
        p.setColor(QPalette::WindowText, text);
    label->setPalette(p);
}
} // namespace

frmColours::frmColours(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmColours"));
    setWindowTitle(QStringLiteral("Colours"));
    SetHelpId(this, HelpId::None);

    m_tab = new QTabWidget(this);
    m_tab->setObjectName(QStringLiteral("tabColour"));
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabColourPage"));
    m_tab->addTab(page, QStringLiteral("Colour"));

    for (int n = 0; n < 8; ++n) {
        auto *patch = new QLabel(page);
        patch->setObjectName(QStringLiteral("lblColour%1").arg(n));
        patch->setAutoFillBackground(true);
        patch->setFrameShape(QFrame::Box);
        // Two rows of four: patch 5 is in column 1 of row 1, so both x and y are 8 + 1 * 48 = 56.
        patch->setGeometry(PatchGap + (n % 4) * (PatchSize + PatchGap), PatchGap + (n / 4) * (PatchSize + PatchGap),
                           PatchSize, PatchSize);
        m_lblColour[n] = patch;
    }
    auto *preview = new QLabel(QStringLiteral("S"), page);
    preview->setObjectName(QStringLiteral("lblColour8"));
    preview->setAutoFillBackground(true);
    preview->setFrameShape(QFrame::Box);
    preview->setAlignment(Qt::AlignCenter);
    QFont big = preview->font();
    big.setPixelSize(PreviewSize * 3 / 4);
    big.setBold(true);
    preview->setFont(big);
    preview->setGeometry(PatchGap + 4 * (PatchSize + PatchGap) + PatchGap, PatchGap, PreviewSize, PreviewSize);
    m_lblColour[8] = preview;
    // A press on a patch chooses its colour as ink or paper.
    for (int n = 0; n < 9; ++n) {
        SetHelpId(m_lblColour[n], n < 8 ? HelpId::ColourPatch : HelpId::ColourPreview);
        // A QLabel has no clicked signal, so the dialog watches the presses itself.
        m_lblColour[n]->installEventFilter(this);
    }

    m_chkBright = new QCheckBox(QStringLiteral("Bright"), page);
    m_chkBright->setObjectName(QStringLiteral("chkBright"));
    m_chkBright->move(PatchGap, PatchGap + 2 * (PatchSize + PatchGap));
    SetHelpId(m_chkBright, HelpId::ColourBright, HelpOn::MoveAndFocus);
    // clicked comes from the user only, so the setChecked in Prepare does not run this handler.
    connect(m_chkBright, &QCheckBox::clicked, this, [this] { chkBright_Click(); });

    // QRect::right() is the last pixel inside, hence the + 1: the preview covers x 208 to 295, and
    // the page is 295 + 8 + 1 = 304 wide.
    const int pageWidth = preview->geometry().right() + PatchGap + 1;
    const int pageHeight = m_chkBright->geometry().bottom() + PatchGap + 1;
    page->setMinimumSize(pageWidth, pageHeight);

    const char *captions[2] = {"&Select", "&Cancel"};
    const char *tags[2] = {"SELECT", "CANCEL"};
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (int i = 0; i < 2; ++i) {
        m_cmdColour[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        m_cmdColour[i]->setObjectName(QStringLiteral("cmdColour%1").arg(i));
        m_cmdColour[i]->setProperty("Tag", QString::fromLatin1(tags[i]));
        // Without this, a focused Cancel would take over as the default button, and Enter would
        // press it instead of Select.
        m_cmdColour[i]->setAutoDefault(false);
        SetHelpId(m_cmdColour[i], i == 0 ? HelpId::ColourSelect : HelpId::ColourCancel, HelpOn::MoveAndFocus);
        connect(m_cmdColour[i], &QPushButton::clicked, this, [this, i] { cmdColour_Click(i); });
        buttons->addWidget(m_cmdColour[i]);
    }
    m_cmdColour[0]->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tab);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Prepare(-1);
}

int16_t frmColours::GetColour(int16_t iColour, QWidget *parent)
{
    frmColours dialog(parent);
    dialog.Prepare(iColour);
    dialog.exec();
    return dialog.ChosenAttribute();
}

void frmColours::Prepare(int16_t iColour)
{
    m_choice = ColourChoice::FromAttribute(iColour);
    m_chkBright->setChecked(m_choice.Bright);
    // Escape and the window's close button never reach cmdColour_Click, so the result must already
    // be -1 here.
    m_chosenAttribute = -1;
    ShowPaletteColours(m_choice.Bright ? 1 : 0);
    ShowPreview();
}

void frmColours::ShowPaletteColours(int bright)
{
    for (int n = 0; n < 8; ++n)
        paintPatch(m_lblColour[n], PaletteColour(g_Config.Palette[size_t(n + (bright ? 8 : 0))]));
}

void frmColours::ShowPreview()
{
    // A patch shows its colour as its background, so the ink too is read from the Window role and
    // becomes the text colour of the preview.
    const QPalette &ink = m_lblColour[m_choice.ChosenInk]->palette();
    const QPalette &paper = m_lblColour[m_choice.ChosenPaper]->palette();
    paintPatch(m_lblColour[8], paper.color(QPalette::Window), ink.color(QPalette::Window));
}

void frmColours::Form_Activate()
{
    ShowPreview();
}

void frmColours::lblColour_MouseDown(int index, int button)
{
    // The preview is label 8 and shares the event filter, but it stands for no colour to choose.
    if (index < 0 || index > 7)
        return;
    // The values are Qt's button bits, 1 for left and 2 for right. With both held the mask is 3,
    // which matches neither, so nothing changes.
    if (button == 1)
        m_choice.ChosenInk = int16_t(index);
    else if (button == 2)
        m_choice.ChosenPaper = int16_t(index);
    else
        return;
    ShowPreview();
}

void frmColours::chkBright_Click()
{
    m_choice.Bright = m_chkBright->isChecked();
    ShowPaletteColours(m_choice.Bright ? 1 : 0);
    ShowPreview();
}

void frmColours::cmdColour_Click(int index)
{
    const QString tag = m_cmdColour[index]->property("Tag").toString();
    if (tag == QLatin1String("SELECT")) {
        m_choice.Bright = m_chkBright->isChecked();
        m_chosenAttribute = m_choice.Attribute();
        accept();
    } else if (tag == QLatin1String("CANCEL")) {
        m_chosenAttribute = -1;
        reject();
    }
}

bool frmColours::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt reports the second press of a quick pair as a double click; without this case that press
    // would choose nothing.
    case QEvent::MouseButtonDblClick:
        for (int n = 0; n < 9; ++n) {
            if (watched == m_lblColour[n]) {
                const auto *e = static_cast<QMouseEvent *>(event);
                lblColour_MouseDown(n, int(e->buttons() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)));
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmColours::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}
