// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/ui/NavigationPanel.h"

#include "app/Program.h"
#include "app/Prompter.h"
#include "app/ui/FrameServices.h"
#include "help/ui/HelpFilter.h"
#include "renderer/vyrLayout.h"
#include "snapshot/SnapshotDocument.h"
#include "snapshot/ui/MemoryMapStrip.h"
#include "snapshot/ui/ValueBoxKeys.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QValidator>
#include <algorithm>

using namespace Navigation;

namespace {

// Design geometry of the navigation panel, in pixels.
constexpr int CaptionTop[4] = {8, 48, 88, 128};
// Each box sits 16 pixels below the top of its caption. These arrays share one index order:
// offset, width, lines, columns.
constexpr int ValueTop[4] = {24, 64, 104, 144};
// The most digits that can be typed into each box. txtValue_KeyPress applies it and setMaxLength
// is not used, since that would also cut longer numbers the program writes.
constexpr int BoxLength[4] = {6, 3, 3, 2};
// The middle of the spinners' range 0 to 10, so a press of either arrow has room to move and the
// side it moves to gives the direction.
constexpr int SpinnerRest = 5;
// The memory map fills the 10-pixel gap between the address bar and the boxes, a pixel short of each.
constexpr int MemoryMapWidth = 8;

const char *const CaptionText[4] = {"Offset", "Width", "Lines", "Columns"};
const char *const ValueTip[4] = {"Current file offset", "Current viewing width in pixels",
                                 "Current number of lines viewed in pixels", "Current number of columns"};

// Only digits reach a value box, whether typed or pasted.
class DigitsOnly final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // isDigit also accepts the digits of other scripts, so the limit of 127 keeps to 0 to 9.
        // Empty text passes, which lets the user clear a box before typing.
        for (const QChar c : input)
            if (!c.isDigit() || c.unicode() > 127)
                return Invalid;
        return Acceptable;
    }
};

// The address bar's arrows are 16 pixels long, as the thumb's track is laid out for.
class AddressBarStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_ScrollBarExtent)
            return 16;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

