// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The animation commands of the main frame's menus and toolbar: New, Open, Export to animated
// GIF and "Animate..." on a snapshot window. Each makes or acts on an frmAnimation; a new
// window lives in the frame it is given (none: a window on its own). Save and Save as are the
// window's own.

#include "animation/AnimateTable.h"
#include "animation/ui/frmAnimation.h"

#include <QString>

class FrameServices;
class frmSnapshot;

// A new animation through the setup dialog; null when the user cancelled.
frmAnimation *NewAnimation(FrameServices *frame);
// The animation file at path in a new window; an empty path asks for the file first.
// Null when nothing opened (dialog cancelled, file refused, snapshot not replaced).
frmAnimation *OpenAnimation(FrameServices *frame, const QString &path);
// Fills SharedAnimSettings from the view, then runs New animation.
frmAnimation *AnimateSnapshot(FrameServices *frame, const SnapshotViewValues &view);
frmAnimation *AnimateSnapshot(FrameServices *frame, const frmSnapshot *snapshot);

// Export to animated GIF: asks for the name (and whether to replace an existing file), then
// writes the window's frames at its zoom in the order the player shows them.
SaveOutcome ExportAnimationGifCommand(frmAnimation *window);

// Export sprite sheet: asks for SHEET.png, then for the columns and the transparency, and
// writes SHEET.png and SHEET.json, both or neither, the frames in the player's order.
SaveOutcome ExportAnimationSheetCommand(frmAnimation *window);

extern const QString GifFileFilter;
extern const QString SheetFileFilter;
