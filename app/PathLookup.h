// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding a file whatever the case of its name, as users of case-blind systems expect.

#include <QString>

// The path itself when it exists; otherwise a case-insensitive match found folder by
// folder; otherwise an empty text.
QString FindPathAnyCase(const QString &path);
