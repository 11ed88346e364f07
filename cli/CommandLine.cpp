// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLine.h"

#include "app/TextEscape.h"
#include "cli/CommandStop.h"
#include "renderer/vyrLayout.h"
#include "snapshot/ViewAddressing.h"

#include <QDir>

namespace cli {

// Turns a command's argument list into calls on that command's own variables, and reads the values
// that several commands share. The Option builders wrap a setter; ReadArguments looks each option
// up by name and runs its setter at once, often one that passes the text to a reader such as
// WholeNumber. Whatever does not fit leaves through Usage, which throws Stop, so the readers have
// no failure value to return. Rules that join two options, as in CheckTransparency, are separate
// calls to make once the whole line has been read.
QString Shown(const QString &path)
{
    return EscapedForDisplay(QDir::toNativeSeparators(path));
}

bool IsStdStream(const QString &name)
{
    return name == QLatin1String("-");
}

// The setter holds a reference to on, so that variable must outlive the option list.
Option Switch(const QString &name, bool &on)
{
    return {name, Option::Takes::Nothing, [&on](const QString &) { on = true; }};
}

Option Valued(const QString &name, std::function<void(const QString &value)> set)
{
    return {name, Option::Takes::Value, std::move(set)};
}

Option AnyText(const QString &name, std::function<void(const QString &value)> set)
{
    return {name, Option::Takes::AnyText, std::move(set)};
}

namespace {
bool IsHelp(const QString &arg)
{
    return arg == QLatin1String("--help") || arg == QLatin1String("-h");
}
} // namespace

// args must hold at least the command's name, since args[0] is read unchecked. With "diff a b
// --from 16", files becomes a and b, given holds --from, and its setter receives "16".
Arguments ReadArguments(const QStringList &args, const std::vector<Option> &options, int maxFiles)
{
    const QString &command = args[0];
    const auto optionNamed = [&options](const QString &name) -> const Option * {
        for (const Option &o : options)
            if (o.name == name)
                return &o;
        return nullptr;
    };
    Arguments read;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (!a.startsWith(QLatin1Char('-')) || IsStdStream(a)) {
            if (maxFiles != AnyNumberOfFiles && read.files.size() >= maxFiles)
                Usage(QStringLiteral("unexpected argument %1").arg(Shown(a)));
            read.files << a;
            continue;
        }
        // Tested before the lookup, so no command has to list --help. An error further left has
        // already been thrown by then.
        if (IsHelp(a))
            throw HelpWanted{};
        const Option *option = optionNamed(a);
        if (!option)
            Usage(QStringLiteral("unknown option %1 for %2 (try --help)").arg(Shown(a), command));
        // A second value would silently win over the first.
        if (read.given.contains(a))
            Usage(QStringLiteral("%1 is given more than once").arg(a));
        read.given.insert(a);
        if (option->takes == Option::Takes::Nothing) {
            option->set(QString());
            continue;
        }
        // The next argument is refused as a value when it names one of this command's options.
        // Other text with a leading dash passes: "--from -5" hands "-5" to the setter, whose
        // reader judges it.
        if (i + 1 >= args.size() || optionNamed(args[i + 1])
            || (option->takes == Option::Takes::Value && IsHelp(args[i + 1])))
            Usage(QStringLiteral("%1 needs a value").arg(a));
        option->set(args[++i]);
    }
    return read;
}

// The base is fixed at 10, so "010" is ten and "0x10" is refused. A number too big for 64 bits
// clears ok and gets the same message as one out of range.
qint64 WholeNumber(const QString &option, const QString &value, qint64 min, qint64 max)
{
    bool ok = false;
    const qint64 n = value.trimmed().toLongLong(&ok, 10);
    if (!ok || n < min || n > max)
        Usage(QStringLiteral("%1 must be a whole number from %2 to %3").arg(option).arg(min).arg(max));
    return n;
}

// Names match in any letter case, but a number is compared as text, so "01" is refused even though
// "1" is a mode.
int ModeOf(const QString &value)
{
    const QString v = value.trimmed().toLower();
    QStringList names;
    for (const vyr::ModeDescription &d : vyr::AllModes::Descriptions) {
        if (v == QLatin1String(d.cliName) || v == QString::number(d.mode))
            return d.mode;
        names << QString::fromLatin1(d.cliName);
    }
    // Taken off so that the message can put "or" before it; the table must have at least one mode.
    const QString last = names.takeLast();
    Usage(QStringLiteral("--mode must be %1 or %2 (or 0 to %3)").arg(names.join(QStringLiteral(", ")), last)
              .arg(vyr::ModeCount - 1));
}

int ZoomIndexOf(const QString &value)
{
    bool ok = false;
    const int factor = value.trimmed().toInt(&ok);
    // Turning the number back into text refuses other spellings: "04" and "+4" both read as 4, yet
    // neither equals "4". Index 0 stands for a refused value.
    const int i = ok && QString::number(factor) == value.trimmed() ? vyr::ZoomIndexOfFactor(factor) : 0;
    if (i == 0)
        Usage(QStringLiteral("--zoom must be 1, 2, 4, 8 or 16"));
    return i;
}

// Both setters write into transparency, which must outlive options. Each sets its own field, so
// the two options may come in either order.
void AddTransparencyOptions(std::vector<Option> &options, TransparencyChoice &transparency)
{
    options.push_back(Valued(QStringLiteral("--transparent"), [&transparency](const QString &v) {
        const std::optional<Transparency> kind = TransparencyNamed(v.trimmed().toLower().toStdString());
        if (!kind)
            Usage(QStringLiteral("--transparent must be none, paper or mask"));
        transparency.kind = *kind;
    }));
    options.push_back({QStringLiteral("--inverted-mask"), Option::Takes::Nothing,
                       [&transparency](const QString &) { transparency.invertedMask = true; }});
}

void CheckTransparency(const TransparencyChoice &choice, bool png)
{
    if (choice.invertedMask && choice.kind != Transparency::Mask)
        Usage(QStringLiteral("--inverted-mask needs --transparent mask"));
    if (choice.kind != Transparency::None && !png)
        Usage(QStringLiteral("--transparent %1 is only for PNG files (--format png or sheet)")
                  .arg(QLatin1String(TransparencyName(choice.kind))));
}

void CheckTransparencyMode(const TransparencyChoice &choice, const ViewState &view)
{
    // An empty refusal means that the mode can carry the choice.
    if (const std::string refusal = TransparencyRefusal(view, choice); !refusal.empty())
        Usage(QStringLiteral("--transparent %1: %2")
                  .arg(QLatin1String(TransparencyName(choice.kind)), QString::fromStdString(refusal)));
}

QString TransparencyUsage()
{
    return QStringLiteral(
        "  --transparent none|paper|mask\n"
        "                  (PNG) none: every pixel opaque (the default); paper: paper pixels transparent;\n"
        "                  mask (line-masks, byte-masks): transparent where the mask bit is 1 and the graphic bit 0\n"
        "  --inverted-mask (with --transparent mask) a mask bit of 0 means transparent\n");
}

} // namespace cli
