// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one entry point through which every control reports its help context id, and
// the look-up of its prompt in the help text file beside the program.

#include "help/HelpTextIndex.h" // the help file's name and the bubble's fixed texts

#include <QString>
#include <cstdint>
#include <functional>

void HelpPrompt(int32_t id);

// The prompt for id (id >= 1) from the help file in dir, or the message that says why
// there is none; an empty text hides the bubble. The file is read once and indexed; it is
// read again when its size or time has changed, looked at no more than once a second
// (by MonotonicNow).
QString LookUpHelpText(int32_t id, const QString &dir);

// Where HelpPrompt shows its text: the assistant window installs itself while it exists.
using HelpPromptDisplay = std::function<void(const QString &text)>;
void SetHelpPromptDisplay(HelpPromptDisplay display);

// Tests: sees every id that reaches HelpPrompt, whether the assistant is on or off.
using HelpIdObserver = std::function<void(int32_t id)>;
void SetHelpIdObserver(HelpIdObserver observer);

// Tests: how many times HelpPrompt has looked for the help file.
int64_t HelpFileLookUps();
// Tests: how many times the help file was read whole.
int64_t HelpFileLoads();
