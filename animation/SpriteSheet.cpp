// SPDX-License-Identifier: GPL-3.0-or-later
#include "animation/SpriteSheet.h"

#include "animation/GifWriter.h"
#include "animation/SheetJson.h"
#include "app/Program.h"
#include "app/SafeFile.h"
#include "renderer/vyrColour.h"
#include "snapshot/PngWriter.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace {
// Lays out sprite sheets, draws their pictures and writes each as a PNG with a JSON file. Both
// kinds of sheet get their cells from LayOutSheet; an animation then draws every frame into its
// cell, while a cut view keeps its own picture. A refusal travels as the error text inside a
// layout or picture until WriteSpriteSheet turns it into the caller's message. Pictures stay at
// 1:1, while the positions in a layout are magnified; the zoom reaches the pixels only in the PNG
// encoder.
SheetLayout failed(std::string why)
{
    SheetLayout layout;
    layout.error = std::move(why);
    return layout;
}

// Takes 64-bit sizes so that a sheet too large for int is still reported with its true size.
std::string sizeText(int64_t w, int64_t h)
{
    return std::to_string(w) + " x " + std::to_string(h);
}

SheetPicture pictureFailed(std::string why)
{
    SheetPicture picture;
    picture.error = std::move(why);
    return picture;
}

const std::string NoMemory = "there is not enough memory to write it";
} // namespace

SheetLayout LayOutSheet(int count, int frameWidth, int frameHeight, int columns, int zoom, int duration,
                        const std::string &name)
{
    if (count < 1)
        return failed("there are no frames to put in a sheet");
    if (count > MaxSheetFrames)
        return failed("a sheet holds at most " + std::to_string(MaxSheetFrames) + " frames, not "
                      + std::to_string(count));
    if (frameWidth < 1 || frameHeight < 1)
        return failed("a frame must be at least 1 x 1 pixels, not " + sizeText(frameWidth, frameHeight));
    if (columns < 0)
        return failed("a sheet needs at least one column");
    zoom = std::max(zoom, 1);
    SheetLayout layout;
    layout.frameWidth = frameWidth;
    layout.frameHeight = frameHeight;
    layout.zoom = zoom;
    // count is at least 1 here, so columns ends up at least 1 and can divide. Ten frames with 4
    // columns give (10 + 3) / 4 = 3 rows, the last holding two; with 0 or 20 columns they make one
    // row of ten.
    layout.columns = columns == 0 || columns > count ? count : columns;
    layout.rows = (count + layout.columns - 1) / layout.columns;
    // Worked out in 64 bits and checked before narrowing. Since each cell lies inside the sheet,
    // the int products in the loop below then fit as well.
    const int64_t w = int64_t(layout.columns) * frameWidth * zoom;
    const int64_t h = int64_t(layout.rows) * frameHeight * zoom;
    if (w > INT32_MAX || h > INT32_MAX)
        return failed("the sheet would be " + sizeText(w, h) + " pixels, too large for a PNG file");
    layout.width = int(w);
    layout.height = int(h);
    layout.frames.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        SheetFrame &f = layout.frames[size_t(i)];
        f.source = i;
        f.w = frameWidth * zoom;
        f.h = frameHeight * zoom;
        // Positions are magnified like the sizes. With 4 columns of 16 x 8 frames at zoom 2, frame
        // 5 lies at x = 1 * 32, y = 1 * 16.
        f.x = i % layout.columns * f.w;
        f.y = i / layout.columns * f.h;
        f.duration = duration;
        f.name = name + " " + std::to_string(i);
    }
    return layout;
}

// Every step of the pass gets a cell of its own, even where a frame shows twice: four Ping-Pong
// frames make six cells, with sources 0 1 2 3 2 1.
SheetLayout AnimationSheetLayout(const AnimationSettings &a, int columns, int zoom, const std::string &name)
{
    const std::vector<int> order = GifFrameOrder(a.Frames, a.RepeatType);
    SheetLayout layout = LayOutSheet(int(order.size()), a.Width, a.Lines, columns, zoom, a.Pause, name);
    for (size_t i = 0; i < layout.frames.size(); ++i)
        layout.frames[i].source = order[i];
    if (layout.ok())
        layout.tag = name;
    return layout;
}

SheetLayout ViewSheetLayout(const ViewState &view, int frameWidth, int frameHeight, const std::string &name)
{
    const QSize size = PictureSize(view);
    return CutSheetLayout(size.width(), size.height(), frameWidth, frameHeight, view.ZoomFactor(), name);
}

SheetLayout CutSheetLayout(int width, int height, int frameWidth, int frameHeight, int zoom, const std::string &name)
{
    if (width < 1 || height < 1)
        return failed("there is no picture to cut into frames");
    if (frameWidth < 1 || frameHeight < 1)
        return failed("a frame must be at least 1 x 1 pixels, not " + sizeText(frameWidth, frameHeight));
    // The frame sizes were checked first because they divide here. 256 x 192 cuts into 16 x 24 as
    // 16 columns by 8 rows, 128 frames; a frame width of 24 leaves 16 pixels over and is refused.
    if (width % frameWidth != 0 || height % frameHeight != 0)
        return failed("the picture of " + sizeText(width, height) + " pixels does not divide into frames of "
                      + sizeText(frameWidth, frameHeight));
    const int columns = width / frameWidth;
    // Counted in 64 bits and held to the limit here, because LayOutSheet takes an int and would
    // see a count already narrowed.
    const int64_t count = int64_t(columns) * (height / frameHeight);
    if (count > MaxSheetFrames)
        return failed("a sheet holds at most " + std::to_string(MaxSheetFrames) + " frames, not "
                      + std::to_string(count));
    // Across then down, columns a row: every frame where it lies in the picture.
    return LayOutSheet(int(count), frameWidth, frameHeight, columns, zoom, 100, name);
}

