// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program module: program-wide values, small shared helpers and the seams
// (program directory, clock) that tests replace.

#include "app/ConfigRecord.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

// ---- Program-wide values -------------------------------------------------
extern QString AppName;                   // "Vyrograph"
extern QString AppVersion;                // "2.00" padded to 10 characters
extern bool DevelopMode;                  // command line was exactly "DEVELOP"
extern std::array<int16_t, 8> BitMask;    // 1, 2, 4, ..., 128
extern ConfigRecord g_Config;             // the in-memory ConfigRecord

// Sets the values above to their start-up state (the first steps of Initialise).
void ResetProgramValues();

// ---- Shared helpers --------------------------------------------------------
// 1, 2, 4, 8, 16 for zoom index 1..5, else 0.
int16_t MagnificationOf(int index);
// True when b is 0 or a / b is whole.
bool IsMultipleOf(long long a, long long b);
// The file name after the last '/' or '\'; an empty text when there is none.
QString FileTitleOf(const QString &path);
// Blank-padded and cut to width, as the fixed-length record texts are stored.
QString FixedText(const QString &s, int width);

// ---- Seams -----------------------------------------------------------------
// The folder that holds VYR.CFG and VYRHELP.DAT: the program's folder unless a test set another.
QString ProgramDir();
void SetProgramDir(const QString &dir);

// Milliseconds of a clock that never goes back (the splash wait); tests inject their own.
using MonotonicClock = std::function<qint64()>;
qint64 MonotonicNow();
void SetMonotonicClock(MonotonicClock clock);

// ---- Geometry --------------------------------------------------------------
// Window geometry is given in twips: 15 twips a pixel on the design screen.
constexpr int TwipsPerPixel = 15;
constexpr int Px(int twips) { return (twips + (twips >= 0 ? TwipsPerPixel / 2 : -TwipsPerPixel / 2)) / TwipsPerPixel; }
constexpr int Twips(int pixels) { return pixels * TwipsPerPixel; }
