// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/ui/frmSnapshot.h"

#include "snapshot/MemoryImage.h"

#include "app/Prompter.h"
#include "app/Program.h"
#include "app/RecentFiles.h"
#include "help/HelpPrompt.h"
#include "app/ui/FrameServices.h"
#include "editing/ImageTools.h"
#include "editing/PixelEdit.h"
#include "editing/ToolManager.h"
#include "renderer/vyr.h"
#include "renderer/vyrLayout.h"
#include "snapshot/PictureGrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QScopeGuard>
#include <QTimer>
#include <QValidator>
#include <QWheelEvent>
#include <algorithm>

using namespace Navigation;

namespace {

// Design geometry of the navigation panel, in pixels.
constexpr int CaptionTop[4] = {8, 48, 88, 128};
constexpr int ValueTop[4] = {24, 64, 104, 144};
constexpr int BoxLength[4] = {6, 3, 3, 2};
constexpr int SpinnerRest = 5;
constexpr int StatusBarHeight = 18;

const char *const CaptionText[4] = {"Offset", "Width", "Lines", "Columns"};
const char *const ValueTip[4] = {"Current file offset", "Current viewing width in pixels",
                                 "Current number of lines viewed in pixels", "Current number of columns"};
const char *const PanelTip[4] = {"Full path of snapshot file", "Size of snapshot file",
                                 "Current zoom.  Click here to adjust.",
                                 "Current attribute settings.  Click here to adjust."};

// Only digits reach a value box, whether typed or pasted.
class DigitsOnly final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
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

int ButtonNumber(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// Restores the pointer however loading ends.
struct HourglassPointer {
    HourglassPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourglassPointer() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// ---- picImage --------------------------------------------------------------------------

SnapshotPicture::SnapshotPicture(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SnapshotPicture::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect exposed = event->rect();
    const int z = m_zoom;
    const QRect picture(0, 0, m_image.width() * z, m_image.height() * z);
    const QRect part = exposed.intersected(picture);
    if (!part.isEmpty() && renderPart) {
        if (m_part.width() < part.width() || m_part.height() < part.height())
            m_part = AlignedImage(part.size().expandedTo(m_part.size()));
        if (!m_part.isNull()) {
            renderPart(reinterpret_cast<uint32_t *>(m_part.bits()), m_part.bytesPerLine() / 4, part);
            p.drawImage(part.topLeft(), m_part, QRect(QPoint(0, 0), part.size()));
        }
    } else if (!part.isEmpty()) {
        // The 1:1 pixels behind the exposed area, each drawn as a z x z square.
        const QRect source = QRect(QPoint(part.left() / z, part.top() / z), QPoint(part.right() / z, part.bottom() / z))
                                 .intersected(m_image.rect());
        p.drawImage(QRect(source.left() * z, source.top() * z, source.width() * z, source.height() * z), m_image,
                    source);
    }
    const QRegion uncovered = QRegion(exposed) - QRegion(picture);
    for (const QRect &r : uncovered)
        p.fillRect(r, QColor(224, 224, 224));
    PaintGrid(p, exposed);
    if (paintOverlay)
        paintOverlay(p, exposed);
    PaintFocusFrame(p);
}

void SnapshotPicture::setGrid(bool shown, bool upsideDown)
{
    if (shown == m_grid && upsideDown == m_upsideDown)
        return;
    m_grid = shown;
    m_upsideDown = upsideDown;
    update();
}

// Its own small step after the pixels, so however the picture is painted the grid is the same.
void SnapshotPicture::PaintGrid(QPainter &p, const QRect &exposed) const
{
    if (!m_grid)
        return;
    const PictureGrid::Lines lines = PictureGrid::LinesIn(exposed, m_image.size(), m_zoom, m_upsideDown);
    if (lines.across.empty() && lines.down.empty())
        return;
    const int height = m_image.height() * m_zoom, width = m_image.width() * m_zoom;
    const int top = exposed.top(), tall = std::min(exposed.height(), height - top);
    const int left = exposed.left(), wide = std::min(exposed.width(), width - left);
    // Pixel edges faintly; byte and 8-line edges inverted, so they show on every ink and paper.
    const QColor weak(128, 128, 128, 100);
    for (const PictureGrid::Line &l : lines.across)
        if (!l.strong)
            p.fillRect(QRect(l.at, top, 1, tall), weak);
    for (const PictureGrid::Line &l : lines.down)
        if (!l.strong)
            p.fillRect(QRect(left, l.at, wide, 1), weak);
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    std::vector<int> columns; // inverted once: the rows skip where the columns cross them
    for (const PictureGrid::Line &l : lines.across)
        if (l.strong) {
            p.fillRect(QRect(l.at, top, 1, tall), Qt::white);
            columns.push_back(l.at);
        }
    columns.push_back(left + wide);
    for (const PictureGrid::Line &l : lines.down) {
        if (!l.strong)
            continue;
        int from = left;
        for (int x : columns) {
            if (x > from)
                p.fillRect(QRect(from, l.at, std::min(x, left + wide) - from, 1), Qt::white);
            from = std::max(from, x + 1);
        }
    }
    p.restore();
}

// The frame marks the visible part of the picture while the keys move the view.
void SnapshotPicture::PaintFocusFrame(QPainter &p) const
{
    if (!hasFocus())
        return;
    QRect shown = rect();
    if (QWidget *box = parentWidget())
        shown = shown.intersected(QRect(mapFrom(box, QPoint(0, 0)), box->size()));
    if (shown.width() < 3 || shown.height() < 3)
        return;
    QPen pen(palette().color(QPalette::Highlight), 2);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(shown.adjusted(1, 1, -1, -1));
}

void SnapshotPicture::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void SnapshotPicture::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void SnapshotPicture::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (hasFocus())
        update(); // the frame follows the visible part
}

// ---- Life --------------------------------------------------------------------------------

frmSnapshot::frmSnapshot(FrameServices *frame, QWidget *parent) : QWidget(parent), m_frame(frame)
{
    setObjectName(QStringLiteral("frmSnapshot"));
    // The frame's tools; a window on its own keeps its own.
    m_toolManager = &ToolManager::For(frame ? static_cast<QObject *>(frame->FrameWidget()) : this);
    connect(&m_doc, &SnapshotDocument::changed, this, &frmSnapshot::OnDocumentChanged);
}

frmSnapshot::~frmSnapshot()
{
    // The frame may activate another window while this one is being taken apart.
    disconnect(m_activation);
}

bool frmSnapshot::Launch(const QString &sFullFileName, const QString &sFileTitle)
{
    SnapshotDocument::LoadResult loaded;
    {
        HourglassPointer hourglass;
        loaded = m_asMemoryImage ? m_doc.LoadMemoryImage(sFullFileName, sFileTitle, g_Config)
                                 : m_doc.Load(sFullFileName, sFileTitle, g_Config);
    }
    if (!loaded.ok) {
        MsgBox(loaded.message, QStringLiteral("Open file"), Prompter::Buttons::Ok,
               loaded.notFound ? Prompter::Icon::Information : Prompter::Icon::Exclamation);
        deleteLater();
        return false;
    }

    HourglassPointer hourglass;
    Form_Load();
    SetUpEditing();
    SetMode(g_Config.DefaultMode, 0);
    SetAttribute(m_doc.GetAttribute(), 1);
    // A recent file shows the view it was last closed with.
    for (int i = 1; i <= RecentFileCount; ++i)
        if (const QString name = RecentFileName(i); !name.isEmpty() && name.trimmed().toLower() == m_doc.GetFilename().trimmed())
            if (const auto last = g_Settings.ViewOf(name); last && last->memoryImage == m_asMemoryImage) {
                ApplyRememberedView(*last);
                break;
            }
    ++SnapshotOpenCount;
    m_panel[0]->setText(StatusName());
    m_panel[1]->setText(QString::number(m_doc.GetFileLength()) + QStringLiteral(" bytes"));
    m_panel[2]->setText(QString::number(m_doc.GetZoomFactor()) + QLatin1Char('x'));
    const QString caption = m_doc.Caption();
    setWindowTitle(caption);
    m_loaded = true;
    if (m_sub) {
        m_sub->setWindowTitle(caption);
        m_sub->show();
        m_sub->mdiArea()->setActiveSubWindow(m_sub);
    } else {
        show();
    }
    // The address bar, not the Offset box: the menu shortcuts must reach their commands.
    m_scrAddr->setFocus(Qt::OtherFocusReason);
    return true;
}

bool frmSnapshot::LaunchMemoryImage(const QString &sFullFileName, const QString &sFileTitle)
{
    m_asMemoryImage = true;
    return Launch(sFullFileName, sFileTitle);
}

QString frmSnapshot::StatusName() const
{
    return m_doc.Image() ? m_doc.GetFilename() + QStringLiteral(" (") + m_doc.Image()->Description() + QLatin1Char(')')
                         : m_doc.GetFilename();
}

QStringList frmSnapshot::BlockNames() const
{
    QStringList names;
    if (m_doc.Image())
        for (const MemoryImage::Block &b : m_doc.Image()->Blocks())
            names << QStringLiteral("%1 (%2 bytes at %3)").arg(b.name).arg(b.length).arg(b.offset);
    return names;
}

void frmSnapshot::GoToBlock(int i)
{
    if (!m_doc.Image() || i < 0 || i >= m_doc.Image()->Blocks().size())
        return;
    // Through the Offset box, as every change of a view value.
    SetBoxText(Offset, QString::number(m_doc.Image()->Blocks()[i].offset));
}

void frmSnapshot::Form_Load()
{
    // ---- Picture -------------------------------------------------------------------
    m_picContainer = new QWidget(this);
    m_picContainer->setObjectName(QStringLiteral("picContainer"));
    m_picContainer->setAutoFillBackground(true);
    QPalette pal = m_picContainer->palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 128));
    m_picContainer->setPalette(pal);
    m_picContainer->move(8, 8);
    m_picContainer->setMouseTracking(true);
    m_picContainer->installEventFilter(this);

