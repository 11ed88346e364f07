// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Program.h"

#include "app/Version.h"
#include "renderer/vyrLayout.h"

#include <QCoreApplication>
#include <QElapsedTimer>

// Holds values shared across the program, with small helpers for names, numbers, the program
// folder and time. ProgramDir and MonotonicNow use a folder or clock that was set, and otherwise
// fall back on Qt. ResetProgramValues restores the name, version and bit masks only.
QString AppName = QStringLiteral("Vyrograph");
QString AppVersion = FixedText(QString::fromLatin1(ProgramVersion), 10);
bool DevelopMode = false;
std::array<int16_t, 8> BitMask = {1, 2, 4, 8, 16, 32, 64, 128};
ConfigRecord g_Config;

void ResetProgramValues()
{
    AppName = QStringLiteral("Vyrograph");
    AppVersion = FixedText(QString::fromLatin1(ProgramVersion), 10);
    for (int i = 0; i < 8; ++i)
        BitMask[i] = int16_t(1 << i);
}

int16_t MagnificationOf(int index)
{
    return vyr::ZoomIndices.Holds(index) ? int16_t(vyr::ZoomFactorOf(index)) : 0;
}

bool IsMultipleOf(long long a, long long b)
{
    // Zero is tested first because a % 0 is undefined; every number then counts as a multiple of
    // 0.
    return b == 0 || a % b == 0;
}

QString FileTitleOf(const QString &path)
{
    const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // A path without a separator gives an empty text, not the path itself.
    return cut < 0 ? QString() : path.mid(cut + 1);
}

QString FixedText(const QString &s, int width)
{
    // Cutting and then padding gives exactly width characters.
    return s.left(width).leftJustified(width, QLatin1Char(' '));
}

namespace {
QString g_programDir;
MonotonicClock g_clock;
}

QString ProgramDir()
{
    if (!g_programDir.isEmpty())
        return g_programDir;
    // applicationDirPath needs an application object, so before there is one the current folder
    // serves.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QStringLiteral(".");
}

void SetProgramDir(const QString &dir)
{
    g_programDir = dir;
}

qint64 MonotonicNow()
{
    if (g_clock)
        return g_clock();
    // Starts at the first call, so readings count from then and only their differences carry
    // meaning.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

void SetMonotonicClock(MonotonicClock clock)
{
    g_clock = std::move(clock);
}