// Makes every control a child of host, which thereby owns them. They have provisional places until
// Layout is called, and the boxes stay empty until a value is written to them.
NavigationPanel::NavigationPanel(SnapshotDocument &doc, QWidget *host, FrameServices *frame)
    : QObject(host), m_doc(doc), m_frame(frame)
{
    for (int i = 0; i < 4; ++i) {
        m_lblCaption[i] = new QLabel(QString::fromLatin1(CaptionText[i]), host);
        m_lblCaption[i]->setObjectName(QStringLiteral("lblCaption%1").arg(i));
        m_lblCaption[i]->setGeometry(0, CaptionTop[i], 73, 17);
        m_lblCaption[i]->setMouseTracking(true); // a caption reports 0, like the bare window

        m_txtValue[i] = new QLineEdit(host);
        m_txtValue[i]->setObjectName(QStringLiteral("txtValue%1").arg(i));
        m_txtValue[i]->setGeometry(0, ValueTop[i], 49, 19);
        m_txtValue[i]->setToolTip(QString::fromLatin1(ValueTip[i]));
        m_txtValue[i]->setValidator(new DigitsOnly(m_txtValue[i]));
        m_txtValue[i]->setMouseTracking(true);
        m_txtValue[i]->installEventFilter(this);
        // Installed last, so it sees the keys first: only the text keys stay in the box.
        m_txtValue[i]->installEventFilter(new ValueBoxKeys(m_txtValue[i]));
        // textChanged also fires for text set by the program, which is what lets SetBoxText apply
        // a value.
        connect(m_txtValue[i], &QLineEdit::textChanged, this, [this, i] { txtValue_Change(i); });

        m_scrValue[i] = new QScrollBar(Qt::Horizontal, host);
        m_scrValue[i]->setObjectName(QStringLiteral("scrValue%1").arg(i));
        m_scrValue[i]->setGeometry(0, ValueTop[i], 25, 19);
        m_scrValue[i]->setRange(0, 10);
        // Range and rest value are set before the connection is made, so setting up is not taken
        // for a press of an arrow.
        m_scrValue[i]->setValue(SpinnerRest);
        m_scrValue[i]->setFocusPolicy(Qt::StrongFocus);
        connect(m_scrValue[i], &QScrollBar::valueChanged, this, [this, i](int v) { scrValue_Change(i, v); });
    }

    m_scrAddr = new QScrollBar(Qt::Vertical, host);
    m_scrAddr->setObjectName(QStringLiteral("scrAddr"));
    m_scrAddr->setGeometry(0, 8, 17, 100);
    auto *barStyle = new AddressBarStyle;
    // setStyle does not take ownership, so the bar is made the style's parent to delete it.
    barStyle->setParent(m_scrAddr);
    m_scrAddr->setStyle(barStyle);
    m_scrAddr->setSingleStep(1);
    m_scrAddr->setPageStep(2);
    m_scrAddr->setFocusPolicy(Qt::StrongFocus);
    // Arrow and page actions are handled and slider moves are ignored. The argument carries
    // direction and size: 1 for an arrow, 2 for a page.
    connect(m_scrAddr, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: scrAddr_Change(-1); break;
        case QAbstractSlider::SliderSingleStepAdd: scrAddr_Change(1); break;
        case QAbstractSlider::SliderPageStepSub: scrAddr_Change(-2); break;
        case QAbstractSlider::SliderPageStepAdd: scrAddr_Change(2); break;
        default: break;
        }
    });

    // A read-only field that Layout puts over the bar between its arrows. It hides the bar's own
    // slider and is the background on which m_cmdScroll moves as the thumb.
    m_txtScroll = new QLineEdit(host);
    m_txtScroll->setObjectName(QStringLiteral("txtScroll"));
    m_txtScroll->setReadOnly(true);
    m_txtScroll->setFocusPolicy(Qt::NoFocus);
    m_txtScroll->setFrame(false);
    m_txtScroll->setContextMenuPolicy(Qt::NoContextMenu);
    {
        QPalette p = m_txtScroll->palette();
        p.setColor(QPalette::Base, QColor(192, 192, 192));
        m_txtScroll->setPalette(p);
    }
    m_txtScroll->setMouseTracking(true);
    m_txtScroll->installEventFilter(new ValueBoxKeys(m_txtScroll));

    m_cmdScroll = new QPushButton(host);
    m_cmdScroll->setObjectName(QStringLiteral("cmdScroll"));
    // Without focus, a drag of the thumb doesn't take the keyboard from the box in use.
    m_cmdScroll->setFocusPolicy(Qt::NoFocus);
    m_cmdScroll->resize(17, 16);
    m_cmdScroll->setMouseTracking(true);
    m_cmdScroll->installEventFilter(this);

    m_cmdOptions = new QPushButton(QStringLiteral("&Options"), host);
    m_cmdOptions->setObjectName(QStringLiteral("cmdOptions"));
    m_cmdOptions->resize(76, 22);
    m_cmdOptions->setMouseTracking(true);
    connect(m_cmdOptions, &QPushButton::clicked, this, [this] { cmdOptions_Click(); });

    // ---- The memory map, in the gap between the address bar and the boxes ----------------------
    m_memoryMap = new MemoryMapStrip(m_doc, host);
    // A click on the map goes through the offset box like typed text. The thumb is placed
    // afterwards, because its position is worked out from the document's new offset.
    m_memoryMap->jumped = [this](int64_t offset) {
        SetBoxText(Offset, QString::number(offset));
        PositionScrollThumb();
    };

    // ---- Help ids: the captions say what the bare window says ----------------------------------
    const HelpId boxHelp[4] = {HelpId::OffsetBox, HelpId::WidthBox, HelpId::LinesBox, HelpId::ColumnsBox};
    for (int i = 0; i < 4; ++i)
        SetHelpId(m_txtValue[i], boxHelp[i]);
    SetHelpId(m_txtScroll, HelpId::AddressBar);
    SetHelpId(m_cmdScroll, HelpId::AddressBar);
    SetHelpId(m_cmdOptions, HelpId::OptionsButton);

    connect(&m_doc, &SnapshotDocument::changed, this, &NavigationPanel::OnDocumentChanged);
}

