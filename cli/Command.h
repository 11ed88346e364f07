// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One vyrograph-export command as the dispatcher knows it: its name, its part of --help and
// its run. A new command is a file of its own that fills one of these, and one line in the
// table (CommandTable.cpp).

#include "cli/CommandOutputs.h"

#include <QString>
#include <QStringList>

namespace cli {

// What a command is given to run.
struct CommandRun {
    QStringList args; // the command's name, then its arguments
    OutputSink out;   // standard output: the command's text, as it is made
    WarningSink warn; // standard error: a warning that does not stop the run
};

struct Command {
    QString name;
    // The command takes AddFileOptions' options for its FILE (listed under --memory in --help).
    bool readsFile = false;
    // Its lines at the top of --help, in table order; nullptr when another command's lines cover it.
    QString (*synopsis)() = nullptr;
    // A section of --help of its own, after every command's lines; nullptr for none.
    QString (*details)() = nullptr;
    // Reads the arguments and runs; throws Stop on failure, HelpWanted for --help.
    void (*run)(const CommandRun &run) = nullptr;
};

} // namespace cli
