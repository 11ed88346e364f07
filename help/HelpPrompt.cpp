#include "help/HelpPrompt.h"

#include "app/PathLookup.h"
#include "app/ProgramFolders.h"
#include "app/vyr_main.h"
#include "help/HelpFileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QString HelpFileName = QStringLiteral("VYRHELP.DAT");
const QString HelpFileMissing = QStringLiteral(
    "It would appear that somebody has stolen the help file.  It's called VYRHELP.DAT and was last "
    "seen in the directory where you installed VYR.");
const QString HelpFileUnreadable = QStringLiteral(
    "I can see the help file VYRHELP.DAT but I can't read it.  Please check that it is an ordinary "
    "file that you may read, in the directory where you installed VYR.");
const QString HelpNotFound = QStringLiteral("Sorry, I can't help you with that one!");

namespace {
HelpPromptDisplay g_display;
HelpIdObserver g_observer;
int64_t g_lookUps = 0;
} // namespace

void SetHelpPromptDisplay(HelpPromptDisplay display)
{
    g_display = std::move(display);
}

void SetHelpIdObserver(HelpIdObserver observer)
{
    g_observer = std::move(observer);
}

int64_t HelpFileLookUps()
{
    return g_lookUps;
}

QString SemicolonsToCommas(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char(';'), QLatin1Char(','));
    return s;
}

QString LookUpHelpText(int32_t id, const QString &dir)
{
    ++g_lookUps;
    const QString path = FindPathAnyCase(QDir(dir).filePath(HelpFileName));
    if (path.isEmpty())
        return HelpFileMissing;

    // Its own handle, so a file another operation holds open is not disturbed. A folder,
    // a pipe or a device is no help file (a pipe would block the open).
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return HelpFileUnreadable;

    HelpFileReader reader(&file);
    QString s;
    reader.ReadField(s);
    // Every field is tried as a key, text fields included.
    while (HelpFileReader::KeyOf(s) != id && !reader.AtEnd())
        reader.ReadField(s);
    if (reader.Failed())
        return HelpFileUnreadable;
    if (reader.AtEnd())
        return reader.Failed() ? HelpFileUnreadable : HelpNotFound;
    QString t;
    reader.ReadField(t);
    if (reader.Failed())
        return HelpFileUnreadable;
    return SemicolonsToCommas(t);
}

void HelpPrompt(int32_t id)
{
    if (g_observer)
        g_observer(id);
    if (g_Config.HelpAssistant == 0)
        return;
    const QString text = id < 1 ? QString() : LookUpHelpText(id, HelpFileDir());
    if (g_display)
        g_display(text);
}
