// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/ui/frmSnapshot.h"

#include "app/Program.h"
#include "app/Prompter.h"
#include "app/RecentFiles.h"
#include "app/ui/FrameServices.h"
#include "help/ui/HelpFilter.h"
#include "editing/AttributeColour.h"
#include "editing/PixelEdit.h"
#include "editing/ToolManager.h"
#include "editing/ui/SelectionCommands.h"
#include "renderer/vyrLayout.h"
#include "snapshot/MemoryImage.h"
#include "snapshot/NavigationRules.h"
#include "snapshot/ui/NavigationPanel.h"
#include "snapshot/ui/ClosedFiles.h"
#include "snapshot/ui/frmChooseMember.h"
#include "snapshot/ArchiveMembers.h"
#include "snapshot/ui/PictureView.h"
#include "snapshot/ui/SnapshotComparison.h"
#include "snapshot/ui/SnapshotPicture.h"
#include "snapshot/ui/SnapshotStatusBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QUndoStack>

using namespace Navigation;

namespace {
// Restores the pointer however loading ends.
struct HourglassPointer {
    HourglassPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourglassPointer() { QApplication::restoreOverrideCursor(); }
};
} // namespace

// ---- Life --------------------------------------------------------------------------------

frmSnapshot::frmSnapshot(FrameServices *frame, QWidget *parent) : DocumentWindow(parent), m_frame(frame)
{
    setObjectName(QStringLiteral("frmSnapshot"));
    // The frame's tools; a window on its own keeps its own.
    m_toolManager = frame ? &frame->Tools() : new ToolManager(this);
    connect(&m_doc, &SnapshotDocument::changed, this, &frmSnapshot::OnDocumentChanged);
    // A big file is mapped, and another program may change it: the user hears of it once.
    connect(&m_doc, &SnapshotDocument::changedOnDisk, this, [](const QString &message) {
        MsgBox(message, QStringLiteral("Snapshot"), Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
    });
}

frmSnapshot::~frmSnapshot()
{
    // The frame may activate another window while this one is being taken apart.
    disconnect(m_activation);
}

// ---- Archives (begin) ---------------------------------------------------------------------
std::optional<QString> frmSnapshot::MemberToOpen(const QString &archivePath, const QString &archiveTitle,
                                                 QString *error)
{
    ArchiveContents contents;
    {
        HourglassPointer hourglass;
        contents = ListArchiveFile(archivePath, archiveTitle.trimmed(), m_asMemoryImage);
    }
    if (!contents.ok()) {
        *error = contents.error + QLatin1Char('.');
        return std::nullopt;
    }
    if (contents.members.isEmpty()) {
        *error = archiveTitle.trimmed() + QStringLiteral(" is an archive that holds no files.");
        return std::nullopt;
    }
    if (contents.members.size() == 1)
        return contents.members.first().name;
    // Over the frame: this window is not shown yet.
    const std::optional<int> chosen = frmChooseMember::Ask(archiveTitle.trimmed(), contents, QApplication::activeWindow());
    if (!chosen)
        return std::nullopt;
    return contents.members[*chosen].name;
}
// ---- Archives (end) -----------------------------------------------------------------------

bool frmSnapshot::Launch(const QString &sFullFileName, const QString &sFileTitle, const QString &sMember)
{
    SnapshotDocument::LoadResult loaded;
    // An archive opens one of its files: the one named, the only one, or the one chosen.
    QString member = sMember;
    if (member.isEmpty() && IsArchiveFile(sFullFileName)) {
        QString error;
        const std::optional<QString> found = MemberToOpen(sFullFileName, sFileTitle, &error);
        if (!found) {
            if (!error.isEmpty())
                MsgBox(error, QStringLiteral("Open file"), Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
            deleteLater();
            return false;
        }
        member = *found;
    }
    {
        HourglassPointer hourglass;
        loaded = !member.isEmpty()
                     ? m_doc.LoadArchiveMember(sFullFileName, sFileTitle, member, m_asMemoryImage, g_Config)
                 : m_asMemoryImage ? m_doc.LoadMemoryImage(sFullFileName, sFileTitle, g_Config)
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
    SetMode(g_Config.DefaultMode, 0);
    SetAttribute(m_doc.GetAttribute(), 1);
    // A recent file shows the view it was last closed with.
    for (int i = 1; i <= RecentFileCount; ++i)
        if (const QString name = RecentFileName(i); !name.isEmpty() && name.trimmed().toLower() == m_doc.GetFilename().trimmed())
            if (const auto last = g_Settings.ViewOf(name); last && last->memoryImage == m_asMemoryImage) {
                ApplyRememberedView(*last);
                break;
            }
    SetOpen(true);
    m_status->ShowFile();
    const QString caption = m_doc.Caption();
    setWindowTitle(caption);
    m_loaded = true;
    if (m_sub) {
        // The mark shows while the history is away from its saved point.
        m_sub->setWindowTitle(caption + QStringLiteral("[*]"));
        m_sub->setWindowModified(!m_history.Stack()->isClean());
        connect(m_history.Stack(), &QUndoStack::cleanChanged, m_sub, [this](bool clean) {
            m_sub->setWindowModified(!clean);
        });
        m_sub->show();
        m_sub->mdiArea()->setActiveSubWindow(m_sub);
    } else {
        show();
    }
    // The address bar, not the Offset box: the menu shortcuts must reach their commands.
    scrAddr()->setFocus(Qt::OtherFocusReason);
    return true;
}

bool frmSnapshot::LaunchMemoryImage(const QString &sFullFileName, const QString &sFileTitle, const QString &sMember)
{
    m_asMemoryImage = true;
    return Launch(sFullFileName, sFileTitle, sMember);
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
    m_navigation->SetBoxText(Offset, QString::number(m_doc.Image()->Blocks()[i].offset));
}

void frmSnapshot::Form_Load()
{
    // The parts, in the order they lie on top of each other: the picture, the panel, the bar.
    m_picture = new PictureView(m_doc, this, m_frame, *m_toolManager);
    m_picture->wheelTurned = [this](int delta, Qt::KeyboardModifiers modifiers, QPoint at) {
        WheelOverPicture(delta, modifiers, at);
    };
    m_picture->keyPressed = [this](int key, Qt::KeyboardModifiers modifiers) { return KeyOnPicture(key, modifiers); };
    m_navigation = new NavigationPanel(m_doc, this, m_frame);
    connect(m_picture, &PictureView::redrawn, m_navigation, [this] { m_navigation->txtScroll()->update(); });
    m_status = new SnapshotStatusBar(m_doc, this);
    m_status->zoomClicked = [this](int16_t zoom) { SetZoom(zoom); };
    connect(m_status, &SnapshotStatusBar::swatchClicked, this, &frmSnapshot::cmdColour_Click);

    m_picture->selectionCommandsEnabled = [this](bool enabled) { SetHasSelection(enabled); };
    m_commands = std::make_unique<SelectionCommands>(*m_picture, *m_toolManager);
    m_commands->copied = [this] { emit stateChanged(); }; // Paste follows the clipboard
    m_commands->picture = [this] { return PictureForExport(); };
    m_commands->openFiles = [this] { return OpenDocumentFiles(); };
    // No events run while a block is walked: it is read and cleared in one go, and the bar
    // paints itself as it moves.
    m_commands->showProgress = [this](bool shown) { m_status->PlaceProgress(shown); };
    m_commands->rowProgress = [this](int percent) {
        if (QProgressBar *bar = barProgress())
            bar->setValue(percent);
    };

    // ---- Comparing with another file ---------------------------------------------------------
    m_comparison = new SnapshotComparison(m_doc, m_asMemoryImage, this);
    m_comparison->goTo = [this](qint64 offset) {
        m_navigation->SetBoxText(Offset, QString::number(offset));
        m_navigation->PositionScrollThumb();
    };
    m_comparison->showStatus = [this](const QString &text) {
        if (m_frame)
            m_frame->SetStatusText(text);
    };
    connect(m_comparison, &SnapshotComparison::changed, this, [this] {
        m_picture->SetComparison(m_comparison->Current());
        emit stateChanged();
    });

    // Tab order: the boxes and spinners, Options, then the picture, the bar and the swatches.
    QWidget *order[] = {txtValue(0), scrValue(0), txtValue(1), scrValue(1),  txtValue(2),  scrValue(2),  txtValue(3),
                        scrValue(3), cmdOptions(), picImage(), scrAddr(), cmdScroll(), cmdColour(0), cmdColour(1)};
    for (size_t k = 1; k < std::size(order); ++k)
        setTabOrder(order[k - 1], order[k]);

    // The window's own background, the captions and the picture's surround say nothing; each
    // part gives its controls their help ids.
    SetHelpId(this, HelpId::None);

    setMouseTracking(true);

    // ---- The window in the frame -------------------------------------------------------------
    if (FrameServices *frame = m_frame) {
        m_sub = frame->AddDocument(this);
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

    m_navigation->FillTables();
    Form_Activate();
}

void frmSnapshot::Form_Activate()
{
    FrameServices *frame = m_frame;
    if (frame)
        frame->SetStatusText(windowTitle());
    m_navigation->ShowViewValues();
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
    SetOpen(false);
    // A window comparing itself with this file ends its comparison.
    ClosedFiles::Instance().Announce(GetRealPath());
}

void frmSnapshot::OnDocumentChanged(const DocumentChange &change)
{
    if (!m_picture)
        return; // still loading: the window is built from the document afterwards
    if (change.Has(DocumentChange::Names)) {
        const QString caption = m_doc.Caption();
        setWindowTitle(caption);
        if (m_sub)
            m_sub->setWindowTitle(caption + QStringLiteral("[*]"));
    }
    if (change.Has(DocumentChange::View))
        emit stateChanged(); // the mode and flip ticks follow
    FrameServices *frame = m_frame;
    // An undo out of sight still applies: say where it was.
    if (!change.step.isEmpty() && change.first >= 0 && !m_picture->InView(change.first, change.last) && frame)
        frame->SetStatusText(change.step + QStringLiteral(" at ") + QString::number(change.first));
}

// ---- Drawing the view ----------------------------------------------------------------------

void frmSnapshot::SetHasSelection(bool has)
{
    if (has == m_hasSelection)
        return;
    m_hasSelection = has;
    emit stateChanged();
}

void frmSnapshot::ShowMem()
{
    if (m_picture)
        m_picture->ShowMem();
}

int frmSnapshot::RedrawCount() const
{
    return m_picture ? m_picture->RedrawCount() : 0;
}

void frmSnapshot::SetMode(int16_t iNewMode, int16_t iRefresh)
{
    if (!vyr::DescriptionOf(iNewMode))
        return;
    m_navigation->EnableForMode(iNewMode);
    // The document applies the mode's geometry; its one change redraws the picture.
    if (!m_doc.SetMode(iNewMode) && iRefresh != 0)
        ShowMem();
}

bool frmSnapshot::SetZoom(int16_t NewZoom)
{
    return m_picture && m_picture->SetZoom(NewZoom);
}

void frmSnapshot::SetFlip(int16_t NewFlip)
{
    if (!m_doc.SetUpsideDown(NewFlip != 0))
        ShowMem();
}

void frmSnapshot::SetPosition(int16_t iLeft, int16_t iTop)
{
    if (m_picture)
        m_picture->SetPosition(iLeft, iTop);
}

void frmSnapshot::ShowGrid()
{
    if (m_picture)
        m_picture->ShowGrid();
}

void frmSnapshot::SetAttribute(int16_t iNewAttribute, int16_t iRefresh)
{
    const bool changed = m_doc.SetAttribute(iNewAttribute);
    if (m_status)
        m_status->ShowAttribute(iNewAttribute);
    // A change redraws through the document; an unchanged attribute only when asked.
    if (iRefresh && !changed)
        ShowMem();
}

void frmSnapshot::ReShow()
{
    if (!m_picture)
        return;
    // The swatches show palette colours too, so they are painted again with the picture.
    SetAttribute(m_doc.GetAttribute(), 1);
}

void frmSnapshot::cmdColour_Click(int Index)
{
    SetAttribute(SwatchClick(m_status->SwatchAttribute(), Index), 1);
    scrAddr()->setFocus();
}

// ---- Moving around with the wheel and the keys ----------------------------------------------

void frmSnapshot::WheelOverPicture(int angleDelta, Qt::KeyboardModifiers modifiers, QPoint pointer)
{
    if (!m_loaded)
        return;
    const int notches = m_wheel.Add(angleDelta);
    if (notches != 0)
        ApplyPictureMove(WheelMove(m_doc.View(), notches, modifiers, Tables()), pointer);
}

bool frmSnapshot::KeyOnPicture(int key, Qt::KeyboardModifiers modifiers)
{
    if (!m_loaded)
        return false;
    const PictureMove move = KeyMove(m_doc.View(), key, modifiers, Tables());
    if (move.kind == PictureMove::None)
        return false;
    // The keys zoom about the middle of what is shown.
    ApplyPictureMove(move, QPoint(picContainer()->width() / 2, picContainer()->height() / 2));
    return true;
}

// Each move goes through the value boxes or the zoom, so their rules and messages hold.
void frmSnapshot::ApplyPictureMove(const PictureMove &move, QPoint anchor)
{
    switch (move.kind) {
    case PictureMove::Offset:
        m_navigation->SetBoxText(Offset, QString::number(move.value));
        m_navigation->PositionScrollThumb();
        break;
    case PictureMove::Width:
        // Modes that fix the width leave its box disabled, and the wheel with it.
        if (txtValue(Width)->isEnabled())
            m_navigation->SetBoxText(Width, QString::number(move.value));
        break;
    case PictureMove::Zoom: {
        const int16_t index = int16_t(move.value);
        if (index == m_doc.GetZoom())
            break;
        const QPoint before = m_picture->PicturePosition();
        const int oldFactor = m_doc.GetZoomFactor();
        if (SetZoom(index) && m_doc.GetZoom() == index)
            m_picture->MovePicture(ZoomAnchorPosition(before, anchor, oldFactor, m_doc.GetZoomFactor()));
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
    if (!vyr::DescriptionOf(v.mode) || v.offset >= m_doc.GetFileLength() || !vyr::ViewLines.Holds(v.lines)
        || !vyr::ViewColumns.Holds(v.columns) || v.width < 1 || !vyr::ZoomIndices.Holds(v.zoom) || !PictureFits(wanted))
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

// ---- Screen colours --------------------------------------------------------------------------

void frmSnapshot::SetScreenColours(bool on)
{
    // The document's change redraws the picture, and the redraw sets the timer going.
    m_doc.SetScreenColours(on);
}

bool frmSnapshot::FlashShownSwapped() const
{
    return m_picture && m_picture->FlashShownSwapped();
}

bool frmSnapshot::FlashTimerRunning() const
{
    return m_picture && m_picture->FlashTimerRunning();
}

void frmSnapshot::FlashTick()
{
    if (m_picture)
        m_picture->FlashTick();
}

QImage frmSnapshot::PictureForExport() const
{
    return m_picture ? m_picture->PictureForExport() : QImage();
}

void frmSnapshot::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_picture)
        m_picture->FollowFlash();
}

void frmSnapshot::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_picture) {
        QPainter p(this);
        m_picture->PaintFocusFrame(p);
    }
}

void frmSnapshot::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_picture)
        m_picture->FollowFlash();
}

// ---- Comparing with another file --------------------------------------------------------------

void frmSnapshot::CompareWith()
{
    if (m_comparison)
        m_comparison->CompareWith();
}

void frmSnapshot::StepDifference(bool forward)
{
    if (m_comparison)
        m_comparison->Step(forward);
}

bool frmSnapshot::Comparing() const
{
    return m_comparison && m_comparison->On();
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

// ---- Image tools, the net and the selection --------------------------------------------------

void frmSnapshot::picImage_MouseDown(int Button, int Shift, double X, double Y)
{
    Q_UNUSED(Shift);
    m_picture->picImage_MouseDown(Button, X, Y);
}

void frmSnapshot::picImage_MouseMove(int Button, int Shift, double X, double Y)
{
    Q_UNUSED(Shift);
    m_picture->picImage_MouseMove(Button, X, Y);
}

void frmSnapshot::picImage_MouseUp(int Button, int Shift, double X, double Y)
{
    Q_UNUSED(Shift);
    m_picture->picImage_MouseUp(Button, X, Y);
}

void frmSnapshot::ClearNet()
{
    m_doc.GetSelection().Hide();
}

void frmSnapshot::Copy(bool iCut)
{
    m_commands->Copy(iCut);
}

void frmSnapshot::Delete()
{
    m_commands->Delete();
}

void frmSnapshot::Paste()
{
    m_commands->Paste();
}

void frmSnapshot::PasteImage()
{
    m_commands->PasteImage();
}

void frmSnapshot::CopyAsSource(bool cArray)
{
    m_commands->CopyAsSource(cArray);
}

void frmSnapshot::ExportSelectionToBMP()
{
    m_commands->ExportSelectionToBMP();
}

FloatingBlock &frmSnapshot::Floating()
{
    return m_picture->Floating();
}

QRect frmSnapshot::imgClipRect() const
{
    return m_picture ? m_picture->imgClipRect() : QRect();
}

int frmSnapshot::PictureTag() const
{
    return m_picture ? m_picture->PictureTag() : 0;
}

void frmSnapshot::PlotPixel(float X, float Y, int16_t Ink, int16_t Redraw)
{
    ::PlotPixel(m_doc, double(X), double(Y), Ink, Redraw != 0);
}

bool frmSnapshot::PixelIsSet(float X, float Y) const
{
    return ::PixelIsSet(m_doc, double(X), double(Y));
}

// ---- Layout ----------------------------------------------------------------------------------------

void frmSnapshot::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmSnapshot::Form_Resize()
{
    if (!m_picture)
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
    QWidget *container = picContainer();
    container->resize(std::max(0, S - 122), std::max(0, H - 38));
    m_status->Layout(S, H);
    m_navigation->Layout(container->width(), container->height());
    m_picture->FitPicture();
}

// ---- Controls ----------------------------------------------------------------------------------------

const Navigation::SpinnerTables &frmSnapshot::Tables() const
{
    static const Navigation::SpinnerTables none;
    return m_navigation ? m_navigation->Tables() : none;
}

QProgressBar *frmSnapshot::barProgress() const { return m_status ? m_status->barProgress() : nullptr; }
QWidget *frmSnapshot::picContainer() const { return m_picture ? m_picture->picContainer() : nullptr; }
SnapshotPicture *frmSnapshot::picImage() const { return m_picture ? m_picture->picImage() : nullptr; }
QLabel *frmSnapshot::lblCaption(int i) const { return m_navigation ? m_navigation->lblCaption(i) : nullptr; }
QLineEdit *frmSnapshot::txtValue(int i) const { return m_navigation ? m_navigation->txtValue(i) : nullptr; }
QScrollBar *frmSnapshot::scrValue(int i) const { return m_navigation ? m_navigation->scrValue(i) : nullptr; }
QScrollBar *frmSnapshot::scrAddr() const { return m_navigation ? m_navigation->scrAddr() : nullptr; }
QLineEdit *frmSnapshot::txtScroll() const { return m_navigation ? m_navigation->txtScroll() : nullptr; }
QPushButton *frmSnapshot::cmdScroll() const { return m_navigation ? m_navigation->cmdScroll() : nullptr; }
QPushButton *frmSnapshot::cmdOptions() const { return m_navigation ? m_navigation->cmdOptions() : nullptr; }
QPushButton *frmSnapshot::cmdColour(int i) const { return m_status ? m_status->cmdColour(i) : nullptr; }
QWidget *frmSnapshot::sbrSnapshot() const { return m_status ? m_status->sbrSnapshot() : nullptr; }
QLabel *frmSnapshot::statusPanel(int panel) const { return m_status ? m_status->statusPanel(panel) : nullptr; }
