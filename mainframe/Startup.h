// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up and shut-down of the program, and the configuration procedures that need the frame.

#include <QStringList>
#include <functional>

// The program's entry point after the application object exists; returns the exit code.
int Main(const QStringList &arguments);

// Builds the program-wide state, loads the frame without showing it and applies the configuration.
void Initialise();

// Writes the configuration and ends the program at once.
void ShutDown();

void LoadConfig();
// False when the file could not be written; the user has been told which path and why.
bool SaveConfig();
void SetDefaultConfig();
void SetDefaultPalette();
// Puts the main window where Vyrograph.ini says it was last, if that is on a screen.
class QWidget;
void RestoreMainWindowPlace(QWidget *frame);

// Opens the files named on the command line once the event loop runs.
void OpenFilesAfterStartUp(const QStringList &files);

// Processes window events until 3 seconds of monotonic time have passed since start.
void WaitForSplash(qint64 startMs, const std::function<void()> &processEvents);

// Whether the application's event loop should end when ShutDown runs (tests turn it off).
void SetQuitOnShutDown(bool quit);
