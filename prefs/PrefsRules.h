// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules of the preferences dialog that need no window: the default boxes' checks and
// typing filter, the mode rule, the lines rounding and the tab headers' help ids.

#include <QChar>
#include <QString>
#include <array>
#include <cstdint>

// The five default boxes in their order: offset, width, lines, columns, attribute.
using DefaultTexts = std::array<QString, 5>;

// The first fault of the default boxes as the message the user sees, or an empty text when
// every box passes. Empty means nothing but blanks; the ranges compare the number as read,
// the width's divisibility uses it rounded (halves to even).
QString DefaultsFault(const DefaultTexts &texts);

// The numbers the boxes store, rounded; only meaningful once DefaultsFault is empty.
struct DefaultValues {
    int32_t offset = 0;
    int16_t width = 0;
    int16_t lines = 0;
    int16_t columns = 0;
    int16_t attribute = 0;
};
DefaultValues ReadDefaults(const DefaultTexts &texts);

// What a display mode does to the width, lines and columns boxes: the texts it forces
// (empty: leave the box as it is) and whether each box stays enabled.
struct ModeBoxes {
    QString width;
    QString lines;
    QString columns;
    bool widthEnabled = true;
    bool linesEnabled = true;
    bool columnsEnabled = true;
};
ModeBoxes ModeRule(int mode);

// The lines box's text after the user leaves it: its number rounded down to a multiple
// of 8 and at least 8.
QString LinesOnLeaving(const QString &text);

// True for the characters a default box accepts from the keyboard: digits and control keys.
bool KeepsTypedChar(QChar c);

