// SPDX-License-Identifier: GPL-3.0-or-later
#include "animation/ui/frmAnimation.h"

#include "animation/AnimationFile.h"
#include "animation/ui/frmAnimSetup.h"
#include "app/DialogNames.h"
#include "app/PathLookup.h"
#include "app/Prompter.h"
#include "app/Program.h"
#include "editing/ToolCursors.h"
#include "help/ui/HelpFilter.h"
#include "app/ui/FrameServices.h"
#include "renderer/vyr.h"
#include "snapshot/ViewAddressing.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <bit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>


const QString AnimationFileFilter = QStringLiteral("Animation files (*.ANM)|*.ANM|All files (*.*)|*.*");

namespace {
const char *const ButtonTags[5] = {"BACK", "STOP", "PLAY", "FORWARD", "SETUP"};
const HelpId ButtonHelp[5] = {HelpId::AnimationBack, HelpId::AnimationStop, HelpId::AnimationPlay,
                              HelpId::AnimationForward, HelpId::AnimationSetup};
const char *const ButtonIcons[4] = {":/animation/back.xpm", ":/animation/stop.xpm", ":/animation/play.xpm",
                                    ":/animation/forward.xpm"};
// An MDI child's frame on the design screen: 4-pixel borders and the caption.
const QMargins DesignFrame(4, 24, 4, 4);

// The picture area: a sunken 2-pixel border with the frame magnified inside. A tick paints
// only the exposed picture, drawn at the zoom straight into the surface being painted.
class AnimationPicture : public QWidget {
public:
    explicit AnimationPicture(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("picImage"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
    }
    int zoomFactor = 1;
    QSize frameSize; // in view pixels; empty before the first frame
    std::function<void(Qt::MouseButton)> mouseDown;
    // Draws the zoomed frame pixels of part into pixels (stride pixels a row).
    std::function<void(uint32_t *pixels, qsizetype stride, const QRect &part)> renderPart;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        const QRect picture = frameSize.isEmpty() || !renderPart
                                  ? QRect()
                                  : QRect(QPoint(2, 2), frameSize * zoomFactor);
        if (!event->region().subtracted(picture).isEmpty())
            paintBorder(p, picture);
        if (picture.isEmpty())
            return;
        for (const QRect &exposed : event->region()) {
            const QRect part = exposed.intersected(picture);
            if (!part.isEmpty() && !paintIntoSurface(p, part, picture.topLeft()))
                paintThroughImage(p, part, picture.topLeft());
        }
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (mouseDown)
            mouseDown(event->button());
    }

private:
    // The bevel's eight one-pixel lines cover the 2-pixel border, each a filled rectangle (a
    // cosmetic pen costs as much as the whole picture); grey shows only where the picture does
    // not reach. The painter keeps to the exposed region by itself.
    void paintBorder(QPainter &p, const QRect &picture)
    {
        const int w = width(), h = height();
        for (const QRect &r : QRegion(rect().adjusted(2, 2, -2, -2)).subtracted(picture))
            p.fillRect(r, QColor(192, 192, 192));
        const QColor shadow(128, 128, 128), dark(64, 64, 64), light(224, 224, 224);
        p.fillRect(QRect(0, 0, w, 1), shadow);
        p.fillRect(QRect(0, 0, 1, h), shadow);
        p.fillRect(QRect(1, 1, w - 2, 1), dark);
        p.fillRect(QRect(1, 1, 1, h - 2), dark);
        p.fillRect(QRect(0, h - 1, w, 1), Qt::white);
        p.fillRect(QRect(w - 1, 0, 1, h), Qt::white);
        p.fillRect(QRect(1, h - 2, w - 2, 1), light);
        p.fillRect(QRect(w - 2, 1, 1, h - 2), light);
    }

