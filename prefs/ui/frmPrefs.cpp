// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/ui/frmPrefs.h"

#include "app/ConfigRecord.h"
#include "app/NumberReading.h"
#include "app/Prompter.h"
#include "app/Program.h"
#include "editing/ui/frmColours.h"
#include "help/ui/HelpFilter.h"
#include "app/ui/DocumentWindow.h"
#include "app/ui/FrameServices.h"
#include "prefs/PrefsRules.h"
#include "prefs/SpreadPalette.h"
#include "renderer/vyrLayout.h"

#include <QCheckBox>
#include <QCursor>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

// Dynamic property that carries a control's meaning. cmdPrefs_Click reads a command word from the
// push buttons, ScreenToConfig a scroll step from the radio buttons.
const char *const TagProperty = "Tag";

// Converts position and size separately, so controls with the same size in twips get the same size
// in pixels wherever they stand.
QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

// The tab headers stand 30 to 795, 795 to 1575, 1575 to 2565 and 2565 to 3240 twips from the
// control's left, 270 twips high.
constexpr int TabEdges[5] = {30, 795, 1575, 2565, 3240};

// Tabs this narrow need the caption padding of the old tab control, not today's wide one.
class NarrowTabStyle : public QProxyStyle {
public:
    // Replaces only the horizontal padding of a tab; other metrics still come from the style
    // underneath.
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return 4;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Gives the four tabs fixed widths taken from TabEdges, whatever their captions would need.
class PrefsTabBar : public QTabBar {
public:
    explicit PrefsTabBar(QWidget *parent) : QTabBar(parent)
    {
        // setStyle does not take ownership of the style, so the bar is made its parent and deletes
        // it.
        auto *style = new NarrowTabStyle;
        style->setParent(this);
        setStyle(style);
    }

protected:
    QSize tabSizeHint(int index) const override
    {
        // Five edges bound four tabs, so index + 1 stays inside TabEdges only for 0 to 3.
        if (index < 0 || index > 3)
            return QTabBar::tabSizeHint(index);
        // Subtracting converted edges, instead of converting each width, keeps rounding from
        // adding up: the four widths together are exactly Px(3240) - Px(30).
        return QSize(Px(TabEdges[index + 1]) - Px(TabEdges[index]), Px(270));
    }
};

// Exists because setTabBar is protected in QTabWidget. The bar must also be in place before the
// first page is added, which the constructor ensures.
class PrefsTabWidget : public QTabWidget {
public:
    explicit PrefsTabWidget(QWidget *parent) : QTabWidget(parent)
    {
        setTabBar(new PrefsTabBar(this));
    }
};

// The marker framing the selected patch: an outline that inverts what lies under it,
// so it shows on every colour.
class MarkerShape : public QWidget {
public:
    explicit MarkerShape(QWidget *parent) : QWidget(parent)
    {
        // The marker lies on top of the selected patch; without this it would take the mouse
        // clicks that eventFilter expects on the patch.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Keeps Qt from filling the widget first, so the pixels to be inverted are still those of
        // the patch and the frame.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // This mode inverts the pixels already there and ignores the source colour; the black
        // brush merely says which pixels are covered.
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // two pixels wide: one outside the patch, one over its edge
        const QRect r = rect();
        // The four bars must not overlap, because a pixel inverted twice gets its old colour back.
        // The side bars therefore start 2 pixels down and are 4 shorter. QRect::bottom() is the
        // last row inside, so bottom() - 1 begins the final two.
        painter.drawRect(QRect(r.left(), r.top(), r.width(), 2));
        painter.drawRect(QRect(r.left(), r.bottom() - 1, r.width(), 2));
        painter.drawRect(QRect(r.left(), r.top() + 2, 2, r.height() - 4));
        painter.drawRect(QRect(r.right() - 1, r.top() + 2, 2, r.height() - 4));
    }
};

// Where patch index sits inside the palette frame, in twips: two blocks of two rows of four.
QPoint PatchTwips(int index)
{
    // The low two bits give the column, bit 2 the row and bit 3 the block. Index 13 is column 1,
    // row 1, block 1, so it stands at x = 255 + 1200 + 240 = 1695 and y = 1680 + 240 = 1920.
    const int column = index & 3;
    const int row = (index >> 2) & 1;
    const int block = index >> 3;
    return QPoint(255 + 1200 * block + 240 * column, 1680 + 240 * row);
}

// Changes only what is seen, through the label's Window colour, which shows because
// buildPaletteTab turns on autoFillBackground. The value to be saved is in m_patches, and callers
// keep the two in step.
void PaintPatch(QLabel *patch, uint32_t colour)
{
    QPalette pal = patch->palette();
    pal.setColor(QPalette::Window, QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)));
    patch->setPalette(pal);
}

