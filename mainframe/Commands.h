// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main frame's commands and submenus, each named once. The frame holds one QAction per
// command in a table indexed by these, shared by the menus and the toolbar; the tests reach
// the actions the same way.

#include <cstddef>

enum class Command {
    // File
    OpenSnapshot,
    OpenMemoryImage,
    Save,
    SaveAs,
    CompareWith,
    ExportBitmap,
    ExportPng,
    ExportRaw,
    ExportSelection,
    ExportViewSheet,
    ExportSelectionSheet,
    Preferences,
    Recent1,
    Recent2,
    Recent3,
    Recent4,
    Exit,
    // Edit
    Cut,
    Copy,
    Paste,
    Delete,
    Undo,
    Redo,
    PasteImage,
    CopyAsDefb,
    CopyAsCArray,
    Find,
    FindNext,
    FindPrevious,
    NextDifference,
    PreviousDifference,
    // View
    Zoom1,
    Zoom2,
    Zoom4,
    Zoom8,
    Zoom16,
    ToolbarFile,
    ToolbarEditing,
    ToolbarDrawing,
    ToolbarSnapshot,
    ToolbarAnimation,
    ToolbarCoordinates,
    Grid,
    // Snapshot
    ModeGraphics,
    ModeScreen,
    ModeText,
    ModeLineMasks,
    ModeByteMasks,
    ModeColumns,
    ModeZigzag,
    ScreenColours,
    SetAttributes,
    Animate,
    FlipUpsideDown,
    TopLeft,
    GuessWidth,
    // Animation
    NewAnimation,
    OpenAnimation,
    SaveAnimation,
    SaveAnimationAs,
    ExportGif,
    ExportAnimationSheet,
    // Window and Help
    CloseAll,
    Cascade,
    Tile,
    About,
    Assistant,
    // The image tools, on the toolbar
    Draw,
    Magnify,
    Net,
    Pan,
};
inline constexpr std::size_t CommandCount = std::size_t(Command::Pan) + 1;

enum class Menu { File, ExportView, Edit, CopyAsSource, View, Zoom, Snapshot, GoToBlock, Animation, Window, Help };
inline constexpr std::size_t MenuCount = std::size_t(Menu::Help) + 1;

// The commands of the numbered items: the recent file 1 to 4, the zoom index 1 to 5, the
// toolbar group 1 to 6 and the display mode 0 to 6.
Command RecentCommand(int index);
Command ZoomCommand(int index);
Command ToolbarGroupCommand(int group);
Command ModeCommand(int mode);