    // The surface under the painter when it is a plain 32-bit image at one device pixel a
    // pixel (the window's backing store): the part is drawn into it where the painter may paint.
    bool paintIntoSurface(QPainter &p, const QRect &part, QPoint origin)
    {
        QPaintEngine *engine = p.paintEngine();
        QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
        if (!device || device->devType() != QInternal::Image)
            return false;
        auto *surface = static_cast<QImage *>(device);
        const QImage::Format format = surface->format();
        const QTransform t = p.deviceTransform();
        if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied &&
             format != QImage::Format_ARGB32) ||
            surface->devicePixelRatio() != 1.0 || t.type() > QTransform::TxTranslate)
            return false;
        const QPoint offset(qRound(t.dx()), qRound(t.dy()));
        QRegion target = QRegion(part.translated(offset)).intersected(surface->rect());
        if (const QRegion clip = engine->systemClip(); !clip.isEmpty())
            target = target.intersected(clip);
        const qsizetype stride = surface->bytesPerLine() / 4;
        for (const QRect &r : target) {
            auto *pixels = reinterpret_cast<uint32_t *>(surface->bits()) + qsizetype(r.top()) * stride + r.left();
            renderPart(pixels, stride, r.translated(-offset - origin));
        }
        return true;
    }

    // Elsewhere (a grab into a pixmap, a scaled screen): drawn aside, then copied.
    void paintThroughImage(QPainter &p, const QRect &part, QPoint origin)
    {
        if (m_part.width() < part.width() || m_part.height() < part.height())
            m_part = AlignedImage(part.size().expandedTo(m_part.size()));
        if (m_part.isNull())
            return;
        renderPart(reinterpret_cast<uint32_t *>(m_part.bits()), m_part.bytesPerLine() / 4, part.translated(-origin));
        p.drawImage(part.topLeft(), m_part, QRect(QPoint(0, 0), part.size()));
    }

    QImage m_part; // what renderPart draws off the surface, grown as needed
};
} // namespace

frmAnimation::frmAnimation(FrameServices *frame, QWidget *parent) : DocumentWindow(parent), m_host(frame)
{
    setObjectName(QStringLiteral("frmAnimation"));
    setProperty("Tag", QStringLiteral("ANIMATION"));
    setAttribute(Qt::WA_DeleteOnClose);
    SetHelpId(this, HelpId::None);

    auto *picture = new AnimationPicture(this);
    picture->mouseDown = [this](Qt::MouseButton b) { picImage_MouseDown(b); };
    picture->renderPart = [this](uint32_t *pixels, qsizetype stride, const QRect &part) {
        ViewState view = m_frameView;
        view.zoomIndex = 1 + std::countr_zero(unsigned(static_cast<AnimationPicture *>(m_picture)->zoomFactor));
        DrawViewPart(view, reinterpret_cast<const uint8_t *>(m_snapshotBytes.constData()), m_settings.Attribute,
                     g_Config.Palette, pixels, part.width(), part.height(), stride, part.left(), part.top());
    };
    picture->setCursor(ToolCursor(3)); // the magnifier of the snapshot view
    SetHelpId(picture, HelpId::AnimationPicture);
    picture->move(8, 8);
    m_picture = picture;

    for (int i = 0; i < 5; ++i) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("cmdControl%1").arg(i));
        button->setProperty("Tag", QString::fromLatin1(ButtonTags[i]));
        if (i < 4) {
            button->setIcon(QIcon(QString::fromLatin1(ButtonIcons[i])));
            button->setFixedSize(24, 21);
        } else {
            button->setText(QStringLiteral("&Setup"));
            button->setFixedSize(49, 21);
        }
        SetHelpId(button, ButtonHelp[i]);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdControl_Click(i); });
        m_buttons[i] = button;
    }
    m_buttons[1]->setEnabled(false);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    connect(m_timer, &QTimer::timeout, this, &frmAnimation::Timer1_Timer);
}

frmAnimation::~frmAnimation()
{
    // The frame may announce activations while this window is being taken apart.
    disconnect(m_activation);
}

QMdiSubWindow *frmAnimation::subWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

// ---- The record ------------------------------------------------------------------------

void frmAnimation::AnimToGlobal()
{
    CopyExchangedFields(m_settings, SharedAnimSettings);
}

void frmAnimation::GlobalToAnim()
{
    CopyExchangedFields(SharedAnimSettings, m_settings);
}