// Returns null when no button is checked, which happens when the configuration holds a step that
// has no button; callers have to test for it.
QRadioButton *CheckedOf(QRadioButton *const *buttons, int count)
{
    for (int i = 0; i < count; ++i) {
        if (buttons[i]->isChecked())
            return buttons[i];
    }
    return nullptr;
}

} // namespace

// Builds the controls, then connects the buttons, installs the event filters and finally loads the
// configuration. The later steps use pointers that the earlier ones set.
frmPrefs::frmPrefs(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrefs"));
    setWindowTitle(QStringLiteral("VYR Preferences"));
    // The layout is given in twips for the classic 8-point dialog font.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    setFixedSize(Px(3975), Px(4455));

    // Must run before the connections below, because it creates buttons 2 and 4 as well as the
    // boxes and patches that get the event filter.
    buildTabs();

    const char *captions[2] = {"&Okay", "&Cancel"};
    const char *tags[2] = {"OKAY", "CANCEL"};
    const char *tips[2] = {"Save preferences and quit", "Cancel without saving changes"};
    const int lefts[2] = {2880, 1800};
    // Cancel is created first because Qt's tab order follows creation: focus then goes from left
    // (1800 twips) to right (2880).
    for (int i : {1, 0}) {
        auto *button = new QPushButton(QString::fromLatin1(captions[i]), this);
        button->setObjectName(QStringLiteral("cmdPrefs%1").arg(i));
        button->setProperty(TagProperty, QString::fromLatin1(tags[i]));
        button->setToolTip(QString::fromLatin1(tips[i]));
        button->setGeometry(TwipsRect(lefts[i], 3960, 975, 375));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text
        // box would then press one. The two buttons on the tabs are set the same way.
        button->setAutoDefault(false);
        SetHelpId(button, i == 0 ? HelpId::DialogOkay : HelpId::DialogCancel, HelpOn::MoveAndFocus);
        m_cmdPrefs[i] = button;
    }
    // Number 3 is left out because no button is created for it.
    for (int i : {0, 1, 2, 4})
        connect(m_cmdPrefs[i], &QPushButton::clicked, this, [this, i] { cmdPrefs_Click(i); });

    SetHelpId(this, HelpId::None);
    // The boxes filter their keys and focus, the patches their clicks.
    for (QWidget *w : m_txtDefault)
        w->installEventFilter(this);
    for (QWidget *w : m_lblPalette)
        w->installEventFilter(this);

    // Centres within the available area, which leaves out panels and task bars. Without a primary
    // screen the position is left to the window system.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
    }
    // Comes last because it sets the controls and runs optMode_Click and lblPalette_Click, which
    // need the boxes, the sliders and the marker to exist.
    ConfigToScreen();
}

// ---- Building ------------------------------------------------------------------

QWidget *frmPrefs::addPage(int index, const QString &caption, HelpId help, const QString &icon, const QString &header)
{
    // Made without a parent; addTab below hands it to the tab widget, which then owns it and the
    // controls placed on it.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabPage%1").arg(index));
    m_imgTab[index] = new QLabel(page);
    m_imgTab[index]->setObjectName(QStringLiteral("imgTab%1").arg(index));
    m_imgTab[index]->setPixmap(QPixmap(icon));
    m_imgTab[index]->setGeometry(TwipsRect(60, 120, 480, 480));
    m_lblHeader[index] = new QLabel(header, page);
    m_lblHeader[index]->setObjectName(QStringLiteral("lblHeader%1").arg(index));
    m_lblHeader[index]->setWordWrap(true);
    m_lblHeader[index]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Three lines of the frame's font need more than the 600 twips of the design: the header
    // takes the room down to the tab's frames (at 840), so its last line is not cut.
    m_lblHeader[index]->setGeometry(TwipsRect(660, 90, 2955, 720));
    // addTab appends, so the index given to SetTabHelpId and used in the object names matches the
    // tab's position only while pages are added in the order 0 to 3.
    m_tab->addTab(page, caption);
    SetTabHelpId(m_tab->tabBar(), index, help);
    return page;
}

