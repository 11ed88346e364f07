// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which byte of the buffer each pixel of a view comes from. The renderer paints through
// these functions and the snapshot window's addressing reads and writes through them, so
// what is shown and what is edited or exported are the same bytes by construction.

#include <algorithm>
#include <cstdint>

namespace vyr {

// The numbers of the display modes; what each one is lives in its description below.
enum Mode : int32_t { Graphics = 0, Screen = 1, Text = 2, LineMasks = 3, ByteMasks = 4, Columns = 5, Zigzag = 6 };

constexpr int32_t ScreenWidth = 256;
constexpr int32_t ScreenLines = 192;

// A view at 1:1, with its mode's fixed geometry applied (Screen is 256 x 192 in one
// column, Text is one column). An invalid view (a mode that does not exist, a size below 1
// or above 2^20) has no bytes at all.
struct Layout {
    int32_t mode = Graphics;
    int64_t offset = 0;
    int64_t length = 0;
    int32_t width = 0;   // pixels of one column
    int32_t lines = 0;
    int32_t columns = 0;
    bool valid = false;

    int64_t pictureWidth() const { return valid ? int64_t(width) * columns : 0; }
    int64_t pictureHeight() const { return valid ? lines : 0; }
};

Layout MakeLayout(int32_t mode, int64_t offset, int64_t length, int32_t width, int32_t lines,
                  int32_t columns);

// ---- What a view may hold ------------------------------------------------------------------
// The one statement of the view's limits: the window's value boxes and spinners, the settings
// that remember a view, the preferences and the command line all read them here.
struct ValueRange {
    int32_t min;
    int32_t max;
    constexpr bool Holds(int64_t v) const { return v >= min && v <= max; }
};
constexpr ValueRange ViewLines{1, 512};
constexpr ValueRange ViewColumns{1, 16};
// What the width and lines spinners step through, SpinnerStep at a time.
constexpr ValueRange SpinnerWidths{8, 256};
constexpr ValueRange SpinnerLines{8, 512};
constexpr int32_t SpinnerStep = 8;
// A width the width spinner can reach: 8, 16, ..., 256 (typed widths may be others).
constexpr bool IsSpinnerWidth(int64_t width)
{
    return SpinnerWidths.Holds(width) && width % SpinnerStep == 0;
}

// Zoom index 1..5 magnifies 1, 2, 4, 8, 16 times.
constexpr ValueRange ZoomIndices{1, 5};
// The magnification of a zoom index; anything else draws at 1:1.
constexpr int32_t ZoomFactorOf(int32_t zoomIndex)
{
    return ZoomIndices.Holds(zoomIndex) ? (1 << (zoomIndex - 1)) : 1;
}
// The zoom index of a magnification, or 0 when no index gives it.
constexpr int32_t ZoomIndexOfFactor(int64_t factor)
{
    for (int32_t i = ZoomIndices.min; i <= ZoomIndices.max; ++i)
        if (ZoomFactorOf(i) == factor)
            return i;
    return 0;
}

// v / 8 to the nearest whole number, a half to the even neighbour (exact, no floating point).
constexpr int64_t NearestEighth(int64_t v)
{
    int64_t q = v >> 3; // floor, also for negative v
    const int64_t r = v & 7;
    if (r > 4 || (r == 4 && (q & 1)))
        ++q;
    return q;
}

// Lines first to last of a view column whose every byte lies the same distance further on from
// one line to the next line of the same phase (lines LinePeriod apart): the renderer paints
// such a group as one run of lines.
struct LineGroup {
    int32_t first;
    int32_t last;
};

// Some layouts repeat their line groups: Groups gives the lines, whole groups of equal size,
// over which each group lies the same distance further on than the one before (a mode
// without it has no such repeat).

// The group of a line of a view whose addresses do not advance evenly from line to line.
constexpr LineGroup LineAlone(int32_t line)
{
    return {line, line};
}

// ---- The display modes ------------------------------------------------------------------
// One description per mode. The renderer, the addressing, the window's value boxes, the
// preferences, the command-line tool and the animation player all read it, so adding a
// layout means adding one mode type below and naming it in AllModes.

// How the window treats its width and lines boxes when it switches to a mode.
enum class SizeBoxes : int32_t { Enabled, Disabled, AsTheyWere };

struct ModeDescription {
    int32_t mode;            // the number stored in VYR.CFG and .ANM, and the menu index
    const char *menuCaption; // Snapshot menu item
    const char *listCaption; // the preferences' mode list
    const char *cliName;     // vyrograph-export --mode
    const char *listTip;     // the preferences' tip for it
    // Fixed geometry: 0 leaves the field to the user.
    int32_t fixedWidth;
    int32_t fixedLines;
    int32_t fixedColumns;
    int32_t linesMultiple;   // lines are rounded down to a multiple of this, at least one multiple
    SizeBoxes sizeBoxes;     // the window's width and lines boxes
    bool typingAccepted;     // whether the window's value boxes take keys
    int32_t bytesPerGraphicByte; // 2 where every graphic byte is followed by its mask
    int32_t playerMode;      // the mode the animation player shows such a view in
    // Whether the address steps evenly along a line for this width (the renderer's fast path).
    bool (*steadyAt)(int32_t width);
};

// Address of the byte that holds the pixels of picture byte column xb (counted across the
// whole 1:1 picture row, 8 pixels each) of view line `line` (0 = top of the unflipped view)
// in view column c. Widths that are not a multiple of 8 pick the nearest whole address.
// The result may lie outside the buffer; ByteAt turns that into "no byte". Lines gives the
// LineGroup of a line.
struct GraphicsMode {
    static constexpr ModeDescription Description{
        Graphics, "&Graphics mode", "Graphics", "graphics", "Set default mode to graphics", 0, 0, 0, 1, SizeBoxes::Enabled, true, 1, Graphics,
        [](int32_t w) { return (w & 7) == 0; }};
    static int64_t Address(const Layout &v, int32_t c, int32_t line, int64_t xb)
    {
        return NearestEighth(int64_t(v.width) * (line + int64_t(v.lines - 1) * c) + 8 * (v.offset + xb));
    }
    static constexpr int32_t LinePeriod = 1;
    static LineGroup Lines(const Layout &v, int32_t line)
    {
        return v.width % 8 == 0 ? LineGroup{0, v.lines - 1} : LineAlone(line);
    }
};

struct ScreenMode {
    static constexpr ModeDescription Description{
        Screen, "&Screen mode", "Screen", "screen", "Set default mode to screen", ScreenWidth, ScreenLines, 1, 1, SizeBoxes::Disabled, true, 1,
        Graphics, [](int32_t) { return true; }};
    static int64_t Address(const Layout &v, int32_t, int32_t line, int64_t xb)
    {
        return v.offset + (((line & 0xC0) << 5) | ((line & 0x07) << 8) | ((line & 0x38) << 2)) + xb;
    }
    // The eight pixel lines of a character row lie 256 bytes apart, the eight character rows of
    // a third 32 bytes.
    static constexpr int32_t LinePeriod = 1;
    static LineGroup Lines(const Layout &, int32_t line) { return {line & ~7, line | 7}; }
    static LineGroup Groups(const Layout &, int32_t line) { return {line & ~63, line | 63}; }
};

struct TextMode {
    static constexpr ModeDescription Description{
        Text, "&Text mode", "Text", "text", "Set default mode to text", 0, 0, 1, 8, SizeBoxes::AsTheyWere, false, 1, Graphics,
        [](int32_t) { return true; }};
    static int64_t Address(const Layout &v, int32_t, int32_t line, int64_t xb)
    {
        return v.offset + int64_t(line >> 3) * v.width + 8 * xb + (line & 7);
    }
    // The eight lines of a row of cells are neighbouring bytes; the rows of cells lie a width's
    // worth of bytes apart.
    static constexpr int32_t LinePeriod = 1;
    static LineGroup Lines(const Layout &v, int32_t line) { return {line & ~7, std::min(line | 7, v.lines - 1)}; }
    static LineGroup Groups(const Layout &v, int32_t line)
    {
        const int32_t whole = v.lines / 8 * 8;
        return line < whole ? LineGroup{0, whole - 1} : Lines(v, line);
    }
};

struct LineMasksMode {
    static constexpr ModeDescription Description{
        LineMasks, "&Line masks", "Line mask", "line-masks", "Set default mode to interlace", 0, 0, 0, 1, SizeBoxes::Enabled, true, 2, LineMasks,
        [](int32_t w) { return (w & 7) == 0; }};
    static int64_t Address(const Layout &v, int32_t c, int32_t line, int64_t xb)
    {
        const int64_t w = v.width;
        return NearestEighth(w * (2 * int64_t(line) + (2 * int64_t(v.lines) - 1) * c) + 8 * (v.offset + xb));
    }
    static constexpr int32_t LinePeriod = 1;
    static LineGroup Lines(const Layout &v, int32_t line)
    {
        return v.width % 4 == 0 ? LineGroup{0, v.lines - 1} : LineAlone(line);
    }
};

struct ByteMasksMode {
    static constexpr ModeDescription Description{
        ByteMasks, "&Byte masks", "Byte mask", "byte-masks", "Set default mode to interlace", 0, 0, 0, 1, SizeBoxes::Enabled, true, 2, ByteMasks,
        [](int32_t) { return true; }};
    static int64_t Address(const Layout &v, int32_t c, int32_t line, int64_t xb)
    {
        return NearestEighth(2 * int64_t(v.width) * (line + int64_t(v.lines - 1) * c) + 8 * (v.offset + 2 * xb));
    }
    static constexpr int32_t LinePeriod = 1;
    static LineGroup Lines(const Layout &v, int32_t line)
    {
        return v.width % 4 == 0 ? LineGroup{0, v.lines - 1} : LineAlone(line);
    }
};

// A sprite drawn in vertical strips: all the lines of byte column 0 come first, then those of
// byte column 1. Column c starts where column c - 1 ends (c x width / 8 x lines on), so the
// whole picture is one run of byte columns and the view column drops out of the address.
struct ColumnsMode {
    static constexpr ModeDescription Description{
        Columns, "&Columns", "Columns", "columns", "Set default mode to columns", 0, 0, 0, 1, SizeBoxes::Enabled, true, 1, Columns,
        [](int32_t) { return true; }};
    static int64_t Address(const Layout &v, int32_t, int32_t line, int64_t xb)
    {
        return v.offset + xb * v.lines + line;
    }
    static constexpr int32_t LinePeriod = 1;
    static LineGroup Lines(const Layout &v, int32_t) { return {0, v.lines - 1}; }
};

// Even lines (counted from the top of each view column) run left to right as in Graphics;
// odd lines hold their bytes right to left, each byte keeping its bit order, as a drawing
// loop that never jumps back stores them.
struct ZigzagMode {
    static constexpr ModeDescription Description{
        Zigzag, "&Zigzag", "Zigzag", "zigzag", "Set default mode to zigzag", 0, 0, 0, 1, SizeBoxes::Enabled, true, 1, Zigzag,
        [](int32_t w) { return (w & 7) == 0; }};
    static int64_t Address(const Layout &v, int32_t c, int32_t line, int64_t xb)
    {
        if ((line & 1) == 0)
            return GraphicsMode::Address(v, c, line, xb);
        // The line's last byte less the byte's place in the line: O + B(cL + l) + B - 1 - k,
        // with k = xb - cB, in eighths so that fractional widths pick the nearest byte.
        return NearestEighth(int64_t(v.width) * (line + 1 + int64_t(v.lines + 1) * c) + 8 * (v.offset - 1 - xb));
    }
    // Every other line runs the same way.
    static constexpr int32_t LinePeriod = 2;
    static LineGroup Lines(const Layout &v, int32_t line)
    {
        return v.width % 8 == 0 ? LineGroup{0, v.lines - 1} : LineAlone(line);
    }
};

template <class... M>
struct ModeList {
    static constexpr int32_t Count = int32_t(sizeof...(M));
    static constexpr ModeDescription Descriptions[] = {M::Description...};

