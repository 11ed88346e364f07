// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A command's arguments, read one way for every command: each command lists the options it
// takes, and ReadArguments walks the line, refuses what does not fit and hands each value
// over in the order given. The readers of the values the commands share live here too.

#include "snapshot/Transparency.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct ViewState;

namespace cli {

// A name as a message shows it: on one line, whatever the file it came from holds.
QString Shown(const QString &path);

// "-" as FILE is standard input, as -o standard output.
bool IsStdStream(const QString &name);

// One option a command takes.
struct Option {
    enum class Takes {
        Nothing, // a switch
        Value,   // a value that is none of the command's options and not --help: "-o --help" forgot one
        AnyText, // a value that is none of the command's options: a pattern may well be "-h"
    };
    QString name;
    Takes takes = Takes::Value;
    std::function<void(const QString &value)> set; // called as the option is read
};

Option Switch(const QString &name, bool &on);
Option Valued(const QString &name, std::function<void(const QString &value)> set);
Option AnyText(const QString &name, std::function<void(const QString &value)> set);

// What ReadArguments leaves besides the options it handed over.
struct Arguments {
    QStringList files;   // every FILE, in the order given
    QSet<QString> given; // the options given
    bool has(const QString &option) const { return given.contains(option); }
};

// Thrown by ReadArguments at --help or -h where an option may stand, before any error after it.
struct HelpWanted {};

constexpr int AnyNumberOfFiles = -1;

// Reads args (args[0] the command's name) against the command's options: anything that
// does not start with "-", and "-" itself, is a FILE (at most maxFiles of them); an option
// may be given once.
Arguments ReadArguments(const QStringList &args, const std::vector<Option> &options, int maxFiles);

// The value of option as a whole number from min to max; else a usage error.
qint64 WholeNumber(const QString &option, const QString &value, qint64 min, qint64 max);

// --mode: a mode's name or number.
int ModeOf(const QString &value);

// --zoom: the magnification 1, 2, 4, 8 or 16 as the views' zoom index 1 to 5.
int ZoomIndexOf(const QString &value);

// --transparent none|paper|mask and --inverted-mask, for the commands that write PNG files.
void AddTransparencyOptions(std::vector<Option> &options, TransparencyChoice &transparency);
// Refuses a transparency the output cannot carry: anything but none needs a PNG file (png
// says whether the output is one), and --inverted-mask needs --transparent mask.
void CheckTransparency(const TransparencyChoice &transparency, bool png);
// Refuses transparency by mask in a mode that keeps no masks (only view's mode is read).
void CheckTransparencyMode(const TransparencyChoice &transparency, const ViewState &view);

// The lines of --help for the options above.
QString TransparencyUsage();

} // namespace cli
