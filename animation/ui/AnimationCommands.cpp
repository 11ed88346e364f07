// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DialogNames.h"
#include "animation/ui/AnimationCommands.h"

#include "animation/ui/frmAnimation.h"
#include "animation/GifWriter.h"
#include "animation/SpriteSheet.h"
#include "editing/ui/PictureExport.h"
#include "editing/ui/frmSheetOptions.h"
#include "app/Prompter.h"
#include "app/Program.h"
#include "app/ui/FrameServices.h"
#include "snapshot/SnapshotSave.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>


// Carries out the animation commands: opening windows and exporting. New, Open and both
// AnimateSnapshot forms end in launchWindow, which returns null when the launch is given up; a
// snapshot reaches the setup through SharedAnimSettings, filled beforehand. The two exports ask
// for everything first, then make one write call, and report cancelled, failed or saved, with a
// message box on failure.
const QString GifFileFilter = QStringLiteral("GIF image (*.gif)|*.gif|All files (*.*)|*.*");
// The header declares these names extern, which gives the constants linkage outside this file;
// without that a const here would be private to it.
const QString SheetFileFilter = QStringLiteral("PNG images (*.PNG)|*.PNG|All files (*.*)|*.*");

namespace {
// A window in its own sub-window of the frame, launched; given up when Launch was.
frmAnimation *launchWindow(FrameServices *frame, const QString &path)
{
    auto *window = new frmAnimation(frame);
    QMdiSubWindow *sub = nullptr;
    if (frame) {
        // The window joins the frame before its launch but stays hidden, so a launch that is given
        // up never shows an unfinished window there.
        sub = frame->AddDocument(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->hide();
    }
    if (!window->Launch(path)) {
        // The sub-window owns the window inside it, so deleting sub destroys both; only a window
        // without a frame is deleted directly.
        if (sub)
            delete sub;
        else
            delete window;
        return nullptr;
    }
    if (frame && sub) {
        frame->PlaceNewWindow(sub);
        // On top and active, also over the snapshot window it was made from, whatever the
        // workspace did when the setup dialog gave the frame back.
        frame->mdiArea()->setActiveSubWindow(sub);
        sub->raise();
    }
    return window;
}
} // namespace

frmAnimation *NewAnimation(FrameServices *frame)
{
    return launchWindow(frame, QString());
}

frmAnimation *OpenAnimation(FrameServices *frame, const QString &path)
{
    QString chosen = path.trimmed();
    if (chosen.isEmpty()) {
        chosen = AskOpenDialogName(QStringLiteral("Open animation file..."), AnimationFileFilter, QString());
        if (chosen.isEmpty())
            return nullptr;
    }
    return launchWindow(frame, chosen);
}

frmAnimation *AnimateSnapshot(FrameServices *frame, const SnapshotViewValues &view)
{
    // Has to come before NewAnimation, whose setup dialog fills its fields from
    // SharedAnimSettings. Nothing here restores the earlier settings if the user then cancels.
    FillFromSnapshotView(SharedAnimSettings, view);
    return NewAnimation(frame);
}

frmAnimation *AnimateSnapshot(FrameServices *frame, const frmSnapshot *snapshot)
{
    if (!snapshot)
        return nullptr;
    SnapshotViewValues view;
    // The real path wins when there is one; otherwise the window's file name serves.
    view.FileName = snapshot->GetRealPath().isEmpty() ? snapshot->GetFilename() : snapshot->GetRealPath();
    view.Offset = snapshot->GetOffset();
    view.Width = snapshot->GetWidth();
    view.Lines = snapshot->GetLines();
    view.Columns = snapshot->GetColumns();
    view.Attribute = snapshot->GetAttribute();
    view.Mode = snapshot->GetMode();
    view.UpsideDown = snapshot->GetFlip();
    view.MemoryImage = snapshot->Document().Image() != nullptr;
    return AnimateSnapshot(frame, view);
}

namespace {
// The animation's own name with another extension, in its folder; blank for a new one.
QString BesideAnimation(const frmAnimation *window, const char *extension)
{
    const QString own = window->GetFilename();
    if (own.isEmpty())
        return QString();
    // completeBaseName drops only the last extension: art/walk.2.dat with gif suggests
    // art/walk.2.gif.
    const QFileInfo info(own);
    return QDir::cleanPath(info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.')
                           + QLatin1String(extension));
}
} // namespace

SaveOutcome ExportAnimationGifCommand(frmAnimation *window)
{
    if (!window)
        return SaveOutcome::Cancelled;
    const QString path =
        AskSaveFileName(QStringLiteral("Export to animated GIF"), GifFileFilter, BesideAnimation(window, "gif"));
    if (path.isEmpty())
        return SaveOutcome::Cancelled;
    QString error;
    if (!WriteAnimatedGif(path, window->Settings(), window->SnapshotBytes(), g_Config.Palette,
                          MagnificationOf(window->GetZoom()), &error)) {
        MsgBox(QStringLiteral("Could not write ") + error, QStringLiteral("Save"), Prompter::Buttons::Ok,
               Prompter::Icon::Exclamation);
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Saved;
}

SaveOutcome ExportAnimationSheetCommand(frmAnimation *window)
{
    if (!window)
        return SaveOutcome::Cancelled;
    const QString path =
        AskSheetFileName(QStringLiteral("Export sprite sheet"), SheetFileFilter, BesideAnimation(window, "png"));
    if (path.isEmpty())
        return SaveOutcome::Cancelled;
    const AnimationSettings &a = window->Settings();
    const QByteArray &snapshot = window->SnapshotBytes();
    // A trial layout made only to count the cells for the dialog: five Ping-Pong frames come to
    // eight. Zero columns and zoom 1 stand in for choices not made yet, and a refused layout
    // counts as 0.
    const int frames = int(AnimationSheetLayout(a, 0, 1, std::string()).frames.size());
    const auto dialog = frmSheetOptions::ForAnimation(
        frames, ModeHasMasks(FrameView(a, 0, snapshot.size()).mode), window);
    // This command has written nothing by this point, so backing out of the options needs no
    // clean-up.
    const std::optional<SheetOptions> options = dialog->Ask();
    if (!options)
        return SaveOutcome::Cancelled;
    QString error;
    if (!WriteAnimationSheet(path, a, snapshot, g_Config.Palette, options->columns, MagnificationOf(window->GetZoom()),
                             options->transparency, &error)) {
        // error already names the path as well as the reason, so the message adds neither.
        MsgBox(QStringLiteral("Could not write ") + error, QStringLiteral("Save"), Prompter::Buttons::Ok,
               Prompter::Icon::Exclamation);
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Saved;
}