void frmPrefs::buildTabs()
{
    m_tab = new PrefsTabWidget(this);
    m_tab->setObjectName(QStringLiteral("SSTab1"));
    m_tab->setGeometry(TwipsRect(120, 120, 3735, 3735));
    // Without scroll buttons and without expanding, the tabs keep the widths that
    // PrefsTabBar::tabSizeHint gives them.
    m_tab->setUsesScrollButtons(false);
    m_tab->tabBar()->setExpanding(false);
    // tabSizeHint can set widths but not where the first tab starts; the style sheet supplies that
    // offset.
    m_tab->setStyleSheet(QStringLiteral("QTabWidget::tab-bar { left: %1px; }").arg(Px(TabEdges[0])));

    buildGeneralTab(addPage(0, QStringLiteral("General"), HelpId::PrefsGeneralTab, QStringLiteral(":/prefs/general.xpm"),
                            QStringLiteral("Alter general application settings to make VYR more to your liking.")));
    buildDefaultsTab(addPage(1, QStringLiteral("Defaults"), HelpId::PrefsDefaultsTab, QStringLiteral(":/prefs/defaults.xpm"),
                             QStringLiteral("Specify the default properties for a newly opened snapshot")));
    buildNavigationTab(addPage(2, QStringLiteral("Navigation"), HelpId::PrefsNavigationTab, QStringLiteral(":/prefs/navigation.xpm"),
                               QStringLiteral("Fine tune the snapshot navigation values to your liking")));
    buildPaletteTab(addPage(3, QStringLiteral("Palette"), HelpId::PrefsPaletteTab, QStringLiteral(":/prefs/palette.xpm"),
                            QStringLiteral("Alter the standard Spectrum palette to view images any colour you like.")));
    // Connected only after the pages are filled. Adding the first page already makes it current,
    // and SSTab1_Click(0) would then use m_chkGeneral[0] before buildGeneralTab has created it.
    connect(m_tab, &QTabWidget::currentChanged, this, &frmPrefs::SSTab1_Click);
}

void frmPrefs::buildGeneralTab(QWidget *page)
{
    auto *frame = new QGroupBox(QStringLiteral("Settings"), page);
    frame->setObjectName(QStringLiteral("fraGeneral"));
    frame->setGeometry(TwipsRect(60, 840, 3555, 1200));
    // The order matters: ConfigToScreen and ScreenToConfig tie check 0 to PromptToSave and check 1
    // to AutoloadFiles.
    const char *captions[2] = {"Prompt to save changes", "Autoload last used files"};
    const char *tips[2] = {"Tick to enable a warning before changes are lost",
                           "Tick to make VYR remember which files are in use"};
    const HelpId help[2] = {HelpId::PrefsPromptToSave, HelpId::PrefsAutoload};
    for (int i = 0; i < 2; ++i) {
        auto *check = new QCheckBox(QString::fromLatin1(captions[i]), frame);
        check->setObjectName(QStringLiteral("chkGeneral%1").arg(i));
        check->setToolTip(QString::fromLatin1(tips[i]));
        check->setGeometry(TwipsRect(240, 360 + 360 * i, 3000, 255));
        SetHelpId(check, help[i], HelpOn::MoveAndFocus);
        m_chkGeneral[i] = check;
    }
}

void frmPrefs::buildDefaultsTab(QWidget *page)
{
    auto *frame = new QGroupBox(QStringLiteral("Settings"), page);
    frame->setObjectName(QStringLiteral("fraDefaults"));
    frame->setGeometry(TwipsRect(60, 840, 3555, 2340));
    // Rows follow the order of DefaultTexts. The same index is used by the rules, by the transfer
    // to and from the configuration and by optMode_Click, so a row cannot be moved here alone.
    const char *labels[5] = {"Offset", "Width", "Lines", "Columns", "Attribute"};
    const char *tips[5] = {"Default file offset", "", "Default lines in pixels", "Default columns",
                           "Default attribute setting"};
    // Enough digits for the top of each range: 99999, 256, 192, 16 and 127. A length is no range
    // check, since 999 still fits the width box, so DefaultsFault has to test the value.
    const int lengths[5] = {5, 3, 3, 2, 3};
    const HelpId help[5] = {HelpId::PrefsDefaultOffset, HelpId::PrefsDefaultWidth, HelpId::PrefsDefaultLines,
                            HelpId::PrefsDefaultColumns, HelpId::PrefsDefaultAttribute};
    for (int i = 0; i < 5; ++i) {
        const int top = 360 + 360 * i;
        auto *label = new QLabel(QString::fromLatin1(labels[i]), frame);
        label->setObjectName(QStringLiteral("lblDefault%1").arg(i));
        label->setGeometry(TwipsRect(120, top, 825, 285));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

        auto *box = new QLineEdit(frame);
        box->setObjectName(QStringLiteral("txtDefault%1").arg(i));
        box->setMaxLength(lengths[i]);
        box->setToolTip(QString::fromLatin1(tips[i]));
        box->setGeometry(TwipsRect(960, top, i == 0 ? 735 : 495, 285));
        SetHelpId(box, help[i], HelpOn::MoveAndFocus);
        m_txtDefault[i] = box;
    }

    auto *attribute = new QPushButton(frame);
    attribute->setObjectName(QStringLiteral("cmdPrefs4"));
    attribute->setProperty(TagProperty, QStringLiteral("ATTRIBUTE"));
    attribute->setToolTip(QStringLiteral("Click here to show attribute selection"));
    attribute->setIcon(QIcon(QStringLiteral(":/prefs/attribute.xpm")));
    attribute->setIconSize(QSize(16, 14));
    // Stands in the row of the attribute box, 360 + 360 * 4 = 1800 twips down, just right of that
    // box, which ends at 960 + 495 = 1455.
    attribute->setGeometry(TwipsRect(1520, 1800, 420, 285));
    attribute->setAutoDefault(false);
    SetHelpId(attribute, HelpId::PrefsChooseAttribute, HelpOn::MoveAndFocus);
    // Stored under its number so that the constructor connects it together with the other buttons.
    m_cmdPrefs[4] = attribute;

    // Seven modes fit the frame only when the list stands closer than the other rows.
    const HelpId modeHelp[] = {HelpId::PrefsGraphicsMode,  HelpId::PrefsScreenMode,    HelpId::PrefsTextMode,
                               HelpId::PrefsLineMasksMode, HelpId::PrefsByteMasksMode, HelpId::PrefsColumnsMode,
                               HelpId::PrefsZigzagMode};
    // Stops the build when a mode is added without a help id; otherwise the loop below would read
    // past the end of modeHelp.
    static_assert(std::size(modeHelp) == vyr::ModeCount, "every mode's button has its prompt");
    for (int i = 0; i < vyr::ModeCount; ++i) {
        const vyr::ModeDescription &mode = vyr::AllModes::Descriptions[i];
        auto *option = new QRadioButton(QString::fromLatin1(mode.listCaption), frame);
        option->setObjectName(QStringLiteral("optMode%1").arg(i));
        option->setProperty(TagProperty, QString::number(i));
        option->setToolTip(QString::fromLatin1(mode.listTip));
        // The seventh button ends at 300 + 285 * 6 + 285 = 2295 twips, inside the frame's 2340.
        // With the 360 spacing of the other rows it would end at 2745.
        option->setGeometry(TwipsRect(2160, 300 + 285 * i, 1335, 285));
        SetHelpId(option, modeHelp[i], HelpOn::MoveAndFocus);
        // toggled comes both from the button going off and from the one going on. Only the latter
        // applies its mode; otherwise the rule of the mode being left could be applied as well.
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optMode_Click(i);
        });
        m_optMode[i] = option;
    }
}

