// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A prompter for tests: answers from queues and records every question asked.

#include "app/Prompter.h"

#include <QList>
#include <QQueue>
#include <QString>

class ScriptedPrompter final : public Prompter {
public:
    struct Asked {
        QString text;
        QString title;
        Buttons buttons;
        Icon icon;
    };
    struct Dialog {
        QString kind; // "open" or "save"
        QString title;
        QString filter;
        QString initialName;
    };

    Answer Ask(const QString &text, const QString &title, Buttons buttons, Icon icon) override;
    QString OpenFile(const QString &title, const QString &filter, const QString &initialName) override;
    QString SaveFile(const QString &title, const QString &filter, const QString &initialName) override;

    // Answers for the next message boxes; when none is queued, Ok / Cancel.
    QQueue<Answer> answers;
    // Paths for the next file dialogs; when none is queued, the dialog is cancelled.
    QQueue<QString> files;

    QList<Asked> asked;
    QList<Dialog> dialogs;

    QString lastText() const { return asked.isEmpty() ? QString() : asked.last().text; }
    QString lastTitle() const { return asked.isEmpty() ? QString() : asked.last().title; }
    void clear();
};
