// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-window state of the image tools: the PAN drag, the net's anchor and signed
// extent, the last mouse position, and the floating block of a paste.

#include <QImage>
#include <QPoint>
#include <QString>
#include <cstdint>

struct ToolState {
    // ---- PAN -------------------------------------------------------------------
    bool Panning = false;
    float PanTop = 0;
    float PanLeft = 0;
    float PanGrabY = 0;
    float PanGrabX = 0;

    // ---- NET -------------------------------------------------------------------
    int16_t NetStartX = 0;
    int16_t NetStartY = 0;
    int16_t NetWidth = 0;  // negative when the drag went left of the anchor
    int16_t NetHeight = 0; // negative when it went above

    // ---- DRAW ------------------------------------------------------------------
    // The view cell last drawn in the stroke under way, so a fast drag is joined up.
    bool StrokeDrawn = false;
    QPoint StrokeCell;

    // ---- Mouse and paste -------------------------------------------------------
    float LastMouseX = 0;
    float LastMouseY = 0;
    // A drop restores this tool; DRAW until a Paste records another, so a drop never
    // leaves the program without a tool.
    int16_t ToolBeforePaste = 2;
    int PictureTag = 0; // the tool whose pointer the picture shows

    // imgClip: the floating block, in image pixels, and what it will write.
    bool ClipVisible = false;
    int ClipLeft = 0;
    int ClipTop = 0;
    int ClipWidth = 0;
    int ClipHeight = 0;
    QImage ClipPicture;  // one pixel per view pixel, drawn stretched to the zoom
    QString ClipText;    // the block's values, as the clipboard held them at Paste
    int ClipColumns = 0; // the block's width in view pixels
    int ClipRows = 0;
};
