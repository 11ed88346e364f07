// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/HelpPrompt.h"

#include "app/PathLookup.h"
#include "app/ProgramFolders.h"
#include "app/Program.h"
#include "help/HelpTextIndex.h"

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
// Read once and indexed: the pointer moves over many controls a second.
HelpFileCache g_cache;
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
    return g_cache.LookUp(id, dir, MonotonicNow());
}

int64_t HelpFileLoads()
{
    return g_cache.Loads();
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
