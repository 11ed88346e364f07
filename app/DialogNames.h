// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every file dialog's answer comes through here: the blanks around a typed name are dropped,
// and the last name any dialog returned is kept, because the exports start from it.

#include <QString>

// The open or save dialog of the prompter in use; the chosen name without surrounding blanks,
// or an empty text when the dialog was cancelled or the name was blank.
QString AskOpenDialogName(const QString &title, const QString &filter, const QString &initialName);
QString AskSaveDialogName(const QString &title, const QString &filter, const QString &initialName);

// The last name an open or save dialog returned (blank at first).
QString LastDialogName();