void frmPrefs::buildNavigationTab(QWidget *page)
{
    // Describes one frame with four radio buttons. The last field points to the member array that
    // receives the buttons, so a single loop can build both frames.
    struct Group {
        const char *title;
        const char *name;
        int left;
        const char *captions[4];
        const char *tips[4];
        HelpId help[4];
        const char *buttonName;
        QRadioButton **buttons;
    };
    const Group groups[2] = {
        {"Small change", "fraSmall", 60, {"1 line", "2 lines", "4 lines", "8 lines"},
         {"Scroll 1 line at a time", "Scroll 2 lines at a time", "Scroll 4 lines at a time",
          "Scroll 8 lines at a time"},
         {HelpId::PrefsSmallOneLine, HelpId::PrefsSmallTwoLines, HelpId::PrefsSmallFourLines,
          HelpId::PrefsSmallEightLines},
         "optSmall", m_optSmall},
        {"Large change", "fraLarge", 1875, {"1 page", "1/2 page", "1/4 page", "1/8 page"},
         {"Scroll 1 whole page", "Scroll half a page", "Scroll a quarter of a page",
          "Scroll an eigth of a page"},
         {HelpId::PrefsLargeWholePage, HelpId::PrefsLargeHalfPage, HelpId::PrefsLargeQuarterPage,
          HelpId::PrefsLargeEighthPage},
         "optLarge", m_optLarge},
    };
    for (const Group &g : groups) {
        // Radio buttons exclude one another among children of the same parent. A frame for each
        // group lets one small and one large step be checked at the same time.
        auto *frame = new QGroupBox(QString::fromLatin1(g.title), page);
        frame->setObjectName(QString::fromLatin1(g.name));
        frame->setGeometry(TwipsRect(g.left, 840, 1740, 1860));
        for (int i = 0; i < 4; ++i) {
            auto *option = new QRadioButton(QString::fromLatin1(g.captions[i]), frame);
            option->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(g.buttonName)).arg(i));
            // The tag is the number stored in the configuration: 1, 2, 4 or 8. For small changes
            // it counts lines; for large ones it divides the page, so the button "1/4 page"
            // carries 4.
            option->setProperty(TagProperty, QString::number(1 << i));
            option->setToolTip(QString::fromLatin1(g.tips[i]));
            option->setGeometry(TwipsRect(240, 390 + 360 * i, 1290, 255));
            SetHelpId(option, g.help[i], HelpOn::MoveAndFocus);
            g.buttons[i] = option;
        }
    }
}

