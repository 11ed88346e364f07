#include "editing/frmClip.h"

#include "app/Prompter.h"
#include "snapshot/ViewExport.h"

#include <QFileInfo>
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

void frmClip::SaveToBMP(const QImage &picture)
{
    // A net without height holds no pixels: there is no bitmap to write.
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1) {
        MsgBox(QStringLiteral("The selection holds no pixels, so there is nothing to save."), QStringLiteral("Save"),
               Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        return;
    }
    const QString chosen = Prompts()
                               .SaveFile(QStringLiteral("Save Bitmap file as..."),
                                         QStringLiteral("Bitmap Files (*.BMP)|*.BMP|All files (*.*)|*.*"),
                                         QString())
                               .trimmed();
    if (chosen.isEmpty())
        return;
    // The name is shown lower-cased; the file written is the one the user chose.
    const QString shown = chosen.toLower();
    if (QFileInfo::exists(chosen)
        && MsgBox(shown + QStringLiteral(" already exists, overwrite?"), QStringLiteral("Save"),
                  Prompter::Buttons::YesNo, Prompter::Icon::Question)
               != Prompter::Answer::Yes)
        return;
    QString error;
    if (!WriteViewBmp(chosen, picture, 1, &error))
        MsgBox(QStringLiteral("The bitmap file could not be saved.\n") + error, QStringLiteral("Save"),
               Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
}