    m_picImage = new SnapshotPicture(m_picContainer);
    m_picImage->renderPart = [this](uint32_t *pixels, qsizetype stride, const QRect &part) {
        ViewState view = m_doc.View();
        view.flashSwapped = m_flashSwapped;
        DrawViewPart(view, m_doc.Bytes(), m_doc.GetAttribute(), g_Config.Palette, pixels, part.width(),
                     part.height(), stride, part.left(), part.top());
    };
    m_picImage->setObjectName(QStringLiteral("picImage"));
    m_picImage->move(0, 0);
    m_picImage->setMouseTracking(true);
    m_picImage->setFocusPolicy(Qt::ClickFocus); // so the edit keys leave the value boxes
    m_picImage->installEventFilter(this);

    // ---- Navigation panel ---------------------------------------------------------------
    for (int i = 0; i < 4; ++i) {
        m_lblCaption[i] = new QLabel(QString::fromLatin1(CaptionText[i]), this);
        m_lblCaption[i]->setObjectName(QStringLiteral("lblCaption%1").arg(i));
        m_lblCaption[i]->setGeometry(0, CaptionTop[i], 73, 17);
        m_lblCaption[i]->installEventFilter(this);
        m_lblCaption[i]->setMouseTracking(true); // a caption reports 0, like the bare window

        m_txtValue[i] = new QLineEdit(this);
        m_txtValue[i]->setObjectName(QStringLiteral("txtValue%1").arg(i));
        m_txtValue[i]->setGeometry(0, ValueTop[i], 49, 19);
        m_txtValue[i]->setToolTip(QString::fromLatin1(ValueTip[i]));
        m_txtValue[i]->setValidator(new DigitsOnly(m_txtValue[i]));
        m_txtValue[i]->setMouseTracking(true);
        m_txtValue[i]->installEventFilter(this);
        connect(m_txtValue[i], &QLineEdit::textChanged, this, [this, i] { txtValue_Change(i); });

        m_scrValue[i] = new QScrollBar(Qt::Horizontal, this);
        m_scrValue[i]->setObjectName(QStringLiteral("scrValue%1").arg(i));
        m_scrValue[i]->setGeometry(0, ValueTop[i], 25, 19);
        m_scrValue[i]->setRange(0, 10);
        m_scrValue[i]->setValue(SpinnerRest);
        m_scrValue[i]->setFocusPolicy(Qt::StrongFocus);
        connect(m_scrValue[i], &QScrollBar::valueChanged, this, [this, i](int v) { scrValue_Change(i, v); });
    }

