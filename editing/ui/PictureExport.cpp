// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/ui/PictureExport.h"

#include "editing/ui/frmPngOptions.h"
#include "animation/SpriteSheet.h"
#include "app/Prompter.h"
#include "snapshot/PngWriter.h"
#include "snapshot/SnapshotSave.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

// Asks where and how a picture is to be saved, then writes it. AskSheetFileName settles the
// picture's name and the overwriting of the frame data beside it. WritePictureAsAsked may ask for
// a transparency, and that choice decides between the plain writer and the PNG writer that takes a
// mask.
QString SpriteSheetFilter()
{
    return QStringLiteral("Sprite sheet (*.png)|*.png|All files (*.*)|*.*");
}

QString AskSheetFileName(const QString &title, const QString &filter, const QString &initialName)
{
    const QString chosen = AskSaveFileName(title, filter, initialName);
    if (chosen.isEmpty())
        return {};
    // The frame data is written too: the dialog only asked about the picture.
    const QString json = SheetJsonPath(chosen);
    const QFileInfo info(json);
    if (info.exists() && !info.isDir()
        && MsgBox(json.toLower() + QStringLiteral(" already exists, overwrite?"), QStringLiteral("Save"),
                  Prompter::Buttons::YesNo, Prompter::Icon::Question)
               != Prompter::Answer::Yes)
        return {};
    // Only the picture's path goes back; the frame data's path can be derived from it again.
    return chosen;
}

PictureExportResult WritePictureAsAsked(const QString &path, const QImage &picture, int zoom, bool maskAllowed,
                                        const TransparentFor &transparentFor, QString *error)
{
    TransparencyChoice choice;
    // Without a transparentFor callback the options dialog is skipped, even for a PNG.
    if (IsPngName(path) && transparentFor) {
        const std::optional<TransparencyChoice> asked =
            frmPngOptions::GetPngTransparency(maskAllowed, QApplication::activeWindow());
        // No value means the dialog was cancelled, which differs from choosing no transparency:
        // that still writes the picture.
        if (!asked)
            return PictureExportResult::Cancelled;
        choice = *asked;
    }
    if (choice.kind == Transparency::None)
        return WriteViewPicture(path, picture, zoom, error) ? PictureExportResult::Written
                                                            : PictureExportResult::Failed;
    const BitRows transparent = transparentFor(choice);
    if (transparent.IsNull()) {
        if (error)
            *error = QDir::toNativeSeparators(path) + QStringLiteral(": there is not enough memory to write it");
        return PictureExportResult::Failed;
    }
    // The pixels are read below as 32-bit values, so other formats are converted first.
    const QImage pixels = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                              ? picture
                              : picture.convertToFormat(QImage::Format_RGB32);
    // rows only points into pixels, which must therefore live until the write is done. The stride
    // is counted in pixels: 400 bytes a line make 100.
    const PixelRows rows{reinterpret_cast<const uint32_t *>(pixels.constBits()), pixels.width(), pixels.height(),
                         pixels.bytesPerLine() / 4};
    return WriteViewPng(path, rows, transparent, zoom, error) ? PictureExportResult::Written
                                                              : PictureExportResult::Failed;
}
