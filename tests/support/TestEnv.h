// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sandbox for one test: a temporary program folder, scripted prompts, and the
// program-wide values reset. Create one per test function (or in init()).

#include "ScriptedPrompter.h"

#include "app/ui/DocumentWindow.h"
#include "editing/AbstractTool.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>

class frmMain;

class TestEnv {
public:
    TestEnv();
    ~TestEnv();
    TestEnv(const TestEnv &) = delete;
    TestEnv &operator=(const TestEnv &) = delete;

    // Runs Initialise (no splash) so the frame exists, with the default configuration
    // unless a VYR.CFG was written first. Returns the frame.
    frmMain *startProgram();
    // The frame the program started with, until it closed and ended the program; else null.
    frmMain *frame() const;

    QString dir() const { return m_dir.path(); }
    QString path(const QString &name) const;
    // Writes bytes to a file in the sandbox and gives its path.
    QString writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &name) const;

    ScriptedPrompter prompts;

private:
    QPointer<frmMain> m_frame;
    QTemporaryDir m_dir;
    // The user's configuration folder while the object lives, so no test reads or writes the
    // real one.
    QTemporaryDir m_userConfig;
    QByteArray m_savedConfigHome;
    Prompter *m_previous = nullptr;
};

// Bytes 0, 1, 2, ... wrapping at 256.
QByteArray CountingBytes(int length);

// The frame of the sandbox that lives now (tests make one at a time); null when there is none
// or its program has ended.
frmMain *TestFrame();

// How many document windows of a kind are open: launched and not yet closed, in a frame or
// on their own.
int OpenDocuments(DocumentKind kind);
// What a window is: a snapshot or an animation window, or None for anything else.
DocumentKind KindOf(const QObject *window);
// The main frame's current tool, and picking one as the frame does (without what its toolbar
// button does besides, such as clearing the net). Without a frame there is nothing to pick:
// the next frame starts with DRAW.
ToolId CurrentToolId();
void UseTool(ToolId tool);