void frmPrefs::buildPaletteTab(QWidget *page)
{
    auto *frame = new QGroupBox(QStringLiteral("Settings"), page);
    frame->setObjectName(QStringLiteral("fraPalette"));
    frame->setGeometry(TwipsRect(60, 840, 3555, 2400));

    const QColor textColours[3] = {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255)};
    const HelpId sliderHelp[3] = {HelpId::PrefsRed, HelpId::PrefsGreen, HelpId::PrefsBlue};
    for (int i = 0; i < 3; ++i) {
        const int top = 420 + 330 * i;
        auto *slider = new QScrollBar(Qt::Horizontal, frame);
        slider->setObjectName(QStringLiteral("scrCol%1").arg(i));
        // The range of one colour component, so the three values can go to ColourOf without being
        // clamped.
        slider->setRange(0, 255);
        slider->setSingleStep(1);
        slider->setPageStep(16);
        // A scroll bar takes no focus by default. This lets Tab and clicks reach it, so the arrow
        // keys work and the help prompt below can appear.
        slider->setFocusPolicy(Qt::StrongFocus);
        slider->setGeometry(TwipsRect(255, top, 2160, 255));
        // The sliders speak only when they get the focus.
        SetHelpId(slider, sliderHelp[i], HelpOn::Focus);
        // Change and Scroll (the thumb dragged) do the same, and valueChanged covers both.
        connect(slider, &QScrollBar::valueChanged, this, [this, i] { scrCol_Change(i); });
        m_scrCol[i] = slider;

        // The text must start as 0, like the slider. Setting a slider to the value it already has
        // sends no valueChanged, so for a first component of 0 scrCol_Change would not fill the
        // label.
        auto *value = new QLabel(QStringLiteral("0"), frame);
        value->setObjectName(QStringLiteral("lblCol%1").arg(i));
        value->setGeometry(TwipsRect(2535, top, 330, 255));
        value->setAlignment(Qt::AlignCenter);
        QPalette pal = value->palette();
        pal.setColor(QPalette::WindowText, textColours[i]);
        value->setPalette(pal);
        m_lblCol[i] = value;
    }

    auto *popup = new QPushButton(frame);
    popup->setObjectName(QStringLiteral("cmdPrefs2"));
    popup->setProperty(TagProperty, QStringLiteral("POPUP"));
    popup->setToolTip(QStringLiteral("Click here to show palette tools"));
    popup->setIcon(QIcon(QStringLiteral(":/prefs/palettetools.xpm")));
    popup->setIconSize(QSize(17, 11));
    popup->setGeometry(TwipsRect(2880, 420, 375, 255));
    popup->setAutoDefault(false);
    SetHelpId(popup, HelpId::PrefsPaletteTools, HelpOn::MoveAndFocus);
    m_cmdPrefs[2] = popup;

    const char *headings[2] = {"Normal", "Bright"};
    for (int b = 0; b < 2; ++b) {
        auto *heading = new QLabel(QString::fromLatin1(headings[b]), frame);
        heading->setObjectName(QStringLiteral("lblBlock%1").arg(b));
        heading->setGeometry(TwipsRect(255 + 1200 * b, 1440, 960, 225));
    }
    for (int i = 0; i < 16; ++i) {
        auto *patch = new QLabel(frame);
        patch->setObjectName(QStringLiteral("lblPalette%1").arg(i));
        patch->setFrameStyle(QFrame::Box | QFrame::Plain);
        patch->setLineWidth(1);
        patch->setAutoFillBackground(true);
        const QPoint at = PatchTwips(i);
        patch->setGeometry(TwipsRect(at.x(), at.y(), 240, 240));
        SetHelpId(patch, HelpId::PrefsPalette);
        m_lblPalette[i] = patch;
    }
    // A child of the same frame as the patches, so the positions from PatchTwips hold for both.
    // Created after them and raised, it is drawn above them.
    m_shpMarker = new MarkerShape(frame);
    m_shpMarker->setObjectName(QStringLiteral("shpMarker"));
    m_shpMarker->raise();

    // Built once and owned by the dialog; cmdPrefs_Click pops it up. The position of an item in
    // the list below is the case number in menu_palette_Click.
    m_menuPalette = new QMenu(QStringLiteral("palette"), this);
    m_menuPalette->setObjectName(QStringLiteral("menu_palettetop"));
    const char *items[5] = {"Set to &default", "Copy &normal to bright", "Copy &bright to normal",
                            "S&pread normal", "Sp&read bright"};
    for (int i = 0; i < 5; ++i) {
        m_menuItems[i] = m_menuPalette->addAction(QString::fromLatin1(items[i]));
        m_menuItems[i]->setObjectName(QStringLiteral("menu_palette%1").arg(i));
        connect(m_menuItems[i], &QAction::triggered, this, [this, i] { menu_palette_Click(i); });
    }
}

// ---- Transfer to and from the configuration ---------------------------------------

