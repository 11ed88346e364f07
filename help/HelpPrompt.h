#pragma once
// The one entry point through which every control reports its help context id.

#include <cstdint>

void HelpPrompt(int32_t id);