bool frmAnimation::Launch(const QString &AnimFile)
{
    Form_Load();
    const QString title = QStringLiteral("Animation");
    if (AnimFile.trimmed().isEmpty()) {
        if (!frmAnimSetup::GetAnimSettings(m_host))
            return false;
        GlobalToAnim();
        m_settings.Zoom = 1;
        measureSnapshot();
        m_settings.AnimFile.clear();
        m_changed = true;
    } else {
        m_settings = AnimationSettings();
        // Names come back lower-cased from the recent list; read the file that really is there.
        const QString found = FindPathAnyCase(AnimFile);
        QString error;
        if (!ReadAnimationFile(found.isEmpty() ? AnimFile : found, m_settings, &error)) {
            MsgBox(error, title, Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
            return false;
        }
        m_animFile = FileIdentity::Of(m_settings.AnimFile);
        if (FindSnapshotFile(m_settings.SnapshotFile).isEmpty()) {
            const auto answer = MsgBox(
                QStringLiteral("The snapshot associated with this animation cannot be found.  Select another?"), title,
                Prompter::Buttons::YesNo, Prompter::Icon::Question);
            if (answer != Prompter::Answer::Yes)
                return false;
            AnimToGlobal();
            if (!frmAnimSetup::GetAnimSettings(m_host))
                return false;
            GlobalToAnim();
            measureSnapshot();
            if (AnimSettingsChanged)
                m_changed = true;
        }
    }
    if (!loadFrames())
        return false;

    SetOpen(true);
    m_stepper.Restart();
    SetPositions();
    ShowCurrentFrame();
    if (QMdiSubWindow *sub = subWindow())
        sub->show();
    else
        show();
    Form_Activate();
    return true;
}

void frmAnimation::measureSnapshot()
{
    const QString snapshot = FindSnapshotFile(m_settings.SnapshotFile);
    m_settings.SnapshotLength = int32_t(std::max<qint64>(0, AnimationSnapshotLength(snapshot, &m_settings.MemoryImage)));
}

bool frmAnimation::loadFrames()
{
    QString error;
    const QString snapshot = FindSnapshotFile(m_settings.SnapshotFile);
    if (m_settings.SnapshotLength < 1 || !LoadAnimationBytes(m_settings, snapshot, m_snapshotBytes, &error)) {
        if (error.isEmpty())
            error = QStringLiteral("The snapshot %1 is empty.").arg(m_settings.SnapshotFile.trimmed());
        MsgBox(error, QStringLiteral("Animation"), Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        return false;
    }
    return true;
}

bool frmAnimation::SaveAnimation(const QString &sFilename)
{
    if (sFilename.isEmpty())
        return true;
    AnimationSettings saved = m_settings;
    saved.AnimFile = sFilename.toLower(); // stored names are lower-cased; the window keeps the real one
    QString error;
    // The window's own file swapped for a link since: writing would change another file.
    if (sFilename == m_settings.AnimFile)
        error = LinkedElsewhere(sFilename, m_animFile);
    if (!error.isEmpty() || !WriteAnimationFile(sFilename, saved, &error)) {
        MsgBox(QStringLiteral("Could not write ") + error, QStringLiteral("Save"), Prompter::Buttons::Ok,
               Prompter::Icon::Exclamation);
        return false;
    }
    m_settings.AnimFile = sFilename;
    m_animFile = FileIdentity::Of(sFilename); // the saved file is a new one
    m_changed = false;
    // The record cannot say that the frames are the memory's; should the note be lost, the
    // record's length still tells it (MadeFromMemory).
    RememberAnimationSource(sFilename, m_settings);
    return true;
}

SaveOutcome frmAnimation::Save()
{
    const QString name = GetFilename();
    if (name.isEmpty())
        return SaveAs();
    return SaveAnimation(name) ? SaveOutcome::Saved : SaveOutcome::Failed;
}

SaveOutcome frmAnimation::SaveAs()
{
    // The name is shown lower-cased, but written where the user pointed: on a system that
    // tells cases apart the lower-cased path may name another file or no folder at all.
    const QString path =
        AskSaveDialogName(QStringLiteral("Save animation file as..."), AnimationFileFilter, GetFilename());
    if (path.isEmpty())
        return SaveOutcome::Cancelled;
    // A folder is no file to overwrite: the write itself says what is in the way.
    const QFileInfo info(path);
    if (info.exists() && !info.isDir()) {
        const auto answer = MsgBox(path.toLower() + QStringLiteral(" already exists, overwrite?"),
                                   QStringLiteral("Save"), Prompter::Buttons::YesNo, Prompter::Icon::Question);
        if (answer != Prompter::Answer::Yes)
            return SaveOutcome::Cancelled;
    }
    return SaveAnimation(path) ? SaveOutcome::Saved : SaveOutcome::Failed;
}

// ---- Playing -------------------------------------------------------------------------------

void frmAnimation::ShowCurrentFrame()
{
    const int width = m_settings.Width, lines = m_settings.Lines;
    if (width < 1 || lines < 1)
        return;
    // The frame is a one-column view of the snapshot, drawn like every view: the picture draws
    // what it shows at the zoom when it paints, so a tick renders each pixel once.
    m_frameView = FrameView(m_settings, m_stepper.CurrentFrame, m_snapshotBytes.size());
    m_frameStale = true;
    auto *picture = static_cast<AnimationPicture *>(m_picture);
    picture->frameSize = QSize(width, lines);
    picture->update(QRect(QPoint(2, 2), picture->frameSize * picture->zoomFactor));
}

const QImage &frmAnimation::FrameImage() const
{
    const int width = m_settings.Width, lines = m_settings.Lines;
    if (!m_frameStale || width < 1 || lines < 1)
        return m_frame;
    if (m_frame.width() != width || m_frame.height() != lines)
        m_frame = QImage(width, lines, QImage::Format_RGB32);
    DrawView(m_frameView, reinterpret_cast<const uint8_t *>(m_snapshotBytes.constData()), m_settings.Attribute,
             g_Config.Palette, false, reinterpret_cast<uint32_t *>(m_frame.bits()), width, lines,
             m_frame.bytesPerLine() / 4);
    m_frameStale = false;
    return m_frame;
}

void frmAnimation::NextFrame()
{
    if (m_stepper.Next(m_settings.Frames, m_settings.RepeatType))
        StopPlay();
    ShowCurrentFrame();
}

void frmAnimation::PreviousFrame()
{
    if (m_stepper.Previous(m_settings.Frames, m_settings.RepeatType))
        StopPlay();
    ShowCurrentFrame();
}

void frmAnimation::Play()
{
    m_buttons[0]->setEnabled(false);
    m_buttons[1]->setEnabled(true);
    m_buttons[2]->setEnabled(false);
    m_buttons[3]->setEnabled(false);
    m_buttons[4]->setEnabled(false);
    m_timer->start();
}

void frmAnimation::StopPlay()
{
    m_buttons[0]->setEnabled(true);
    m_buttons[1]->setEnabled(false);
    m_buttons[2]->setEnabled(true);
    m_buttons[3]->setEnabled(true);
    m_buttons[4]->setEnabled(true);
    m_timer->stop();
}

void frmAnimation::SetZoom(int NewZoom)
{
    if (NewZoom == m_settings.Zoom || NewZoom < 1 || NewZoom > 5)
        return;
    const bool playing = IsPlaying();
    m_changed = true;
    m_settings.Zoom = int16_t(NewZoom);
    SetPositions();
    ShowCurrentFrame();
    if (playing)
        Play();
}

void frmAnimation::SetPositions()
{
    setWindowTitle(m_settings.Title.trimmed());
    if (QMdiSubWindow *sub = subWindow())
        sub->setWindowTitle(windowTitle());
    m_timer->setInterval(std::max<int>(1, m_settings.Pause));
    StopPlay();
    const int zf = MagnificationOf(m_settings.Zoom);
    static_cast<AnimationPicture *>(m_picture)->zoomFactor = zf;
    m_picture->setFixedSize(zf * m_settings.Width + 4, zf * m_settings.Lines + 4);
    const int outerWidth = m_picture->width() <= 153 ? Px(2645) : Px(Twips(m_picture->width() + 22));
    setOuterSize(outerWidth, Px(Twips(m_picture->height() + 70)));
    placeControls();
}

QSize frmAnimation::frameMargins() const
{
    QMargins m = DesignFrame;
    if (QMdiSubWindow *sub = subWindow(); sub && !sub->contentsMargins().isNull())
        m = sub->contentsMargins();
    return QSize(m.left() + m.right(), m.top() + m.bottom());
}

void frmAnimation::setOuterSize(int width, int height)
{
    if (QMdiSubWindow *sub = subWindow())
        sub->resize(width, height);
    const QSize margins = frameMargins();
    resize(width - margins.width(), height - margins.height());
}

void frmAnimation::placeControls()
{
    // Laid out for the inner width, which the frame decides once the window is shown.
    const int innerWidth = subWindow() ? subWindow()->width() - frameMargins().width() : width();
    const int pictureWidth = m_picture->width();
    const bool narrow = pictureWidth <= 153;
    m_picture->move(narrow ? (innerWidth - pictureWidth) / 2 : 8, 8);
    const int top = m_picture->height() + 17;
    int left = narrow ? 8 : innerWidth / 2 - 77;
    for (int i = 0; i < 5; ++i) {
        m_buttons[i]->move(left, top);
        left += i < 3 ? 24 : 32;
    }
}

// ---- Events ---------------------------------------------------------------------------------

void frmAnimation::cmdControl_Click(int index)
{
    const QString tag = m_buttons[index]->property("Tag").toString();
    if (tag == QLatin1String("BACK")) {
        PreviousFrame();
    } else if (tag == QLatin1String("STOP")) {
        StopPlay();
    } else if (tag == QLatin1String("PLAY")) {
        Play();
    } else if (tag == QLatin1String("FORWARD")) {
        NextFrame();
    } else if (tag == QLatin1String("SETUP")) {
        AnimToGlobal();
        if (frmAnimSetup::GetAnimSettings(m_host)) {
            const AnimationSettings before = m_settings;
            GlobalToAnim();
            // Another snapshot named: its frames come from its own bytes, not the old file's.
            const QString snapshot = FindSnapshotFile(m_settings.SnapshotFile);
            if (snapshot != FindSnapshotFile(before.SnapshotFile) || m_settings.MemoryImage != before.MemoryImage) {
                measureSnapshot();
                QByteArray previous = m_snapshotBytes;
                if (!loadFrames()) {
                    m_settings = before;
                    m_snapshotBytes = std::move(previous);
                    m_picture->setFocus(Qt::OtherFocusReason);
                    return;
                }
            }
            m_stepper.Restart();
            SetPositions();
            ShowCurrentFrame();
            if (AnimSettingsChanged)
                m_changed = true;
        }
    }
    m_picture->setFocus(Qt::OtherFocusReason);
}

void frmAnimation::picImage_MouseDown(Qt::MouseButton button)
{
    const bool playing = IsPlaying();
    if (button == Qt::LeftButton && m_settings.Zoom < 5) {
        ++m_settings.Zoom;
        m_changed = true;
    } else if (button == Qt::RightButton && m_settings.Zoom >= 2) {
        --m_settings.Zoom;
        m_changed = true;
    }
    SetPositions();
    ShowCurrentFrame();
    if (playing)
        Play();
}

void frmAnimation::Form_Load()
{
    setOuterSize(Px(3500), Px(3500));
    Form_Activate();
    if (QMdiSubWindow *sub = subWindow()) {
        if (QMdiArea *area = sub->mdiArea()) {
            m_activation = connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *active) {
                if (active && active == subWindow())
                    Form_Activate();
            });
        }
    }
}

