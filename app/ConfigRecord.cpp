// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ConfigRecord.h"

#include "app/RecordCodec.h"
#include "app/Version.h"
#include "renderer/vyrLayout.h"

// Fills the settings record with defaults, packs it to bytes, unpacks it and puts bad values
// right. Encode and Decode walk the fields in the same order and widths, which together make up
// the 526 bytes, so a field moved or resized in one must change in the other and in Size. Decode
// stores what it finds unchecked, so Sanitise has to follow before the values are used. The
// palette built here is what SetDefaults stores through SetDefaultPalette.
std::array<uint32_t, 16> DefaultPalette()
{
    std::array<uint32_t, 16> p{};
    for (int i = 0; i < 16; ++i) {
        const uint32_t level = i < 8 ? 208 : 255;
        const int c = i & 7; // bit 0 blue, bit 1 red, bit 2 green
        // Entry 6 has bits 1 and 2 set at level 208, giving 208 + 256 * 208 = 53456; entry 10 has
        // only bit 1 at level 255, giving 255.
        const uint32_t r = (c & 2) ? level : 0;
        const uint32_t g = (c & 4) ? level : 0;
        const uint32_t b = (c & 1) ? level : 0;
        p[i] = r + 256 * g + 65536 * b;
    }
    return p;
}

void ConfigRecord::SetDefaultPalette()
{
    Palette = DefaultPalette();
}

void ConfigRecord::SetDefaults(int32_t top, int32_t left, int32_t width, int32_t height)
{
    // The last argument cuts a longer version text to 10 characters, so the field always has its
    // fixed width.
    Version = QString::fromLatin1(ProgramVersion).leftJustified(10, QLatin1Char(' '), true);
    MainTop = top;
    MainLeft = left;
    MainWidth = width;
    MainHeight = height;
    for (int i = 1; i <= 6; ++i)
        ToolbarGroups[i] = -1;
    for (int i = 1; i <= 4; ++i)
        RecentFiles[i] = QString(100, QLatin1Char(' '));
    AutoloadFiles = 0;
    PromptToSave = 1;
    DefaultOffset = 0;
    DefaultWidth = 256;
    DefaultLines = 192;
    DefaultColumns = 1;
    DefaultAttribute = 15;
    DefaultMode = 0;
    SmallChange = 1;
    LargeChange = 1;
    HelpAssistant = 0;
    SetDefaultPalette();
}

QByteArray ConfigRecord::Encode() const
{
    RecordWriter w(Size);
    w.text(Version, 10);
    w.i32(MainTop);
    w.i32(MainLeft);
    w.i32(MainWidth);
    w.i32(MainHeight);
    for (int i = 1; i <= 6; ++i)
        w.i16(ToolbarGroups[i]);
    for (int i = 1; i <= 4; ++i)
        w.name(RecentFiles[i], 100);
    w.i16(AutoloadFiles);
    w.i16(PromptToSave);
    w.i32(DefaultOffset);
    w.i16(DefaultWidth);
    w.i16(DefaultLines);
    w.i16(DefaultColumns);
    w.i16(DefaultAttribute);
    w.i16(DefaultMode);
    w.i16(SmallChange);
    w.i16(LargeChange);
    // The 16 colours take 64 bytes and end at offset 524, which leaves exactly the last two bytes
    // for HelpAssistant.
    for (uint32_t c : Palette)
        w.u32(c);
    w.i16(HelpAssistant);
    return w.bytes();
}

bool ConfigRecord::Decode(const QByteArray &bytes)
{
    // Tested before the first assignment, so a short buffer cannot leave the record half filled.
    if (bytes.size() < Size)
        return false;
    RecordReader r(bytes);
    Version = r.text(10);
    MainTop = r.i32();
    MainLeft = r.i32();
    MainWidth = r.i32();
    MainHeight = r.i32();
    for (int i = 1; i <= 6; ++i)
        ToolbarGroups[i] = r.i16();
    for (int i = 1; i <= 4; ++i)
        RecentFiles[i] = r.text(100);
    AutoloadFiles = r.i16();
    PromptToSave = r.i16();
    DefaultOffset = r.i32();
    DefaultWidth = r.i16();
    DefaultLines = r.i16();
    DefaultColumns = r.i16();
    DefaultAttribute = r.i16();
    DefaultMode = r.i16();
    SmallChange = r.i16();
    LargeChange = r.i16();
    for (uint32_t &c : Palette)
        c = r.u32();
    HelpAssistant = r.i16();
    return true;
}

void ConfigRecord::Sanitise()
{
    // Later code divides by these and indexes with them, so a hand-edited or damaged
    // file must not get through with values the preferences dialog never stores.
    if (AutoloadFiles != 0 && AutoloadFiles != 1)
        AutoloadFiles = 0;
    // The fallback here is 1, not 0 as for AutoloadFiles: a damaged value turns the question about
    // saving on.
    if (PromptToSave != 0 && PromptToSave != 1)
        PromptToSave = 1;
    if (DefaultOffset < 0 || DefaultOffset > 99999)
        DefaultOffset = 0;
    if (!vyr::IsSpinnerWidth(DefaultWidth))
        DefaultWidth = 256;
    if (DefaultLines < 1 || DefaultLines > 192)
        DefaultLines = 192;
    if (!vyr::ViewColumns.Holds(DefaultColumns))
        DefaultColumns = 1;
    if (DefaultAttribute < 1 || DefaultAttribute > 127)
        DefaultAttribute = 15;
    // A mode counts as valid when the layout table has a description for it, so this test follows
    // that table without a range of its own.
    if (!vyr::DescriptionOf(DefaultMode))
        DefaultMode = 0;
    if (SmallChange != 1 && SmallChange != 2 && SmallChange != 4 && SmallChange != 8)
        SmallChange = 1;
    if (LargeChange != 1 && LargeChange != 2 && LargeChange != 4 && LargeChange != 8)
        LargeChange = 1;
    // Clears the top byte, which no colour uses: 0xFF0000D0 becomes 0x0000D0.
    for (uint32_t &c : Palette)
        c &= 0xFFFFFF;
}