    m_scrAddr = new QScrollBar(Qt::Vertical, this);
    m_scrAddr->setObjectName(QStringLiteral("scrAddr"));
    m_scrAddr->setGeometry(0, 8, 17, 100);
    auto *barStyle = new AddressBarStyle;
    barStyle->setParent(m_scrAddr);
    m_scrAddr->setStyle(barStyle);
    m_scrAddr->setSingleStep(1);
    m_scrAddr->setPageStep(2);
    m_scrAddr->setFocusPolicy(Qt::StrongFocus);
    connect(m_scrAddr, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: scrAddr_Change(-1); break;
        case QAbstractSlider::SliderSingleStepAdd: scrAddr_Change(1); break;
        case QAbstractSlider::SliderPageStepSub: scrAddr_Change(-2); break;
        case QAbstractSlider::SliderPageStepAdd: scrAddr_Change(2); break;
        default: break;
        }
    });

    m_txtScroll = new QLineEdit(this);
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
    m_txtScroll->installEventFilter(this);

    m_cmdScroll = new QPushButton(this);
    m_cmdScroll->setObjectName(QStringLiteral("cmdScroll"));
    m_cmdScroll->setFocusPolicy(Qt::NoFocus);
    m_cmdScroll->resize(17, 16);
    m_cmdScroll->setMouseTracking(true);
    m_cmdScroll->installEventFilter(this);

    m_cmdOptions = new QPushButton(QStringLiteral("&Options"), this);
    m_cmdOptions->setObjectName(QStringLiteral("cmdOptions"));
    m_cmdOptions->resize(76, 22);
    m_cmdOptions->setMouseTracking(true);
    m_cmdOptions->installEventFilter(this);
    connect(m_cmdOptions, &QPushButton::clicked, this, [this] { cmdOptions_Click(); });

    // ---- Status bar ----------------------------------------------------------------------
    m_sbrSnapshot = new QWidget(this);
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
        m_cmdColour[i] = new QPushButton(this);
        m_cmdColour[i]->setObjectName(QStringLiteral("cmdColour%1").arg(i));
        m_cmdColour[i]->resize(18, 14);
        m_cmdColour[i]->setToolTip(QStringLiteral("Current attribute setting.  Click here to adjust."));
        m_cmdColour[i]->setMouseTracking(true);
        m_cmdColour[i]->installEventFilter(this);
    }

    // Tab order: the boxes and spinners, Options, then the picture, the bar and the swatches.
    QWidget *order[] = {m_txtValue[0], m_scrValue[0], m_txtValue[1], m_scrValue[1], m_txtValue[2], m_scrValue[2],
                        m_txtValue[3], m_scrValue[3], m_cmdOptions, m_picImage, m_scrAddr, m_cmdScroll,
                        m_cmdColour[0], m_cmdColour[1]};
    for (size_t k = 1; k < std::size(order); ++k)
        setTabOrder(order[k - 1], order[k]);

    setMouseTracking(true);

    // ---- The window in the frame -------------------------------------------------------------
    if (FrameServices *frame = m_frame) {
        m_sub = frame->mdiArea()->addSubWindow(this);
        m_sub->setAttribute(Qt::WA_DeleteOnClose);
        m_sub->setMinimumSize(Px(4000), Px(3900));
        m_sub->resize(Px(5850), Px(4410));
        frame->PlaceNewWindow(m_sub);
        m_activation = connect(frame->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            if (w && w == m_sub && m_loaded)
                Form_Activate();
        });
    } else {
        resize(Px(5850), Px(4410));
    }

    m_tables.Fill(m_doc.GetFileLength());
    Form_Activate();
}

