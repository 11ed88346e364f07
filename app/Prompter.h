// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way the program asks the user something: message boxes and file dialogs.
// The windows use the Qt implementation; tests install a scripted one.

#include <QString>

class Prompter {
public:
    enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };
    enum class Icon { None, Information, Question, Exclamation, Critical };
    enum class Answer { Ok, Yes, No, Cancel };

    virtual ~Prompter() = default;

    virtual Answer Ask(const QString &text, const QString &title, Buttons buttons, Icon icon) = 0;
    // The chosen path, or an empty text when the dialog was cancelled.
    virtual QString OpenFile(const QString &title, const QString &filter, const QString &initialName) = 0;
    virtual QString SaveFile(const QString &title, const QString &filter, const QString &initialName) = 0;
};

// The prompter in use; never null once the program or a test has installed one.
Prompter &Prompts();
// Installs p (not owned) and gives back the previous one.
Prompter *SetPrompter(Prompter *p);

// Shorthand for the common message box.
inline Prompter::Answer MsgBox(const QString &text, const QString &title,
                               Prompter::Buttons buttons = Prompter::Buttons::Ok,
                               Prompter::Icon icon = Prompter::Icon::Information)
{
    return Prompts().Ask(text, title, buttons, icon);
}
