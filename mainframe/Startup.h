// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up and shut-down of the program, and the configuration procedures that need the frame.
// The start-up sequence makes the one frame of the run and hands it to whatever needs it.

#include <QStringList>
#include <functional>

class QWidget;
class frmMain;

// The program's entry point after the application object exists; returns the exit code.
int Main(const QStringList &arguments);

// Builds the program-wide state, loads the frame without showing it and applies the
// configuration. The frame ends the program (ShutDown) when it has closed.
frmMain *Initialise();

// Writes the configuration, with the place of the frame, discards the frame and ends the program.
void ShutDown(frmMain *frame);

// frame: the main window whose place and size the defaults and the saved settings take.
void LoadConfig(const QWidget *frame = nullptr);
// False when the file could not be written; the user has been told which path and why.
bool SaveConfig(const QWidget *frame = nullptr);
void SetDefaultConfig(const QWidget *frame = nullptr);
void SetDefaultPalette();
// Puts the main window where Vyrograph.ini says it was last, if that is on a screen.
void RestoreMainWindowPlace(QWidget *frame);

// Opens the files named on the command line in frame once the event loop runs.
void OpenFilesAfterStartUp(frmMain *frame, const QStringList &files);

// Processes window events until 3 seconds of monotonic time have passed since start.
void WaitForSplash(qint64 startMs, const std::function<void()> &processEvents);

// Whether the application's event loop should end when ShutDown runs (tests turn it off).
void SetQuitOnShutDown(bool quit);