void frmSnapshot::Form_Activate()
{
    FrameServices *frame = m_frame;
    if (frame)
        frame->SetStatusText(windowTitle());
    ShowViewValues();
    if (frame) {
        frame->EnableDocumentCommands(DocumentKind::Snapshot, true);
        frame->EnableDocumentCommands(DocumentKind::Animation, false);
        frame->SetModeTicks(m_doc.GetMode());
        frame->SetFlipTick(m_doc.GetUpsideDown() == 1);
    }
}

void frmSnapshot::closeEvent(QCloseEvent *event)
{
    // A save or export under way still needs the window and its buffer.
    if (m_busy) {
        event->ignore();
        return;
    }
    if (m_closed) {
        event->accept();
        return;
    }
    bool cancel = false;
    Form_Unload(cancel);
    if (cancel) {
        event->ignore();
        return;
    }
    m_closed = true;
    event->accept();
}

bool frmSnapshot::AgreeToClose()
{
    if (m_busy)
        return false;
    m_doc.EndEdit();
    if (m_loaded && !m_agreed && m_doc.IsChanged() && g_Config.PromptToSave != 0) {
        const Prompter::Answer a =
            MsgBox(QStringLiteral("Save changes to ") + GetFilename() + QLatin1Char('?'), QStringLiteral("Snapshot"),
                   Prompter::Buttons::YesNoCancel, Prompter::Icon::Question);
        if (a == Prompter::Answer::Cancel)
            return false;
        // A failed save keeps the window open, or the edits would be lost.
        if (a == Prompter::Answer::Yes && !SaveSnap(GetFilename(), GetFileTitle()))
            return false;
    }
    m_agreed = true;
    return true;
}

void frmSnapshot::Form_Unload(bool &Cancel)
{
    if (!m_loaded)
        return;
    if (!AgreeToClose()) {
        Cancel = true;
        return;
    }
    g_Settings.RememberView(GetFilename(), CurrentView());
    --SnapshotOpenCount;
    if (SnapshotOpenCount <= 0) {
        SnapshotOpenCount = 0;
        if (FrameServices *frame = m_frame)
            frame->EnableDocumentCommands(DocumentKind::Snapshot, false);
    }
}

// ---- Drawing the view ----------------------------------------------------------------------

void frmSnapshot::ShowMem()
{
    if (!m_picImage)
        return;
    const SnapshotDocument &d = m_doc;
    if (d.GetMode() == vyr::Screen && (d.GetWidth() < vyr::ScreenWidth || d.GetLines() < vyr::ScreenLines)) {
        MsgBox(QStringLiteral("Oops!  I should never appear."), AppName, Prompter::Buttons::Ok, Prompter::Icon::None);
        return;
    }
    // The setters refuse views this large; never draw one that got past them.
    ViewState view = d.View();
    view.flashSwapped = m_flashSwapped;
    if (!PictureFits(view))
        return;

    const QSize size = PictureSize(view);
    QImage &img = m_picImage->image();
    if (img.size() != size)
        img = AlignedImage(size);
    m_picImage->setZoomFactor(d.GetZoomFactor());
    m_picImage->setGrid(g_Settings.grid, d.GetUpsideDown() == 1);
    m_picImage->resize(ZoomedPictureSize(view));
    // Rendered at 1:1 into the picture's own image: it magnifies what is exposed when it paints.
    if (!img.isNull())
        DrawView(view, d.Bytes(), d.GetAttribute(), g_Config.Palette, false, reinterpret_cast<uint32_t *>(img.bits()),
                 img.width(), img.height(), img.bytesPerLine() / 4);
    ++m_redraws;
    m_picImage->update();
    m_txtScroll->update();
    FollowFlash();
}

void frmSnapshot::ShowBytes(int64_t first, int64_t last)
{
    const ViewState view = m_doc.View();
    QImage &img = m_picImage->image();
    // In the screen's own colours an attribute byte colours rows it is not shown in: all again.
    if (first < 0 || last < first || img.isNull() || img.size() != PictureSize(view)
        || m_picImage->zoomFactor() != view.ZoomFactor() || ShowsScreenColours(view)) {
        ShowMem();
        return;
    }
    // Only the rows that show a written byte are drawn again, and only they are repainted.
    const std::vector<std::pair<int, int>> rows = RowsShowing(view, first, last);
    ViewState at1 = view;
    at1.zoomIndex = 1;
    at1.flashSwapped = m_flashSwapped;
    const int z = view.ZoomFactor();
    uint32_t *pixels = reinterpret_cast<uint32_t *>(img.bits());
    const qsizetype stride = img.bytesPerLine() / 4;
    for (const auto &[from, to] : rows) {
        DrawViewPart(at1, m_doc.Bytes(), m_doc.GetAttribute(), g_Config.Palette, pixels + from * stride, img.width(),
                     to - from, stride, 0, from);
        m_picImage->update(QRect(0, from * z, img.width() * z, (to - from) * z));
    }
    ++m_redraws;
}

