// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/ui/frmClip.h"

#include "app/DialogNames.h"
#include "app/Prompter.h"
#include "snapshot/PngWriter.h"
#include "snapshot/SnapshotSave.h"
#include "snapshot/ViewExport.h"

#include <QPointer>

frmClip::frmClip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmClip"));
    setAttribute(Qt::WA_DontShowOnScreen);
}

frmClip &frmClip::Instance()
{
    // Lives for the whole run; the pointer notices if Qt tears it down first.
    static QPointer<frmClip> holder;
    if (!holder)
        holder = new frmClip;
    return *holder;
}

void frmClip::SaveToBMP(const QImage &picture, const QString &documentFile, const QStringList &openFiles,
                        const TransparentFor &transparentFor, bool maskAllowed)
{
    // A net without height holds no pixels: there is no bitmap to write.
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1) {
        MsgBox(QStringLiteral("The selection holds no pixels, so there is nothing to save."), QStringLiteral("Save"),
               Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        return;
    }
    // The exports' save dialog: it starts from the last name any file dialog returned, or
    // from the document's name as a bitmap.
    const QString chosen = AskExportFileName(QStringLiteral("Save Bitmap file as..."), PictureFileFilter(),
                                             documentFile, QStringLiteral("bmp"), openFiles);
    if (chosen.isEmpty())
        return;
    QString error;
    if (WritePictureAsAsked(chosen, picture, 1, maskAllowed, transparentFor, &error) == PictureExportResult::Failed)
        MsgBox(QStringLiteral("Could not write ") + error, QStringLiteral("Save"),
               Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
}