int32_t NavigationPanel::FileLength() const
{
    return m_doc.GetFileLength();
}

// Sets which boxes and spinners can be used in a mode. An unknown mode changes nothing.
void NavigationPanel::EnableForMode(int16_t iNewMode)
{
    const vyr::ModeDescription *mode = vyr::DescriptionOf(iNewMode);
    if (!mode)
        return;
    // AsTheyWere keeps what the mode before left, so the state of Width and Lines can depend on
    // the order in which modes were chosen.
    if (mode->sizeBoxes != vyr::SizeBoxes::AsTheyWere) {
        for (int i : {int(Width), int(Lines)}) {
            m_txtValue[i]->setEnabled(mode->sizeBoxes == vyr::SizeBoxes::Enabled);
            m_scrValue[i]->setEnabled(mode->sizeBoxes == vyr::SizeBoxes::Enabled);
        }
    }
    const bool columns = mode->fixedColumns == 0;
    m_txtValue[Columns]->setEnabled(columns);
    m_scrValue[Columns]->setEnabled(columns);
}

// The bar gets its geometry and range first, because Track reads them to find the arrow length
// that places the field over the bar.
void NavigationPanel::Layout(int containerWidth, int containerHeight)
{
    const int barLeft = containerWidth + 12;
    m_scrAddr->setGeometry(barLeft, 8, 17, containerHeight);
    m_scrAddr->setMaximum(std::max(0, m_scrAddr->height() - 47));
    const ThumbTrack t = Track();
    // With 16-pixel arrows and a container 300 high, the field starts at 24 and is 268 high,
    // leaving both arrows uncovered.
    m_txtScroll->setGeometry(barLeft, 8 + t.arrow, 17, std::max(0, m_scrAddr->height() - 2 * t.arrow));
    m_cmdScroll->move(barLeft, m_cmdScroll->y());
    const int boxLeft = containerWidth + 39;
    for (int i = 0; i < 4; ++i) {
        m_txtValue[i]->move(boxLeft, ValueTop[i]);
        m_lblCaption[i]->move(boxLeft, CaptionTop[i]);
        m_scrValue[i]->move(boxLeft + 51, ValueTop[i]);
    }
    m_cmdOptions->move(boxLeft, m_scrAddr->height() - 14);
    // For a container 500 wide the bar covers 512 to 528, the map 530 to 537, and the boxes start
    // at 539.
    m_memoryMap->setGeometry(barLeft + 18, 8, MemoryMapWidth, containerHeight);
    // The order counts: the field goes over the bar, then the thumb over the field.
    m_txtScroll->raise();
    m_cmdScroll->raise();
    PositionScrollThumb();
}

// Each value is read just before its box is written, so it includes whatever applying the boxes
// before it has changed.
void NavigationPanel::ShowViewValues()
{
    SetBoxText(Offset, QString::number(m_doc.GetOffset()));
    SetBoxText(Width, QString::number(m_doc.GetWidth()));
    SetBoxText(Lines, QString::number(m_doc.GetLines()));
    SetBoxText(Columns, QString::number(m_doc.GetColumns()));
}

void NavigationPanel::SetBoxText(int index, const QString &text)
{
    QLineEdit *box = m_txtValue[index];
    // The texts are compared, not the numbers: a box holding 007 is rewritten to 7 and applied
    // again.
    if (box && box->text() != text)
        box->setText(text); // textChanged runs txtValue_Change
}

