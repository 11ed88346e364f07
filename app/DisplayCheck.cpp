// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DisplayCheck.h"

// Returns an empty text at the first sign that the program can start, a non-empty display or
// platform value or a platform option among the arguments, and the message only when all of these
// are absent.
QString MissingDisplayMessage(const QString &display, const QString &waylandDisplay,
                              const QString &qpaPlatform, const QStringList &arguments)
{
    if (!display.isEmpty() || !waylandDisplay.isEmpty() || !qpaPlatform.isEmpty())
        return {};
    for (const QString &a : arguments) {
        // The exact words catch an option whose value is the next argument, the prefixes one
        // joined to its value by "=".
        if (a == QLatin1String("-platform") || a == QLatin1String("--platform")
            || a.startsWith(QLatin1String("-platform=")) || a.startsWith(QLatin1String("--platform=")))
            return {};
    }
    return QStringLiteral("vyrograph: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                          "start it in a desktop session, or without one through xvfb-run "
                          "(xvfb-run ./run.sh, or xvfb-run vyrograph when installed)");
}