void frmPrefs::ConfigToScreen()
{
    m_chkGeneral[0]->setChecked(g_Config.PromptToSave != 0);
    m_chkGeneral[1]->setChecked(g_Config.AutoloadFiles != 0);
    const int32_t values[5] = {g_Config.DefaultOffset, g_Config.DefaultWidth, g_Config.DefaultLines,
                               g_Config.DefaultColumns, g_Config.DefaultAttribute};
    for (int i = 0; i < 5; ++i)
        m_txtDefault[i]->setText(QString::number(values[i]));
    // Has to follow the loop that fills the boxes, whose setText would otherwise overwrite the
    // values a mode forces. A stored mode outside the list checks no button, and ScreenToConfig
    // then leaves that mode as it was.
    if (g_Config.DefaultMode >= 0 && g_Config.DefaultMode < vyr::ModeCount) {
        m_optMode[g_Config.DefaultMode]->setChecked(true);
        // setChecked reaches this handler through toggled only if the button was off before. The
        // direct call covers a button that was already on; running it twice gives the same result.
        optMode_Click(g_Config.DefaultMode);
    }
    // A stored step other than 1, 2, 4 or 8 matches no button, so that group stays without a
    // choice.
    for (int i = 0; i < 4; ++i) {
        if (g_Config.SmallChange == (1 << i))
            m_optSmall[i]->setChecked(true);
        if (g_Config.LargeChange == (1 << i))
            m_optLarge[i]->setChecked(true);
    }
    // Must be set before PaletteToScreen, which ends by selecting this entry.
    m_selectedEntry = 0;
    PaletteToScreen();
}

// Expects ValidatePrefs to have passed: ReadDefaults silently clamps what is out of range, so
// unchecked text would be stored as a different number without a message. Fields whose group has
// no checked button keep their old value.
void frmPrefs::ScreenToConfig()
{
    g_Config.PromptToSave = m_chkGeneral[0]->isChecked() ? 1 : 0;
    g_Config.AutoloadFiles = m_chkGeneral[1]->isChecked() ? 1 : 0;
    DefaultTexts texts;
    for (int i = 0; i < 5; ++i)
        texts[i] = m_txtDefault[i]->text();
    const DefaultValues v = ReadDefaults(texts);
    g_Config.DefaultOffset = v.offset;
    g_Config.DefaultWidth = v.width;
    g_Config.DefaultLines = v.lines;
    g_Config.DefaultColumns = v.columns;
    g_Config.DefaultAttribute = v.attribute;
    // With no mode button checked the loop assigns nothing, and the stored mode survives.
    for (int i = 0; i < vyr::ModeCount; ++i) {
        if (m_optMode[i]->isChecked())
            g_Config.DefaultMode = int16_t(i);
    }
    // The step comes from the button's tag, not from its position: the third button stores 4, not
    // 2.
    if (QRadioButton *small = CheckedOf(m_optSmall, 4))
        g_Config.SmallChange = int16_t(small->property(TagProperty).toString().toInt());
    if (QRadioButton *large = CheckedOf(m_optLarge, 4))
        g_Config.LargeChange = int16_t(large->property(TagProperty).toString().toInt());
    ScreenToPalette();
}

