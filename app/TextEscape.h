// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names and texts from files, made safe to show on one line: control characters
// become \n, \r, \t, \0 or \xNN, so a stored text can neither cut a line short nor add one.

#include <QString>

QString EscapedForDisplay(const QString &text);

// True when the text holds a character below 32, DEL, or a C1 control (0x80 to 0x9F).
bool HasControlCharacter(const QString &text);
