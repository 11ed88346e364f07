// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program's command line asks for: "DEVELOP" first (exactly, case included) skips
// the splash; every other word is a file to open after start-up, one window each, as a
// desktop file manager names the file it opens.

#include <QStringList>

struct StartupRequest {
    bool develop = false;
    QStringList files;
};

// arguments as QCoreApplication gives them: the program itself first.
StartupRequest ReadCommandLine(const QStringList &arguments);
