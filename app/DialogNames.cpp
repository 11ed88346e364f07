// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DialogNames.h"

#include "app/Prompter.h"

namespace {
QString g_lastDialogName;

QString remembered(const QString &answer)
{
    const QString name = answer.trimmed();
    if (!name.isEmpty())
        g_lastDialogName = name;
    return name;
}
} // namespace

QString AskOpenDialogName(const QString &title, const QString &filter, const QString &initialName)
{
    return remembered(Prompts().OpenFile(title, filter, initialName));
}

QString AskSaveDialogName(const QString &title, const QString &filter, const QString &initialName)
{
    return remembered(Prompts().SaveFile(title, filter, initialName));
}

QString LastDialogName()
{
    return g_lastDialogName;
}
