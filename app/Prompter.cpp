// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Prompter.h"

namespace {
// Answers nothing and asks nobody: used only before the program installs its own.
class SilentPrompter final : public Prompter {
public:
    Answer Ask(const QString &, const QString &, Buttons buttons, Icon) override
    {
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
    QString OpenFile(const QString &, const QString &, const QString &) override { return {}; }
    QString SaveFile(const QString &, const QString &, const QString &) override { return {}; }
};

SilentPrompter g_silent;
Prompter *g_prompter = &g_silent;
} // namespace

Prompter &Prompts()
{
    return *g_prompter;
}

Prompter *SetPrompter(Prompter *p)
{
    Prompter *old = g_prompter;
    g_prompter = p ? p : &g_silent;
    return old;
}
