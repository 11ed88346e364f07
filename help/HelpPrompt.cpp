#include "help/HelpPrompt.h"

void HelpPrompt(int32_t id)
{
    (void)id; // the help assistant fills this in
}
