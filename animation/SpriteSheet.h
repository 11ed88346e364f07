// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sprite sheets for today's game engines: frames side by side in one PNG, with a JSON file
// beside it that says where each frame lies and how long it shows (see SheetJson.h). A sheet
// comes from an animation (its frames in the player's order, laid out in columns) or from a
// view cut into frames where they lie. Plain logic over the view's bits.

#include "animation/AnimationSettings.h"
#include "animation/SheetLayout.h"
#include "snapshot/BitRows.h"
#include "snapshot/Transparency.h"
#include "snapshot/ViewBits.h"
#include "snapshot/ViewExport.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// count frames of frameWidth x frameHeight pixels (at 1:1) laid out left to right, columns a
// row (0, or more than count: all in one row), magnified zoom times; each frame named
// "<name> <place>" and shown for duration milliseconds.
SheetLayout LayOutSheet(int count, int frameWidth, int frameHeight, int columns, int zoom, int duration,
                        const std::string &name);

// Animation a as a sheet: its frames in the order one pass of the player shows them (Ping-Pong
// 1..N, N-1..2), each for the animation's pause.
SheetLayout AnimationSheetLayout(const AnimationSettings &a, int columns, int zoom, const std::string &name);

// The picture of a view (at 1:1, upside down applied) cut into frames of frameWidth x
// frameHeight, across then down, each where it lies in the picture and shown for 100 ms.
// The picture's width and lines must be multiples of the frame's.
SheetLayout ViewSheetLayout(const ViewState &view, int frameWidth, int frameHeight, const std::string &name);
// The same for any picture of width x height pixels at 1:1 (a view's, a selection's),
// magnified zoom times.
SheetLayout CutSheetLayout(int width, int height, int frameWidth, int frameHeight, int zoom, const std::string &name);

// A sheet's picture at 1:1 and which of its pixels are transparent.
using SheetPicture = TransparentPicture;

// Every frame of the layout drawn as the player draws it, with the chosen transparency; what
// no frame covers is paper, transparent unless the choice is none.
SheetPicture AnimationSheetPicture(const AnimationSettings &a, const QByteArray &snapshot,
                                   const std::array<uint32_t, 16> &palette, const SheetLayout &layout,
                                   const TransparencyChoice &transparency);
// The view's own picture, which a cut leaves as it is.
SheetPicture ViewSheetPicture(const ViewState &view, const uint8_t *buffer, int attribute,
                              const std::array<uint32_t, 16> &palette, const TransparencyChoice &transparency);

// The frame data's file beside a sheet: its name with .json in place of .png (any case), or
// .json added to a name without it.
QString SheetJsonPath(const QString &pngPath);

// Writes the PNG of picture at pngPath and the frame data at SheetJsonPath(pngPath), through
// the safe writer, both or neither. On failure *error names the path and the reason.
bool WriteSpriteSheet(const QString &pngPath, const SheetPicture &picture, const SheetLayout &layout,
                      QString *error = nullptr);

// The two kinds of sheet, from their sources to the two files.
bool WriteAnimationSheet(const QString &pngPath, const AnimationSettings &a, const QByteArray &snapshot,
                         const std::array<uint32_t, 16> &palette, int columns, int zoom,
                         const TransparencyChoice &transparency, QString *error = nullptr);
bool WriteViewSheet(const QString &pngPath, const ViewState &view, const uint8_t *buffer, int attribute,
                    const std::array<uint32_t, 16> &palette, int frameWidth, int frameHeight,
                    const TransparencyChoice &transparency, QString *error = nullptr);