SheetPicture AnimationSheetPicture(const AnimationSettings &a, const QByteArray &snapshot,
                                   const std::array<uint32_t, 16> &palette, const SheetLayout &layout,
                                   const TransparencyChoice &transparency)
{
    if (!layout.ok())
        return pictureFailed(layout.error);
    const auto *buffer = reinterpret_cast<const uint8_t *>(snapshot.constData());
    const qint64 length = snapshot.size();
    if (std::string refusal = TransparencyRefusal(FrameView(a, 0, length), transparency); !refusal.empty())
        return pictureFailed(refusal);
    SheetPicture sheet;
    const vyr::InkPaper colours = vyr::InkPaperOf(a.Attribute, palette.data());
    sheet.picture.ink = colours.ink;
    sheet.picture.paper = colours.paper;
    const int width = layout.columns * layout.frameWidth, height = layout.rows * layout.frameHeight;
    sheet.picture.graphic = MakeBitRows(width, height);
    const bool clear = transparency.kind != Transparency::None;
    // Starts fully transparent. Each frame's bits overwrite its own cell, so the unused cells of a
    // short last row stay clear.
    if (clear)
        sheet.transparent = MakeBitRows(width, height, true); // what no frame covers
    if (sheet.picture.graphic.IsNull() || (clear && sheet.transparent.IsNull()))
        return pictureFailed(NoMemory);
    for (size_t i = 0; i < layout.frames.size(); ++i) {
        const ViewState view = FrameView(a, layout.frames[i].source, length);
        // Uses the place i and the 1:1 frame size, not the layout's x and y, which are magnified.
        // source picks what is drawn, i where it goes.
        const int x = int(i) % layout.columns * layout.frameWidth, y = int(i) / layout.columns * layout.frameHeight;
        const BitRows graphic = ViewGraphicBits(view, buffer);
        if (graphic.IsNull())
            return pictureFailed(NoMemory);
        CopyBits(graphic, 0, 0, graphic.width, graphic.height, sheet.picture.graphic, x, y);
        if (!clear)
            continue;
        const BitRows mask = transparency.kind == Transparency::Mask ? ViewMaskBits(view, buffer) : BitRows();
        const BitRows t = TransparentBitsOf(graphic, mask, transparency);
        if (t.IsNull())
            return pictureFailed(NoMemory);
        CopyBits(t, 0, 0, t.width, t.height, sheet.transparent, x, y);
    }
    return sheet;
}

SheetPicture ViewSheetPicture(const ViewState &view, const uint8_t *buffer, int attribute,
                              const std::array<uint32_t, 16> &palette, const TransparencyChoice &transparency)
{
    return ViewTransparentPicture(view, buffer, attribute, palette, transparency);
}

// Cuts the last four characters only when they are the extension: walk.PNG gives walk.json,
// walk.v2 gives walk.v2.json.
QString SheetJsonPath(const QString &pngPath)
{
    if (pngPath.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return pngPath.left(pngPath.size() - 4) + QStringLiteral(".json");
    return pngPath + QStringLiteral(".json");
}

bool WriteSpriteSheet(const QString &pngPath, const SheetPicture &picture, const SheetLayout &layout, QString *error)
{
    // The layout's error goes first: after a failed layout the picture may be an empty one with no
    // error of its own.
    const std::string &refusal = !layout.ok() ? layout.error : picture.error;
    if (!refusal.empty()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(pngPath), QString::fromStdString(refusal));
        return false;
    }
    SheetMeta meta;
    meta.app = AppName.toStdString();
    meta.version = AppVersion.trimmed().toStdString();
    meta.image = QFileInfo(pngPath).fileName().toStdString();
    const std::string json = SheetJson(layout, meta);
    // The two writers hold references to json, picture and layout, so they have to run before this
    // call returns. The encoder gets the zoom here, which brings the pixels up to the magnified
    // size the JSON states.
    return WriteEncodedTogether(
        {{pngPath,
          [&](const SafeSink &sink, QString *reason) {
              return EncodeTwoColourPng(picture.picture, picture.transparent, layout.zoom, sink, reason);
          }},
         {SheetJsonPath(pngPath),
          [&](const SafeSink &sink, QString *) { return sink(json.data(), qint64(json.size())); }}},
        error);
}

bool WriteAnimationSheet(const QString &pngPath, const AnimationSettings &a, const QByteArray &snapshot,
                         const std::array<uint32_t, 16> &palette, int columns, int zoom,
                         const TransparencyChoice &transparency, QString *error)
{
    // completeBaseName drops only the last extension, so walk.v2.png names its tag "walk.v2" and
    // its first frame "walk.v2 0".
    const SheetLayout layout =
        AnimationSheetLayout(a, columns, zoom, QFileInfo(pngPath).completeBaseName().toStdString());
    return WriteSpriteSheet(pngPath, AnimationSheetPicture(a, snapshot, palette, layout, transparency), layout, error);
}

bool WriteViewSheet(const QString &pngPath, const ViewState &view, const uint8_t *buffer, int attribute,
                    const std::array<uint32_t, 16> &palette, int frameWidth, int frameHeight,
                    const TransparencyChoice &transparency, QString *error)
{
    const SheetLayout layout =
        ViewSheetLayout(view, frameWidth, frameHeight, QFileInfo(pngPath).completeBaseName().toStdString());
    // Skips the drawing when there is no sheet; the empty picture only accompanies the layout's
    // error to the message.
    if (!layout.ok())
        return WriteSpriteSheet(pngPath, SheetPicture(), layout, error);
    return WriteSpriteSheet(pngPath, ViewSheetPicture(view, buffer, attribute, palette, transparency), layout, error);
}
