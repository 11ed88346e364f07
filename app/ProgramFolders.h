// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program finds its help texts and keeps its settings. Run from its build
// folder (or any folder that holds VYRHELP.DAT) everything sits beside the program, as
// always. Installed, the help texts live in the shared data folder and the settings in
// the user's configuration folder: a folder such as /usr/bin is no place for them, even
// when it is writable.

#include <QString>

// The shared data folder of an installed program (share/vyrograph beside bin/).
QString InstalledDataDir();

// True when the program runs from an install: no VYRHELP.DAT beside it, one in the
// shared data folder.
bool RunsInstalled();

// The folder to look for VYRHELP.DAT in.
QString HelpFileDir();
