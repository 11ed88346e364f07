// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DialogNames.h"

#include "app/FileIdentity.h"
#include "app/Prompter.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Runs the file dialogs and settles the names that exports start from and may overwrite. Both
// dialog functions pass their answer through remembered, which updates this one name shared by the
// whole program. AskExportFileName ties the rest together: ExportStartName proposes a name, the
// save dialog asks, and AgreeToReplace has the last word.
QString g_lastDialogName;

QString remembered(const QString &answer)
{
    const QString name = answer.trimmed();
    // A cancelled or blank answer leaves the earlier name in place for the next export.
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

bool NamesOneOf(const QString &path, const QStringList &files)
{
    const FileIdentity id = FileIdentity::Of(path);
    for (const QString &file : files) {
        if (file.compare(path, Qt::CaseInsensitive) == 0)
            return true;
        // An identity that is not known proves nothing, so then only the comparison of names
        // counts.
        if (id.known && FileIdentity::Of(file) == id)
            return true;
    }
    return false;
}

QString ExportStartName(const QString &documentFile, const QString &extension, const QStringList &openFiles)
{
    const QString last = LastDialogName();
    // The document's own file is tested apart from openFiles, so it is not offered even when the
    // caller's list lacks it.
    if (!last.isEmpty() && !NamesOneOf(last, openFiles) && !NamesOneOf(last, {documentFile}))
        return last;
    if (documentFile.isEmpty())
        return {};
    const QFileInfo doc(documentFile);
    // "game.v1.z80" keeps "game.v1"; a name such as ".z80" has an empty base, so the whole name is
    // used and gives ".z80.bmp".
    const QString base = doc.completeBaseName().isEmpty() ? doc.fileName() : doc.completeBaseName();
    return doc.dir().filePath(base + QLatin1Char('.') + extension);
}

bool AgreeToReplace(const QString &chosen, const QStringList &openFiles)
{
    const QFileInfo info(chosen);
    const bool open = NamesOneOf(chosen, openFiles);
    // The file of an open window is asked about even when it is no longer on disk.
    if (!open && (!info.exists() || info.isDir()))
        return true;
    const QString question = open ? QStringLiteral(" is open in Vyrograph as a snapshot window. Replace it with the export?")
                                  : QStringLiteral(" already exists, overwrite?");
    return MsgBox(chosen.toLower() + question, QStringLiteral("Save"), Prompter::Buttons::YesNo,
                  open ? Prompter::Icon::Exclamation : Prompter::Icon::Question)
        == Prompter::Answer::Yes;
}

QString AskExportFileName(const QString &title, const QString &filter, const QString &documentFile,
                          const QString &extension, const QStringList &openFiles)
{
    const QString chosen = AskSaveDialogName(title, filter, ExportStartName(documentFile, extension, openFiles));
    // The dialog has already stored the name by now, so a refused one can still be the next
    // export's starting point.
    if (chosen.isEmpty() || !AgreeToReplace(chosen, openFiles))
        return {};
    return chosen;
}