void frmSnapshot::SetMode(int16_t iNewMode, int16_t iRefresh)
{
    const vyr::ModeDescription *mode = vyr::DescriptionOf(iNewMode);
    if (!mode)
        return;
    if (mode->sizeBoxes != vyr::SizeBoxes::AsTheyWere) {
        for (int i : {int(Width), int(Lines)}) {
            m_txtValue[i]->setEnabled(mode->sizeBoxes == vyr::SizeBoxes::Enabled);
            m_scrValue[i]->setEnabled(mode->sizeBoxes == vyr::SizeBoxes::Enabled);
        }
    }
    const bool columns = mode->fixedColumns == 0;
    m_txtValue[Columns]->setEnabled(columns);
    m_scrValue[Columns]->setEnabled(columns);
    // The document applies the mode's geometry; its one change redraws the picture.
    if (!m_doc.SetMode(iNewMode) && iRefresh != 0)
        ShowMem();
}

bool frmSnapshot::SetZoom(int16_t NewZoom)
{
    const int16_t factor = MagnificationOf(NewZoom);
    if (factor == 0)
        return false;
    ViewState wanted = m_doc.View();
    wanted.zoomIndex = NewZoom;
    if (!PictureFits(wanted)) {
        MsgBox(PictureTooLargeMessage(), QStringLiteral("Snapshot"), Prompter::Buttons::Ok,
               Prompter::Icon::Exclamation);
        return false;
    }
    m_doc.GetSelection().Rescale(m_doc.GetZoomFactor(), factor);
    if (!m_doc.SetZoom(NewZoom))
        ShowMem();
    return true;
}

void frmSnapshot::ShowGrid()
{
    if (m_picImage)
        m_picImage->setGrid(g_Settings.grid, m_doc.GetUpsideDown() == 1);
}

// ---- Moving around with the wheel and the keys ----------------------------------------------

void frmSnapshot::WheelOverPicture(int angleDelta, Qt::KeyboardModifiers modifiers, QPoint pointer)
{
    if (!m_loaded)
        return;
    const int notches = m_wheel.Add(angleDelta);
    if (notches != 0)
        ApplyPictureMove(WheelMove(m_doc.View(), notches, modifiers, m_tables), pointer);
}

bool frmSnapshot::KeyOnPicture(int key, Qt::KeyboardModifiers modifiers)
{
    if (!m_loaded)
        return false;
    const PictureMove move = KeyMove(m_doc.View(), key, modifiers, m_tables);
    if (move.kind == PictureMove::None)
        return false;
    // The keys zoom about the middle of what is shown.
    ApplyPictureMove(move, QPoint(m_picContainer->width() / 2, m_picContainer->height() / 2));
    return true;
}

// Each move goes through the value boxes or the zoom, so their rules and messages hold.
void frmSnapshot::ApplyPictureMove(const PictureMove &move, QPoint anchor)
{
    switch (move.kind) {
    case PictureMove::Offset:
        SetBoxText(Offset, QString::number(move.value));
        PositionScrollThumb();
        break;
    case PictureMove::Width:
        // Modes that fix the width leave its box disabled, and the wheel with it.
        if (m_txtValue[Width]->isEnabled())
            SetBoxText(Width, QString::number(move.value));
        break;
    case PictureMove::Zoom: {
        const int16_t index = int16_t(move.value);
        if (index == m_doc.GetZoom())
            break;
        const QPoint before = m_picImage->pos();
        const int oldFactor = m_doc.GetZoomFactor();
        if (SetZoom(index) && m_doc.GetZoom() == index)
            m_picImage->move(ZoomAnchorPosition(before, anchor, oldFactor, m_doc.GetZoomFactor()));
        break;
    }
    case PictureMove::None: break;
    }
}

RememberedView frmSnapshot::CurrentView() const
{
    return RememberedView{m_doc.GetOffset(), m_doc.GetWidth(), m_doc.GetLines(), m_doc.GetColumns(),
                          m_doc.GetMode(),   m_doc.GetZoom(),  m_doc.GetAttribute(), m_asMemoryImage,
                          m_doc.GetScreenColours()};
}

void frmSnapshot::ApplyRememberedView(const RememberedView &v)
{
    // A view that no longer fits the file (it shrank, or the settings were edited) is not shown.
    ViewState wanted = m_doc.View();
    wanted.offset = v.offset;
    wanted.width = v.width;
    wanted.lines = v.lines;
    wanted.columns = v.columns;
    wanted.mode = v.mode;
    wanted.zoomIndex = v.zoom;
    if (!vyr::DescriptionOf(v.mode) || v.offset >= m_doc.GetFileLength() || v.lines < 1 || v.lines > 512
        || v.columns < 1 || v.columns > 16 || v.width < 1 || v.zoom < 1 || v.zoom > 5 || !PictureFits(wanted))
        return;
    {
        SnapshotDocument::Batch batch(m_doc);
        m_doc.SetWidth(v.width);
        m_doc.SetLines(v.lines);
        m_doc.SetColumns(v.columns);
        m_doc.SetOffset(v.offset);
        m_doc.SetZoom(v.zoom);
    }
    SetMode(v.mode, 1);
    SetAttribute(v.attribute, 1);
    SetScreenColours(v.screenColours);
    // The mode's own rules may have changed the size: never keep a picture too large.
    if (!PictureFits(m_doc.View()))
        m_doc.SetZoom(1);
}

void frmSnapshot::SetFlip(int16_t NewFlip)
{
    if (!m_doc.SetUpsideDown(NewFlip != 0))
        ShowMem();
}

