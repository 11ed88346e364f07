// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing an exported picture as its name asks: a Windows bitmap, or a PNG after the small
// dialog that asks which of its pixels are transparent. Export view and Export selection share it.

#include "snapshot/Transparency.h"

#include <QImage>
#include <QString>
#include <functional>

// The save dialog's filter of the sheets cut from a picture.
QString SpriteSheetFilter();

// The save dialog of a sprite sheet: its PNG's name, once the user agreed to replace both the
// PNG and the frame data beside it where they exist; empty when not.
QString AskSheetFileName(const QString &title, const QString &filter, const QString &initialName);

enum class PictureExportResult { Written, Cancelled, Failed };

// Which pixels of the picture (at 1:1) are transparent for a choice other than none.
using TransparentFor = std::function<BitRows(const TransparencyChoice &)>;

// picture (at 1:1) magnified zoom times to path. A PNG name first shows frmPngOptions (Mask
// offered when maskAllowed); None writes exactly what WriteViewPicture writes. On Failed
// *error names the path and the reason.
PictureExportResult WritePictureAsAsked(const QString &path, const QImage &picture, int zoom, bool maskAllowed,
                                        const TransparentFor &transparentFor, QString *error);
