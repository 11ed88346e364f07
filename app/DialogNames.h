// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every file dialog's answer comes through here: the blanks around a typed name are dropped,
// and the last name any dialog returned is kept, because the exports start from it.

#include <QString>
#include <QStringList>

// The open or save dialog of the prompter in use; the chosen name without surrounding blanks,
// or an empty text when the dialog was cancelled or the name was blank.
QString AskOpenDialogName(const QString &title, const QString &filter, const QString &initialName);
QString AskSaveDialogName(const QString &title, const QString &filter, const QString &initialName);

// The last name an open or save dialog returned (blank at first).
QString LastDialogName();

// Whether path names one of files: the same file on disk (through links), or the same name
// whatever its case when the file does not exist.
bool NamesOneOf(const QString &path, const QStringList &files);

// Where an export's dialog starts: the last name a dialog returned, unless that is blank or
// the file of an open window (an export must never offer to replace what is being edited);
// then the document's own name with the export's extension, in the document's folder
// ("/games/game.z80" and "bmp" give "/games/game.bmp").
QString ExportStartName(const QString &documentFile, const QString &extension, const QStringList &openFiles);

// Whether chosen may be replaced: a file of an open window gets a plain warning that it is
// open ("NAME is open in Vyrograph as a snapshot window. Replace it with the export?"), any
// other existing file "NAME already exists, overwrite?"; both titled "Save", Yes or No. A name
// that is no file yet, or a folder (the write itself says what is in the way), needs no question.
bool AgreeToReplace(const QString &chosen, const QStringList &openFiles);

// An export's save dialog: it starts at ExportStartName, and a chosen name that exists must
// be agreed to (AgreeToReplace). Empty when cancelled, blank or refused.
QString AskExportFileName(const QString &title, const QString &filter, const QString &documentFile,
                          const QString &extension, const QStringList &openFiles);