void frmSnapshot::SetPosition(int16_t iLeft, int16_t iTop)
{
    if (m_picImage)
        m_picImage->move(iLeft, iTop);
}

// ---- Following the document ----------------------------------------------------------------

void frmSnapshot::OnDocumentChanged(const DocumentChange &change)
{
    if (!m_picImage)
        return; // still loading: the window is built from the document afterwards
    if (change.Has(DocumentChange::Names)) {
        const QString caption = m_doc.Caption();
        setWindowTitle(caption);
        if (m_sub)
            m_sub->setWindowTitle(caption);
        m_panel[0]->setText(StatusName());
    }
    if (change.Has(DocumentChange::View)) {
        FollowViewValues();
        m_panel[2]->setText(QString::number(m_doc.GetZoomFactor()) + QLatin1Char('x'));
        FrameServices *frame = m_frame;
        if (frame && m_sub && frame->ActiveDocument() == this) {
            frame->SetModeTicks(m_doc.GetMode());
            frame->SetFlipTick(m_doc.GetUpsideDown() == 1);
        }
    }
    if (change.Has(DocumentChange::View))
        ShowMem();
    else if (change.Has(DocumentChange::Bytes))
        ShowBytes(change.first, change.last);
    // An undo out of sight still applies: say where it was.
    if (!change.step.isEmpty() && change.first >= 0 && !InView(change.first, change.last))
        if (FrameServices *frame = m_frame)
            frame->SetStatusText(change.step + QStringLiteral(" at ") + QString::number(change.first));
}

bool frmSnapshot::InView(int64_t first, int64_t last) const
{
    const ViewState v = m_doc.View();
    const QSize size = PictureSize(v);
    if (size.isEmpty())
        return false;
    // The view's bytes lie between those of its first and its last pixel.
    const auto low = AddressOfViewPixel(v, 0, 0);
    const auto high = AddressOfViewPixel(v, size.width() - 1, size.height() - 1);
    const int64_t from = low ? low->address : v.offset;
    const int64_t to = high ? high->address : v.fileLength - 1;
    return last >= from && first <= to;
}

// ---- Undo and redo ----------------------------------------------------------------------

void frmSnapshot::Undo()
{
    m_history.Undo();
}

void frmSnapshot::Redo()
{
    m_history.Redo();
}

// ---- Single pixels ------------------------------------------------------------------------------

void frmSnapshot::PlotPixel(float X, float Y, int16_t Ink, int16_t Redraw)
{
    ::PlotPixel(m_doc, double(X), double(Y), Ink, Redraw != 0);
}

bool frmSnapshot::PixelIsSet(float X, float Y) const
{
    return ::PixelIsSet(m_doc, double(X), double(Y));
}

// ---- Navigation panel -----------------------------------------------------------------------

void frmSnapshot::ShowViewValues()
{
    SetBoxText(Offset, QString::number(m_doc.GetOffset()));
    SetBoxText(Width, QString::number(m_doc.GetWidth()));
    SetBoxText(Lines, QString::number(m_doc.GetLines()));
    SetBoxText(Columns, QString::number(m_doc.GetColumns()));
}

void frmSnapshot::FollowViewValues()
{
    // A box whose number already says the value is left as typed (an empty box is 0).
    const int64_t values[4] = {m_doc.GetOffset(), m_doc.GetWidth(), m_doc.GetLines(), m_doc.GetColumns()};
    for (int i = 0; i < 4; ++i) {
        QLineEdit *box = m_txtValue[i];
        if (!box || i == m_boxBeingApplied || BoxNumber(box->text()) == values[i])
            continue;
        const QSignalBlocker quiet(box);
        box->setText(QString::number(values[i]));
    }
}

void frmSnapshot::SetBoxText(int index, const QString &text)
{
    QLineEdit *box = m_txtValue[index];
    if (box && box->text() != text)
        box->setText(text); // textChanged runs txtValue_Change
}

