// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's file filters ("Description|*.A;*.B|...") in the form Qt's dialogs take.

#include <QString>

// "Snapshot files (*.SNA)|*.SNA|All files (*.*)|*.*" becomes
// "Snapshot files (*.SNA *.sna);;All files (*)": on a case-sensitive file system a
// lower-case game.sna must still show, and "*.*" must also match names without a dot.
QString QtDialogFilter(const QString &filter);
