// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

// Skips the program's own name, takes DEVELOP as a switch only in first place, and keeps the
// remaining non-empty words in order.
StartupRequest ReadCommandLine(const QStringList &arguments)
{
    StartupRequest r;
    QStringList rest = arguments.mid(1);
    if (!rest.isEmpty() && rest.first() == QLatin1String("DEVELOP")) {
        r.develop = true;
        rest.removeFirst();
    }
    for (const QString &word : rest)
        if (!word.isEmpty())
            r.files << word;
    return r;
}
