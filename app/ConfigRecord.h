// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one persistent settings record, and its packed 526-byte little-endian form in VYR.CFG.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

struct ConfigRecord {
    static constexpr int Size = 526;

    QString Version;                        // 10 characters, blank-padded
    int32_t MainTop = 0;
    int32_t MainLeft = 0;
    int32_t MainWidth = 0;
    int32_t MainHeight = 0;
    std::array<int16_t, 7> ToolbarGroups{}; // index 1..6 used
    std::array<QString, 5> RecentFiles;     // index 1..4 used, 100 characters each
    int16_t AutoloadFiles = 0;
    int16_t PromptToSave = 1;
    int32_t DefaultOffset = 0;
    int16_t DefaultWidth = 256;
    int16_t DefaultLines = 192;
    int16_t DefaultColumns = 1;
    int16_t DefaultAttribute = 15;
    int16_t DefaultMode = 0;
    int16_t SmallChange = 1;
    int16_t LargeChange = 1;
    std::array<uint32_t, 16> Palette{};     // red + 256 * green + 65536 * blue
    int16_t HelpAssistant = 0;

    // Every field to its default; the window geometry is the caller's (in twips).
    void SetDefaults(int32_t top, int32_t left, int32_t width, int32_t height);
    void SetDefaultPalette();

    QByteArray Encode() const;
    // Reads the first 526 bytes; a shorter buffer gives false and leaves the record as it was.
    bool Decode(const QByteArray &bytes);
    // Puts back the default of every field the preferences dialog could never store.
    void Sanitise();
};

// The default 16 colours: Spectrum order, 208 for the normal half and 255 for the bright one.
std::array<uint32_t, 16> DefaultPalette();