void frmAnimation::Form_Activate()
{
    if (FrameServices *frame = m_host)
        frame->SetStatusText(windowTitle());
}

bool frmAnimation::AgreeToClose()
{
    if (!m_agreed && m_changed && g_Config.PromptToSave != 0) {
        const QString name = GetFilename().toLower();
        const QString question = name.isEmpty() ? QStringLiteral("Save new animation?")
                                                : QStringLiteral("Save changes to %1?").arg(name);
        switch (MsgBox(question, QStringLiteral("Animation"), Prompter::Buttons::YesNoCancel,
                       Prompter::Icon::Question)) {
        case Prompter::Answer::Cancel:
            return false;
        case Prompter::Answer::Yes:
            // Only a save that happened lets the window go: a cancelled Save as or a failed
            // write keeps it and its changes.
            if (Save() != SaveOutcome::Saved)
                return false;
            break;
        default:
            break;
        }
    }
    m_agreed = true;
    return true;
}

bool frmAnimation::Form_Unload()
{
    if (!AgreeToClose())
        return false;
    m_timer->stop();
    SetOpen(false);
    return true;
}

void frmAnimation::closeEvent(QCloseEvent *event)
{
    if (Form_Unload())
        event->accept();
    else
        event->ignore();
}

void frmAnimation::resizeEvent(QResizeEvent *event)
{
    DocumentWindow::resizeEvent(event);
    placeControls();
}