// Reports the first fault only, so the user meets several faults one at a time. Disabled boxes are
// read too, which means that values forced by a mode pass the same checks as typed ones.
bool frmPrefs::ValidatePrefs()
{
    DefaultTexts texts;
    for (int i = 0; i < 5; ++i)
        texts[i] = m_txtDefault[i]->text();
    const QString fault = DefaultsFault(texts);
    if (fault.isEmpty())
        return true;
    MsgBox(fault, QStringLiteral("Preferences"), Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
    return false;
}

void frmPrefs::PaletteToScreen()
{
    // The mask drops the top byte, leaving the three colour components that ColourOf also
    // produces.
    for (int i = 0; i < 16; ++i)
        SetPatchColour(i, g_Config.Palette[size_t(i)] & 0xFFFFFF);
    // Selecting the entry again loads the sliders from the new colours. Otherwise they would keep
    // the old ones, and the next slider movement would write those into the patch.
    lblPalette_Click(m_selectedEntry);
}

// Until this runs, palette edits exist only in m_patches, which is why Cancel can drop them
// without restoring anything.
void frmPrefs::ScreenToPalette()
{
    for (int i = 0; i < 16; ++i)
        g_Config.Palette[size_t(i)] = m_patches[size_t(i)];
}

// Changes the stored value and the painted patch together. It leaves the sliders alone, so code
// that replaces the selected entry from elsewhere calls lblPalette_Click afterwards.
void frmPrefs::SetPatchColour(int index, uint32_t colour)
{
    m_patches[size_t(index)] = colour;
    PaintPatch(m_lblPalette[index], colour);
}

// The leading :: in the call below names the free function; a plain SpreadPalette would find this
// method instead. The free function changes numbers only, so the patches of the range are
// repainted here.
void frmPrefs::SpreadPalette(int first, int last)
{
    ::SpreadPalette(m_patches, first, last);
    for (int i = first; i <= last; ++i)
        PaintPatch(m_lblPalette[i], m_patches[size_t(i)]);
}

// ---- Events -------------------------------------------------------------------

void frmPrefs::cmdPrefs_Click(int index)
{
    // The tag decides what a button does; the index serves only to find the button.
    const QString tag = m_cmdPrefs[index]->property(TagProperty).toString();
    if (tag == QLatin1String("OKAY")) {
        // On a fault the dialog stays open with the typed texts, and g_Config has not been
        // touched.
        if (!ValidatePrefs())
            return;
        ScreenToConfig();
        accept();
    } else if (tag == QLatin1String("CANCEL")) {
        // Nothing has to be undone, because the handlers work on the controls and m_patches and
        // leave g_Config alone.
        reject();
    } else if (tag == QLatin1String("POPUP")) {
        // Returns once the menu has closed. A chosen item acts through its own connection to
        // menu_palette_Click, so the return value is not needed.
        m_menuPalette->exec(QCursor::pos());
    } else if (tag == QLatin1String("ATTRIBUTE")) {
        // The current attribute is passed on only if it fits 0 to 255: 56 goes through as 56,
        // while 300 becomes -1.
        const int64_t current = RoundHalfEven(ReadNumber(m_txtDefault[4]->text()));
        const int16_t chosen = frmColours::GetColour(current >= 0 && current <= 255 ? int16_t(current) : int16_t(-1), this);
        // A negative result leaves the box as it is. A chosen value is still checked against 1 to
        // 127 when Okay is pressed.
        if (chosen >= 0)
            m_txtDefault[4]->setText(QString::number(chosen));
    }
}

// Applies a mode's rule to the boxes. It runs when the user picks a mode and when ConfigToScreen
// loads the stored one.
void frmPrefs::optMode_Click(int index)
{
    const ModeBoxes boxes = ModeRule(index);
    const QString texts[3] = {boxes.width, boxes.lines, boxes.columns};
    const bool enabled[3] = {boxes.widthEnabled, boxes.linesEnabled, boxes.columnsEnabled};
    // The rule covers width, lines and columns, which are boxes 1 to 3, hence i + 1. Box 0, the
    // offset, and box 4, the attribute, are not affected by a mode.
    for (int i = 0; i < 3; ++i) {
        if (!texts[i].isEmpty())
            m_txtDefault[i + 1]->setText(texts[i]);
        // Set on every call, in both directions, so a box locked by one mode is opened again by
        // the next. Its forced text stays there until it is changed.
        m_txtDefault[i + 1]->setEnabled(enabled[i]);
    }
}

// Moves the focus to a control on the page just shown. For the Defaults page this also selects the
// offset text, through the FocusIn case of eventFilter.
void frmPrefs::SSTab1_Click(int index)
{
    switch (index) {
    case 0:
        m_chkGeneral[0]->setFocus(Qt::TabFocusReason);
        break;
    case 1:
        m_txtDefault[0]->setFocus(Qt::TabFocusReason);
        break;
    case 2:
        // The checked button need not be the first. If none is checked, the focus stays where it
        // is.
        if (QRadioButton *small = CheckedOf(m_optSmall, 4))
            small->setFocus(Qt::TabFocusReason);
        break;
    case 3:
        m_scrCol[0]->setFocus(Qt::TabFocusReason);
        break;
    default:
        break;
    }
}

void frmPrefs::lblPalette_Click(int index)
{
    // Keeps the index inside the 16 entries of m_patches.
    if (index < 0 || index > 15)
        return;
    const QPoint patch = PatchTwips(index);
    // The frame begins 10 twips before the patch and is 270 wide against its 240, so it reaches 20
    // twips beyond the far side.
    m_shpMarker->setGeometry(TwipsRect(patch.x() - 10, patch.y() - 10, 270, 270));
    m_shpMarker->raise();
    m_selectedEntry = int16_t(index);
    // setValue calls scrCol_Change at once. Without the flag, setting red would store the new red
    // with the green and blue of the patch selected before, spoiling the colour of this one.
    m_updating = true;
    // Copied before the sliders move, so the three components are taken from one and the same
    // value.
    const uint32_t colour = m_patches[size_t(index)];
    m_scrCol[0]->setValue(RedOf(colour));
    m_scrCol[1]->setValue(GreenOf(colour));
    m_scrCol[2]->setValue(BlueOf(colour));
    m_updating = false;
}

void frmPrefs::scrCol_Change(int index)
{
    // Stands before the test of m_updating because the numbers must also follow when
    // lblPalette_Click moves the sliders.
    m_lblCol[index]->setText(QString::number(m_scrCol[index]->value()));
    if (m_updating)
        return;
    // The entry is one packed number, so a change of one component rebuilds it from all three
    // sliders.
    SetPatchColour(m_selectedEntry,
                   ColourOf(m_scrCol[0]->value(), m_scrCol[1]->value(), m_scrCol[2]->value()));
}

void frmPrefs::menu_palette_Click(int index)
{
    switch (index) {
    case 0: {
        // Changes the dialog's patches only; the configuration gets the standard colours when Okay
        // is pressed.
        const std::array<uint32_t, 16> standard = DefaultPalette();
        for (int i = 0; i < 16; ++i)
            SetPatchColour(i, standard[size_t(i)]);
        // Brings the sliders to the new colour of the selected patch, as the two copy commands
        // below also do.
        lblPalette_Click(m_selectedEntry);
        break;
    }
    case 1:
        // Source 0 to 7 and target 8 to 15 do not overlap, so no entry is overwritten before it
        // has been copied.
        for (int i = 0; i < 8; ++i)
            SetPatchColour(i + 8, m_patches[size_t(i)]);
        lblPalette_Click(m_selectedEntry);
        break;
    case 2:
        for (int i = 0; i < 8; ++i)
            SetPatchColour(i, m_patches[size_t(i + 8)]);
        lblPalette_Click(m_selectedEntry);
        break;
    case 3:
        // Entries 1 to 6 become the ramp; 0 and 7 are its ends. A component going from 0 to 255
        // steps by 255 / 7 rounded, which is 36: entry 6 gets 216 and entry 7 keeps 255.
        SpreadPalette(0, 7);
        break;
    case 4:
        // The same for the bright half: 9 to 14 are filled in between 8 and 15.
        SpreadPalette(8, 15);
        break;
    default:
        break;
    }
}

void frmPrefs::txtDefault_LostFocus(int index)
{
    // Only the lines box is rounded on leaving, for example from 100 to 96. While it is disabled
    // it holds a mode's fixed value, which must not be altered.
    if (index == 2 && m_txtDefault[2]->isEnabled())
        m_txtDefault[2]->setText(LinesOnLeaving(m_txtDefault[2]->text()));
}

// ---- Typing and focus ---------------------------------------------------

bool frmPrefs::eventFilter(QObject *watched, QEvent *event)
{
    // The filter compares widget pointers, so an object that is not a widget goes straight to the
    // base class.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return QDialog::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::FocusIn:
        for (int i = 0; i < 5; ++i) {
            if (widget == m_txtDefault[i]) {
                QLineEdit *box = m_txtDefault[i];
                box->selectAll();
                // A click places the cursor after the focus arrives; select again once it has.
                QTimer::singleShot(0, box, [box] {
                    // The focus may have moved on before the timer fires, and then nothing is
                    // selected. Passing the box as the timer's context drops the call if the box
                    // has been destroyed.
                    if (box->hasFocus())
                        box->selectAll();
                });
            }
        }
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Switching to another window or opening a popup, such as the box's context menu, does not
        // count as leaving. A half-typed number of lines is therefore not rounded while the user
        // is briefly elsewhere.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (int i = 0; i < 5; ++i) {
                if (widget == m_txtDefault[i])
                    txtDefault_LostFocus(i);
            }
        }
        break;
    }
    case QEvent::KeyPress:
        for (int i = 0; i < 5; ++i) {
            if (widget != m_txtDefault[i])
                continue;
            // Keys such as the arrows have no text, so the loop below finds nothing to refuse.
            // Ctrl+V arrives as a control character and passes too, so pasted text is not filtered
            // here and is left to DefaultsFault.
            const QString typed = static_cast<QKeyEvent *>(event)->text();
            for (QChar c : typed) {
                // Returning true swallows the key press, so the box never receives the character.
                if (!KeepsTypedChar(c))
                    return true;
            }
        }
        break;
    case QEvent::MouseButtonRelease: {
        auto *release = static_cast<QMouseEvent *>(event);
        for (int i = 0; i < 16; ++i) {
            // Qt sends the release to the widget that got the press, even if the mouse has left
            // it. The test of the position makes dragging off a patch cancel the click.
            if (widget == m_lblPalette[i] && release->button() == Qt::LeftButton &&
                widget->rect().contains(release->position().toPoint()))
                lblPalette_Click(i);
        }
        break;
    }
    default:
        break;
    }
    // Events not swallowed above go on to their widget, so focus and mouse handling in the boxes
    // and patches work as usual.
    return QDialog::eventFilter(watched, event);
}

// ---- The Preferences command -------------------------------------------------------

void ShowPreferences(FrameServices *frame)
{
    {
        // The inner block destroys the dialog before the windows are redrawn. Without a frame it
        // opens without a parent.
        frmPrefs dialog(frame ? frame->FrameWidget() : nullptr);
        dialog.exec();
    }
    // Runs after Cancel as well as after Okay, since the result of exec is not looked at.
    RedrawDocumentWindows(frame);
}

void RedrawDocumentWindows(FrameServices *frame)
{
    if (!frame)
        return;
    // Subwindows that hold something other than a DocumentWindow give a null cast and are passed
    // over.
    for (QMdiSubWindow *sub : frame->mdiArea()->subWindowList())
        if (auto *doc = qobject_cast<DocumentWindow *>(sub->widget()))
            doc->ReShow();
}