void frmSnapshot::txtValue_Change(int index)
{
    SnapshotDocument &d = m_doc;
    QLineEdit *box = m_txtValue[index];
    const QString text = box->text();
    // The box being applied keeps what was typed; only a fault below rewrites it.
    const int outer = std::exchange(m_boxBeingApplied, index);
    const auto restore = qScopeGuard([this, outer] { m_boxBeingApplied = outer; });
    auto putBound = [&](int64_t value, const QString &fault) {
        MsgBox(fault, QStringLiteral("Snapshot"), Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        SetBoxText(index, QString::number(value));
        box->setCursorPosition(box->text().length());
        PositionScrollThumb();
    };
    auto refuseSize = [&](int64_t previous) {
        MsgBox(PictureTooLargeMessage(), QStringLiteral("Snapshot"), Prompter::Buttons::Ok,
               Prompter::Icon::Exclamation);
        SetBoxText(index, QString::number(previous));
        box->setCursorPosition(box->text().length());
    };

    switch (index) {
    case Offset: {
        const BoxValue v = CheckOffset(text, d.GetFileLength());
        d.SetOffset(int32_t(std::max<int64_t>(v.value, 0)));
        if (!v.fault.isEmpty())
            putBound(v.value, v.fault);
        break;
    }
    case Width: {
        const int64_t w = std::min<int64_t>(BoxNumber(text), INT16_MAX);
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

bool frmSnapshot::txtValue_KeyPress(int index, QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    const QString t = event->text();
    const bool editing = !t.isEmpty() || key == Qt::Key_Delete || key == Qt::Key_Backspace;
    if (!editing || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false; // moving the caret, selecting or a Ctrl key command is not typing
    const vyr::ModeDescription *mode = vyr::DescriptionOf(m_doc.GetMode());
    if (mode && !mode->typingAccepted)
        return true;
    if (key == Qt::Key_Delete)
        return false;
    const QChar c = t.isEmpty() ? QChar() : t.at(0);
    if (!t.isEmpty() && c.unicode() < 32)
        return false;
    if (t.size() == 1 && c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
        // The box's character limit holds for typing, not for values the program writes.
        QLineEdit *box = m_txtValue[index];
        return box->text().length() - box->selectedText().length() >= BoxLength[index];
    }
    return true;
}

void frmSnapshot::txtValue_GotFocus(int index)
{
    // After the click that gave the focus has placed the caret.
    QPointer<QLineEdit> box = m_txtValue[index];
    QTimer::singleShot(0, this, [box] {
        if (box && box->hasFocus())
            box->selectAll();
    });
}

void frmSnapshot::scrValue_Change(int index, int value)
{
    const int direction = value < SpinnerRest ? -1 : value > SpinnerRest ? 1 : 0;
    if (direction != 0) {
        QScrollBar *bar = m_scrValue[index];
        {
            const QSignalBlocker block(bar);
            bar->setValue(SpinnerRest);
        }
        const int64_t v = BoxNumber(m_txtValue[index]->text());
        const int32_t next = SpinnerStep(v, direction, m_tables.ValueMin[size_t(index)],
                                         m_tables.ValueMax[size_t(index)], m_tables.ValueStep[size_t(index)]);
        SetBoxText(index, QString::number(next));
    }
    PositionScrollThumb();
}

void frmSnapshot::scrAddr_Change(int d)
{
    const SnapshotDocument &doc = m_doc;
    if (d != 0) {
        const int32_t next = ScrollOffset(doc.GetOffset(), d, doc.GetWidth(), doc.GetLines(), g_Config.SmallChange,
                                          g_Config.LargeChange, doc.GetFileLength());
        SetBoxText(Offset, QString::number(next));
    }
    PositionScrollThumb();
    // The bar rests at the thumb again, so the next arrow or page key is a step of one.
    const QSignalBlocker block(m_scrAddr);
    m_scrAddr->setSliderPosition(m_scrAddrTag);
    m_scrAddr->setValue(m_scrAddrTag);
}

Navigation::ThumbTrack frmSnapshot::Track() const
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
    t.arrow = arrow.height() > 0 ? arrow.height() : 16;
    t.thumb = m_cmdScroll->height();
    return t;
}

void frmSnapshot::PositionScrollThumb()
{
    if (!m_scrAddr)
        return;
    const ThumbTrack t = Track();
    const int top = ThumbTop(m_doc.GetOffset(), m_doc.GetFileLength(), t);
    m_cmdScroll->move(m_scrAddr->x(), top);
    m_scrAddrTag = top - t.TopMost();
    const QSignalBlocker block(m_scrAddr);
    m_scrAddr->setValue(m_scrAddrTag);
}

void frmSnapshot::cmdScroll_MouseDown(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_grabPoint = int(event->position().y());
}

void frmSnapshot::cmdScroll_MouseMove(QMouseEvent *event)
{
    HelpPrompt(2);
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const ThumbTrack t = Track();
    const int wanted = m_cmdScroll->y() + (int(event->position().y()) - m_grabPoint);
    const ThumbDrag drag = DragThumb(wanted, m_doc.GetFileLength(), t);
    m_cmdScroll->move(m_scrAddr->x(), drag.top);
    SetBoxText(Offset, QString::number(drag.offset));
}

void frmSnapshot::cmdScroll_MouseUp(QMouseEvent *event)
{
    Q_UNUSED(event);
    m_scrAddrTag = m_cmdScroll->y() - Track().TopMost();
    const QSignalBlocker block(m_scrAddr);
    m_scrAddr->setValue(m_scrAddrTag);
}

void frmSnapshot::cmdOptions_Click()
{
    if (FrameServices *frame = m_frame)
        if (QMenu *menu = frame->SnapshotMenu())
            menu->popup(QCursor::pos());
}

void frmSnapshot::lblCaption_Click(int index)
{
    Q_UNUSED(index);
    HelpPrompt(0);
}

// ---- Layout and status bar ----------------------------------------------------------------------

void frmSnapshot::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmSnapshot::Form_Resize()
{
    if (!m_picContainer)
        return;
    if (m_sub) {
        if (m_sub->isMinimized())
            return;
        QSize outer = m_sub->size();
        const QSize least(Px(4000), Px(3900));
        if (outer.height() < least.height() || outer.width() < least.width()) {
            m_sub->resize(outer.expandedTo(least));
            return; // the resize comes back here
        }
    }
    const int S = width(), H = height();
    m_picContainer->resize(std::max(0, S - 122), std::max(0, H - 38));
    const int barLeft = m_picContainer->width() + 12;
    m_scrAddr->setGeometry(barLeft, 8, 17, m_picContainer->height());
    m_scrAddr->setMaximum(std::max(0, m_scrAddr->height() - 47));
    const ThumbTrack t = Track();
    m_txtScroll->setGeometry(barLeft, 8 + t.arrow, 17, std::max(0, m_scrAddr->height() - 2 * t.arrow));
    m_cmdScroll->move(barLeft, m_cmdScroll->y());
    const int boxLeft = m_picContainer->width() + 39;
    for (int i = 0; i < 4; ++i) {
        m_txtValue[i]->move(boxLeft, ValueTop[i]);
        m_lblCaption[i]->move(boxLeft, CaptionTop[i]);
        m_scrValue[i]->move(boxLeft + 51, ValueTop[i]);
    }
    m_cmdOptions->move(boxLeft, m_scrAddr->height() - 14);
    LayoutStatusBar();
    m_txtScroll->raise();
    m_cmdScroll->raise();
    PositionScrollThumb();
}

void frmSnapshot::LayoutStatusBar()
{
    const int S = width(), H = height();
    m_sbrSnapshot->setGeometry(0, H - StatusBarHeight, S, StatusBarHeight);
    const std::array<int, 4> widths = PanelWidths(S);
    int left = 0;
    for (int i = 0; i < 4; ++i) {
        m_panel[i]->setGeometry(left, 0, widths[size_t(i)], StatusBarHeight);
        left += widths[size_t(i)];
    }
    const int attributeLeft = widths[0] + widths[1] + widths[2];
    m_cmdColour[0]->move(attributeLeft + 2, H - 15);
    m_cmdColour[1]->move(attributeLeft + 20, H - 15);
    m_cmdColour[0]->raise();
    m_cmdColour[1]->raise();
}

void frmSnapshot::sbrSnapshot_MouseDown(QMouseEvent *event)
{
    m_statusButton = ButtonNumber(event->button());
}

void frmSnapshot::sbrSnapshot_MouseMove(QMouseEvent *event)
{
    const int panel = PanelAt(PanelWidths(m_sbrSnapshot->width()), int(event->position().x()));
    if (panel != 0)
        HelpPrompt(7 + panel);
}

void frmSnapshot::sbrSnapshot_PanelClick(int panel)
{
    if (panel != 3)
        return;
    SetZoom(ZoomAfterPanelClick(m_doc.GetZoom(), m_statusButton));
}

void frmSnapshot::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    // Moves a control passed on have been reported by the control.
    if (!childAt(event->position().toPoint()))
        HelpPrompt(0);
}

// ---- Event routing ---------------------------------------------------------------------------------

bool frmSnapshot::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick,
               move = type == QEvent::MouseMove,
               release = type == QEvent::MouseButtonRelease;
    auto *mouse = (press || move || release) ? static_cast<QMouseEvent *>(event) : nullptr;

    if ((watched == m_picImage || watched == m_picContainer) && type == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Some systems turn an Alt+wheel into a sideways turn.
        const QPoint angle = wheel->angleDelta();
        const int delta = angle.y() != 0 ? angle.y() : angle.x();
        const QPoint at = static_cast<QWidget *>(watched)->mapTo(m_picContainer, wheel->position().toPoint());
        WheelOverPicture(delta, wheel->modifiers(), at);
        return true;
    }
    if (watched == m_picImage && type == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (KeyOnPicture(key->key(), key->modifiers()))
            return true;
    }
    if (watched == m_picImage && mouse) {
        const QPointF at = mouse->position();
        if (press) {
            m_picImage->setFocus(Qt::MouseFocusReason);
            picImage_MouseDown(ButtonMask(mouse), 0, at.x(), at.y());
        } else if (move) {
            picImage_MouseMove(ButtonMask(mouse), 0, at.x(), at.y());
        } else {
            picImage_MouseUp(ButtonMask(mouse), 0, at.x(), at.y());
        }
        return true;
    }
    for (int i = 0; i < 4; ++i) {
        if (watched == m_txtValue[i]) {
            if (type == QEvent::KeyPress)
                return txtValue_KeyPress(i, static_cast<QKeyEvent *>(event));
            if (type == QEvent::FocusIn)
                txtValue_GotFocus(i);
            if (move)
                HelpPrompt(3 + i);
            return false;
        }
        if (watched == m_lblCaption[i]) {
            if (move)
                HelpPrompt(0);
            if (release && mouse->button() == Qt::LeftButton)
                lblCaption_Click(i);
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
    if (watched == m_txtScroll && move)
        HelpPrompt(2);
    else if (watched == m_cmdOptions && move)
        HelpPrompt(7);
    else if ((watched == m_cmdColour[0] || watched == m_cmdColour[1]) && move)
        HelpPrompt(11);
    else if (watched == m_picContainer && move)
        HelpPrompt(0);
    else if (mouse && std::find(std::begin(m_panel), std::end(m_panel), watched) != std::end(m_panel)) {
        // A panel passes its mouse events to the bar, in the bar's coordinates.
        auto *panel = static_cast<QWidget *>(watched);
        QMouseEvent onBar(type, panel->mapTo(m_sbrSnapshot, mouse->position()), mouse->scenePosition(),
                          mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers());
        eventFilter(m_sbrSnapshot, &onBar);
        return true;
    } else if (watched == m_sbrSnapshot && mouse) {
        if (press)
            sbrSnapshot_MouseDown(mouse);
        else if (move)
            sbrSnapshot_MouseMove(mouse);
        else
            sbrSnapshot_PanelClick(PanelAt(PanelWidths(m_sbrSnapshot->width()), int(mouse->position().x())));
    }
    return QWidget::eventFilter(watched, event);
}
