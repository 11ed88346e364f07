// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/HelpPrompt.h"

#include "app/PathLookup.h"
#include "app/ProgramFolders.h"
#include "app/Program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Routes a help id to its prompt text and on to whichever display is installed. The observer and
// the display are shared globals that may be empty, so each is tested before its call. The
// observer runs first, even with the assistant switched off.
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
    // An id below 1 skips the look-up and sends an empty text.
    const QString text = id < 1 ? QString() : LookUpHelpText(id, HelpFileDir());
    if (g_display)
        g_display(text);
}
