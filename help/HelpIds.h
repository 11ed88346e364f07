// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every help context id of the program, named once: the number is the key of its prompt in
// VYRHELP.DAT. A widget or action is given its id where it is built (help/ui/HelpFilter.h).

#include <cstdint>

enum class HelpId : int32_t {
    None = 0, // hides the bubble

    // ---- Snapshot window ----------------------------------------------------------------
    SnapshotPicture = 1,
    AddressBar = 2,
    OffsetBox = 3,
    WidthBox = 4,
    LinesBox = 5,
    ColumnsBox = 6,
    OptionsButton = 7,
    StatusFileName = 8,
    StatusFileSize = 9,
    StatusZoom = 10,
    StatusAttribute = 11, // the attribute panel and its two swatches

    // ---- About box ------------------------------------------------------------------------
    AboutLogo = 12,
    AboutOkay = 13,
    AboutCredit = 14,
    AboutAuthor = 15,
    AboutBack = 16,

    // ---- Main window toolbar and coordinates ----------------------------------------------
    ToolbarOpen = 20,
    ToolbarSave = 21,
    ToolbarExport = 22,
    ToolbarCut = 24,
    ToolbarCopy = 25,
    ToolbarPaste = 26,
    ToolbarDraw = 28,
    ToolbarMagnify = 29,
    ToolbarNet = 30,
    ToolbarPan = 31,
    ToolbarAnimate = 33,
    ToolbarTopLeft = 34,
    ToolbarNewAnimation = 36,
    ToolbarOpenAnimation = 37,
    ToolbarSaveAnimation = 38,
    Coordinates = 39,
    ToolbarUndo = 99,
    ToolbarRedo = 100,

    // ---- Animation window -----------------------------------------------------------------
    AnimationBack = 40,
    AnimationStop = 41,
    AnimationPlay = 42,
    AnimationForward = 43,
    AnimationSetup = 44,
    AnimationPicture = 45,

    // ---- Animation setup ------------------------------------------------------------------
    SetupSettingsTab = 46,
    SetupNotesTab = 47,
    SetupSnapshotFile = 48,
    SetupChooseFile = 49,
    SetupTitle = 50,
    SetupRepeat = 51,
    SetupMode = 52,
    SetupOffset = 53,
    SetupWidth = 54,
    SetupLines = 55,
    SetupFrames = 56,
    SetupStep = 57,
    SetupPause = 58,
    SetupUpsideDown = 59,
    SetupAttribute = 60,
    SetupNotes = 63,

    // ---- Okay and Cancel of the setup and preferences dialogs ------------------------------
    DialogOkay = 61,
    DialogCancel = 62,

    // ---- Colour picker --------------------------------------------------------------------
    ColourPatch = 64,
    ColourPreview = 65,
    ColourBright = 66,
    ColourCancel = 67,
    ColourSelect = 68,

    // ---- Preferences ----------------------------------------------------------------------
    PrefsGeneralTab = 69,
    PrefsDefaultsTab = 70,
    PrefsNavigationTab = 71,
    PrefsPaletteTab = 72,
    PrefsPromptToSave = 73,
    PrefsAutoload = 74,
    PrefsDefaultOffset = 75,
    PrefsDefaultWidth = 76,
    PrefsDefaultLines = 77,
    PrefsDefaultColumns = 78,
    PrefsDefaultAttribute = 79,
    PrefsGraphicsMode = 80,
    PrefsScreenMode = 81,
    PrefsTextMode = 82,
    PrefsLineMasksMode = 83,
    PrefsByteMasksMode = 84,
    PrefsColumnsMode = 260,
    PrefsZigzagMode = 261,
    PrefsChooseAttribute = 85,
    PrefsSmallOneLine = 86,
    PrefsSmallTwoLines = 87,
    PrefsSmallFourLines = 88,
    PrefsSmallEightLines = 89,
    PrefsLargeWholePage = 90,
    PrefsLargeHalfPage = 91,
    PrefsLargeQuarterPage = 92,
    PrefsLargeEighthPage = 93,
    PrefsPaletteTools = 94,
    PrefsRed = 95,
    PrefsGreen = 96,
    PrefsBlue = 97,
    PrefsPalette = 98,

    // ---- Find window ----------------------------------------------------------------------
    FindHexBytes = 231,
    FindText = 232,
    FindSelection = 233,
    FindPattern = 234,
    FindBit7 = 235,
    FindNext = 236,
    FindPrevious = 237,
    FindClose = 238,

    // ---- Snapshot window: the memory map ----------------------------------------------------
    MemoryMap = 262,
    // ---- PNG and sprite sheet export options -------------------------------------------------
    ExportTransparencyNone = 280,
    ExportTransparencyPaper = 281,
    ExportTransparencyMask = 282,
    ExportInvertedMask = 283,
    ExportOptionsOkay = 284,
    ExportOptionsCancel = 285,
    SheetColumns = 286,
    SheetFrameWidth = 287,
    SheetFrameHeight = 288,
};