// Applies a box's text to the document. The number is checked first; one out of bounds is replaced
// by the bound with a message, and a picture that would be too large is refused with the old value
// put back.
void NavigationPanel::txtValue_Change(int index)
{
    SnapshotDocument &d = m_doc;
    QLineEdit *box = m_txtValue[index];
    const QString text = box->text();
    // The box being applied keeps what was typed; only a fault below rewrites it.
    const int outer = std::exchange(m_boxBeingApplied, index);
    // Calls can nest, since a corrected text runs this method again. The guard therefore puts back
    // the outer index and not -1, and does so on the early returns too.
    const auto restore = qScopeGuard([this, outer] { m_boxBeingApplied = outer; });
    auto putBound = [&](int64_t value, const QString &fault) {
        MsgBox(fault, QStringLiteral("Snapshot"), Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        // This runs txtValue_Change once more, now with the corrected number.
        SetBoxText(index, QString::number(value));
        box->setCursorPosition(box->text().length());
        PositionScrollThumb();
    };
    // Called before the document is touched, so the getter passed in still gives the value in
    // force.
    auto refuseSize = [&](int64_t previous) {
        MsgBox(PictureTooLargeMessage(), QStringLiteral("Snapshot"), Prompter::Buttons::Ok,
               Prompter::Icon::Exclamation);
        SetBoxText(index, QString::number(previous));
        box->setCursorPosition(box->text().length());
    };

    switch (index) {
    case Offset: {
        const BoxValue v = CheckOffset(text, d.GetFileLength());
        // The document gets the bounded offset before any message appears, so what is behind the
        // message already matches it. A negative bound is taken as 0.
        d.SetOffset(int32_t(std::max<int64_t>(v.value, 0)));
        if (!v.fault.isEmpty())
            putBound(v.value, v.fault);
        break;
    }
    case Width: {
        // SetWidth takes 16 bits, so a larger number is held at 32767; 40000 would otherwise wrap
        // round to -25536.
        const int64_t w = std::min<int64_t>(BoxNumber(text), INT16_MAX);
        // The size is tried on a copy of the view with only the width changed, and the document is
        // written only if that picture fits.
        ViewState wanted = d.View();
        wanted.width = int(w);
        if (!PictureFits(wanted)) {
            refuseSize(d.GetWidth());
            return;
        }
        d.SetWidth(int16_t(w));
        break;
    }
    case Lines: {
        const BoxValue v = CheckLines(text);
        d.SetLines(int16_t(v.value));
        if (!v.fault.isEmpty())
            putBound(v.value, v.fault);
        break;
    }
    case Columns: {
        const BoxValue v = CheckColumns(text);
        ViewState wanted = d.View();
        wanted.columns = int(v.value);
        // The size test uses the bounded number and comes first; a refusal returns here, so the
        // message about the bound doesn't follow it.
        if (!PictureFits(wanted)) {
            refuseSize(d.GetColumns());
            return;
        }
        d.SetColumns(int16_t(v.value));
        if (!v.fault.isEmpty())
            putBound(v.value, v.fault);
        break;
    }
    default: return;
    }
}

// Lets through keys that don't edit, then drops editing keys the mode or the box can't take. What
// remains is deletion, control characters and digits within the length limit.
bool NavigationPanel::txtValue_KeyPress(int index, QKeyEvent *event)
{
    const int key = event->key();
    // Tab passes before the mode is looked at, so the focus can leave a box that accepts no
    // typing.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    const QString t = event->text();
    const bool editing = !t.isEmpty() || key == Qt::Key_Delete || key == Qt::Key_Backspace;
    if (!editing || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false; // moving the caret, selecting or a Ctrl key command is not typing
    const vyr::ModeDescription *mode = vyr::DescriptionOf(m_doc.GetMode());
    // Moving the caret and copying have already passed above, so such a box can still be read and
    // selected.
    if (mode && !mode->typingAccepted)
        return true;
    if (key == Qt::Key_Delete)
        return false;
    const QChar c = t.isEmpty() ? QChar() : t.at(0);
    // Backspace arrives as a character below 32 and has to pass here, or the last line would
    // discard it.
    if (!t.isEmpty() && c.unicode() < 32)
        return false;
    if (t.size() == 1 && c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
        // The box's character limit holds for typing, not for values the program writes.
        QLineEdit *box = m_txtValue[index];
        // Selected digits are about to be replaced, so they don't count. A full width box 320
        // takes a digit when one digit is selected (3 - 1 < 3) and refuses it when none is.
        return box->text().length() - box->selectedText().length() >= BoxLength[index];
    }
    return true;
}

void NavigationPanel::txtValue_GotFocus(int index)
{
    // After the click that gave the focus has placed the caret.
    QPointer<QLineEdit> box = m_txtValue[index];
    // By the time this runs the box may be gone or the focus may have moved on, so both are
    // checked.
    QTimer::singleShot(0, this, [box] {
        if (box && box->hasFocus())
            box->selectAll();
    });
}

// Treats the scroll bar as a pair of arrows: the side of the rest value gives the direction, and
// the bar goes straight back to rest for the next press.
void NavigationPanel::scrValue_Change(int index, int value)
{
    const int direction = value < SpinnerRest ? -1 : value > SpinnerRest ? 1 : 0;
    if (direction != 0) {
        QScrollBar *bar = m_scrValue[index];
        {
            // Without the block, going back to rest would call this handler again.
            const QSignalBlocker block(bar);
            bar->setValue(SpinnerRest);
        }
        // The step starts from the number in the box. Its limits come from m_tables, so FillTables
        // has to run for a loaded file before the spinners are used.
        const int64_t v = BoxNumber(m_txtValue[index]->text());
        const int32_t next = SpinnerStep(v, direction, m_tables.ValueMin[size_t(index)],
                                         m_tables.ValueMax[size_t(index)], m_tables.ValueStep[size_t(index)]);
        SetBoxText(index, QString::number(next));
    }
    PositionScrollThumb();
}

void NavigationPanel::scrAddr_Change(int d)
{
    const SnapshotDocument &doc = m_doc;
    if (d != 0) {
        const int32_t next = ScrollOffset(doc.GetOffset(), d, doc.GetWidth(), doc.GetLines(), g_Config.SmallChange,
                                          g_Config.LargeChange, doc.GetFileLength());
        // The offset box applies the new offset, so the thumb must be placed after this line and
        // not before.
        SetBoxText(Offset, QString::number(next));
    }
    PositionScrollThumb();
    // The bar rests at the thumb again, so the next arrow or page key is a step of one.
    const QSignalBlocker block(m_scrAddr);
    // When actionTriggered is emitted, Qt has moved the slider position but not yet the value.
    // Putting both back keeps the bar from adding its own step to the one made here.
    m_scrAddr->setSliderPosition(m_scrAddrTag);
    m_scrAddr->setValue(m_scrAddrTag);
}

// Measures the track afresh from the widgets at each call, so a change of size or style needs no
// stored numbers updated.
Navigation::ThumbTrack NavigationPanel::Track() const
{
    ThumbTrack t;
    t.barTop = m_scrAddr->y();
    t.barHeight = m_scrAddr->height();
    QStyleOptionSlider opt;
    opt.initFrom(m_scrAddr);
    opt.orientation = Qt::Vertical;
    opt.minimum = m_scrAddr->minimum();
    opt.maximum = m_scrAddr->maximum();
    opt.subControls = QStyle::SC_All;
    const QRect arrow = m_scrAddr->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSubLine,
                                                           m_scrAddr);
    // A style that reports no arrow height gets the 16 pixels AddressBarStyle uses.
    t.arrow = arrow.height() > 0 ? arrow.height() : 16;
    t.thumb = m_cmdScroll->height();
    return t;
}

void NavigationPanel::PositionScrollThumb()
{
    // The spinners are built before the address bar, which is null until then.
    if (!m_scrAddr)
        return;
    const ThumbTrack t = Track();
    const int top = ThumbTop(m_doc.GetOffset(), m_doc.GetFileLength(), t);
    m_cmdScroll->move(m_scrAddr->x(), top);
    // The bar's value is the thumb's distance from its highest position: a thumb at 40 with
    // TopMost at 24 gives 16.
    m_scrAddrTag = top - t.TopMost();
    const QSignalBlocker block(m_scrAddr);
    m_scrAddr->setValue(m_scrAddrTag);
}

void NavigationPanel::cmdScroll_MouseDown(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_grabPoint = int(event->position().y());
}

void NavigationPanel::cmdScroll_MouseMove(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const ThumbTrack t = Track();
    // The event's position is relative to the thumb, which moves itself. A thumb at 50 held at 5
    // with the mouse now at 12 goes to 57, and the mouse is at 5 within it again.
    const int wanted = m_cmdScroll->y() + (int(event->position().y()) - m_grabPoint);
    const ThumbDrag drag = DragThumb(wanted, m_doc.GetFileLength(), t);
    // The thumb stays where the drag put it. Working it out again from the offset could shift it
    // by rounding while it is held.
    m_cmdScroll->move(m_scrAddr->x(), drag.top);
    SetBoxText(Offset, QString::number(drag.offset));
}

void NavigationPanel::cmdScroll_MouseUp(QMouseEvent *event)
{
    Q_UNUSED(event);
    // A drag moves only the button, so the bar's value catches up when the mouse is released.
    m_scrAddrTag = m_cmdScroll->y() - Track().TopMost();
    const QSignalBlocker block(m_scrAddr);
    m_scrAddr->setValue(m_scrAddrTag);
}

void NavigationPanel::cmdOptions_Click()
{
    if (FrameServices *frame = m_frame)
        if (QMenu *menu = frame->SnapshotMenu())
            menu->popup(QCursor::pos());
}

void NavigationPanel::OnDocumentChanged(const DocumentChange &change)
{
    if (!change.Has(DocumentChange::View))
        return;
    // A box whose number already says the value is left as typed (an empty box is 0).
    const int64_t values[4] = {m_doc.GetOffset(), m_doc.GetWidth(), m_doc.GetLines(), m_doc.GetColumns()};
    for (int i = 0; i < 4; ++i) {
        QLineEdit *box = m_txtValue[i];
        // The numbers are compared, so 007 stays as typed while the value is 7.
        if (!box || i == m_boxBeingApplied || BoxNumber(box->text()) == values[i])
            continue;
        // The document already has this value; without the block, writing the text would apply it
        // a second time.
        const QSignalBlocker quiet(box);
        box->setText(QString::number(values[i]));
    }
}

// Sends box and thumb events to their handlers. Only a refused key returns true and is dropped;
// focus and mouse events go on to the control, so it still reacts in its usual way.
bool NavigationPanel::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The second press of a double click arrives as its own event type. Counting it as a press
    // renews the grab point for a drag that starts there.
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick,
               move = type == QEvent::MouseMove,
               release = type == QEvent::MouseButtonRelease;
    auto *mouse = (press || move || release) ? static_cast<QMouseEvent *>(event) : nullptr;
    for (int i = 0; i < 4; ++i) {
        if (watched == m_txtValue[i]) {
            if (type == QEvent::KeyPress)
                return txtValue_KeyPress(i, static_cast<QKeyEvent *>(event));
            if (type == QEvent::FocusIn)
                txtValue_GotFocus(i);
            return false;
        }
    }
    if (watched == m_cmdScroll && mouse) {
        if (press)
            cmdScroll_MouseDown(mouse);
        else if (move)
            cmdScroll_MouseMove(mouse);
        else
            cmdScroll_MouseUp(mouse);
        return false;
    }
    return QObject::eventFilter(watched, event);
}
