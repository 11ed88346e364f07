// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DialogNames.h"
#include "animation/ui/AnimationCommands.h"

#include "animation/ui/frmAnimation.h"
#include "animation/GifWriter.h"
#include "app/Prompter.h"
#include "app/Program.h"
#include "app/ui/FrameServices.h"
#include "snapshot/SnapshotSave.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>


const QString GifFileFilter = QStringLiteral("GIF image (*.gif)|*.gif|All files (*.*)|*.*");

namespace {
// A window in its own sub-window of the frame, launched; given up when Launch was.
frmAnimation *launchWindow(FrameServices *frame, const QString &path)
{
    auto *window = new frmAnimation(frame);
    QMdiSubWindow *sub = nullptr;
    if (frame) {
        sub = frame->AddDocument(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->hide();
    }
    if (!window->Launch(path)) {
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
    FillFromSnapshotView(SharedAnimSettings, view);
    return NewAnimation(frame);
}

frmAnimation *AnimateSnapshot(FrameServices *frame, const frmSnapshot *snapshot)
{
    if (!snapshot)
        return nullptr;
    SnapshotViewValues view;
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

SaveOutcome ExportAnimationGifCommand(frmAnimation *window)
{
    if (!window)
        return SaveOutcome::Cancelled;
    const QString own = window->GetFilename();
    const QString initial = own.isEmpty() ? QString() : QFileInfo(own).path() + QLatin1Char('/')
                                                            + QFileInfo(own).completeBaseName() + QStringLiteral(".gif");
    const QString path = AskSaveFileName(QStringLiteral("Export to animated GIF"), GifFileFilter,
                                         own.isEmpty() ? QString() : QDir::cleanPath(initial));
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
