// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedPrompter.h"

// Stands in for the user: each call is logged first, then takes its reply from the front of a
// queue. Open and save dialogs share one queue, so paths must be queued in the order the dialogs
// will appear.
Prompter::Answer ScriptedPrompter::Ask(const QString &text, const QString &title, Buttons buttons, Icon icon)
{
    asked.append({text, title, buttons, icon});
    if (!answers.isEmpty())
        return answers.dequeue();
    // With nothing queued, any button set other than Ok alone is answered Cancel.
    return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
}

QString ScriptedPrompter::OpenFile(const QString &title, const QString &filter, const QString &initialName)
{
    dialogs.append({QStringLiteral("open"), title, filter, initialName});
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedPrompter::SaveFile(const QString &title, const QString &filter, const QString &initialName)
{
    dialogs.append({QStringLiteral("save"), title, filter, initialName});
    return files.isEmpty() ? QString() : files.dequeue();
}

void ScriptedPrompter::clear()
{
    answers.clear();
    files.clear();
    asked.clear();
    dialogs.clear();
}
