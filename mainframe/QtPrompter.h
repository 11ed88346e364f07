// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Message boxes and file dialogs shown with Qt, parented to the main frame.

#include "app/Prompter.h"

#include <memory>

class QMessageBox;
class QWidget;

class QtPrompter final : public Prompter {
public:
    Answer Ask(const QString &text, const QString &title, Buttons buttons, Icon icon) override;
    QString OpenFile(const QString &title, const QString &filter, const QString &initialName) override;
    QString SaveFile(const QString &title, const QString &filter, const QString &initialName) override;

    // The box Ask shows, not yet shown: at least as wide as its title needs.
    static std::unique_ptr<QMessageBox> BuildBox(const QString &text, const QString &title, Buttons buttons,
                                                 Icon icon, QWidget *parent = nullptr);
};
