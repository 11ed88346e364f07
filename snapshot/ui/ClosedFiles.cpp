// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/ui/ClosedFiles.h"

// Builds the one instance on the first call and returns that same object ever after.
ClosedFiles &ClosedFiles::Instance()
{
    static ClosedFiles files;
    return files;
}