    // Calls f(ModeType{}) for the mode numbered `mode`; false when there is none.
    template <class F>
    static bool With(int32_t mode, F &&f)
    {
        return ((M::Description.mode == mode ? (f(M{}), true) : false) || ...);
    }
};

// Every mode, in the order of its number.
using AllModes = ModeList<GraphicsMode, ScreenMode, TextMode, LineMasksMode, ByteMasksMode, ColumnsMode, ZigzagMode>;
constexpr int32_t ModeCount = AllModes::Count;

// The description of a mode, or null for a number that names none.
constexpr const ModeDescription *DescriptionOf(int32_t mode)
{
    for (const ModeDescription &d : AllModes::Descriptions)
        if (d.mode == mode)
            return &d;
    return nullptr;
}

// The lines a mode keeps of `lines`: its fixed lines, or lines rounded down to its multiple
// (at least one multiple).
constexpr int32_t LinesInMode(const ModeDescription &d, int32_t lines)
{
    if (d.fixedLines > 0)
        return d.fixedLines;
    if (d.linesMultiple <= 1)
        return lines;
    return lines < d.linesMultiple ? d.linesMultiple : lines / d.linesMultiple * d.linesMultiple;
}

template <class M>
inline int64_t ByteAddressIn(const Layout &v, int32_t c, int32_t line, int64_t xb)
{
    return M::Address(v, c, line, xb);
}

inline int64_t ByteAddress(const Layout &v, int32_t c, int32_t line, int64_t xb)
{
    int64_t address = -1;
    AllModes::With(v.mode, [&](auto mode) { address = decltype(mode)::Address(v, c, line, xb); });
    return address;
}

// The view column that 1:1 picture pixel px (0 <= px < pictureWidth) lies in.
inline int32_t ColumnOfPixel(const Layout &v, int64_t px)
{
    return v.columns > 1 ? int32_t(px / v.width) : 0;
}

inline bool HasByte(const Layout &v, int64_t address)
{
    return address >= 0 && address < v.length;
}

// The byte at address, or 0 (paper) where the buffer has none.
inline uint8_t ByteAt(const Layout &v, const uint8_t *buffer, int64_t address)
{
    return HasByte(v, address) ? buffer[address] : 0;
}

} // namespace vyr
