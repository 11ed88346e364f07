#pragma once
// Message boxes and file dialogs shown with Qt, parented to the main frame.

#include "app/Prompter.h"

class QtPrompter final : public Prompter {
public:
    Answer Ask(const QString &text, const QString &title, Buttons buttons, Icon icon) override;
    QString OpenFile(const QString &title, const QString &filter, const QString &initialName) override;
    QString SaveFile(const QString &title, const QString &filter, const QString &initialName) override;
};
