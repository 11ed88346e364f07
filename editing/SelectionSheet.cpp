// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/SelectionSheet.h"

#include <QFileInfo>
#include <cmath>

namespace {
// bits cut to area; what lies outside bits is outside.
BitRows cut(const BitRows &bits, const QRect &area, bool outside)
{
    BitRows out = MakeBitRows(area.width(), area.height(), outside);
    // A failed allocation leaves out null, which the callers can tell from a finished cut.
    if (!out.IsNull() && !bits.IsNull())
        CopyBits(bits, area.x(), area.y(), area.width(), area.height(), out, 0, 0);
    return out;
}
} // namespace

QRect BlockArea(const SelectionBlock &block)
{
    // Image positions divided by the zoom give view pixels: a left edge of 16 at zoom 8 is column
    // 2.
    const int zoom = std::max(block.Zoom(), 1);
    return QRect(int(std::floor(block.X(0) / zoom)), int(std::floor(block.Y(0) / zoom)), block.Columns(),
                 block.Rows());
}

BitRows SelectionTransparency(const ViewState &view, const uint8_t *buffer, const QRect &area,
                              const TransparencyChoice &choice)
{
    // These cases return before the view's transparency is worked out.
    if (choice.kind == Transparency::None || area.isEmpty() || !TransparencyRefusal(view, choice).empty())
        return BitRows();
    return cut(TransparentBits(view, buffer, choice), area, true);
}

bool WriteSelectionSheet(const QString &pngPath, const ViewState &view, const uint8_t *buffer, int attribute,
                         const std::array<uint32_t, 16> &palette, const QRect &area, int frameWidth, int frameHeight,
                         const TransparencyChoice &transparency, QString *error)
{
    // The frames are laid out over the selection's size, not the view's. The base name loses its
    // folder and last suffix only, so "a.b.png" gives "a.b".
    const SheetLayout layout = CutSheetLayout(area.width(), area.height(), frameWidth, frameHeight, 1,
                                              QFileInfo(pngPath).completeBaseName().toStdString());
    if (!layout.ok())
        return WriteSpriteSheet(pngPath, SheetPicture(), layout, error);
    // One ink and one paper: a selection's cells need not line up with the screen's.
    ViewState plain = view;
    // Set on the copy, so the caller's view keeps its setting.
    plain.screenColours = false;
    SheetPicture sheet = ViewSheetPicture(plain, buffer, attribute, palette, transparency);
    if (sheet.ok()) {
        // Beyond the view the graphic is filled with 0 and the mask with 1, so those pixels are
        // paper and transparent.
        sheet.picture.graphic = cut(sheet.picture.graphic, area, false);
        if (transparency.kind != Transparency::None)
            sheet.transparent = cut(sheet.transparent, area, true);
        // A null mask means failure only when transparency was asked for; without it, none is cut.
        if (sheet.picture.graphic.IsNull() || (transparency.kind != Transparency::None && sheet.transparent.IsNull()))
            sheet.error = "there is not enough memory to write it";
    }
    return WriteSpriteSheet(pngPath, sheet, layout, error);
}
