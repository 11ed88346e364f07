// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Before the windowing system starts: without a display Qt would end with a message
// about reinstalling its platform plugin, which sends the user the wrong way.

#include <QString>
#include <QStringList>

// The one line to print when the program has no display to open, or an empty text when
// it may start: a display is named, a platform is chosen (QT_QPA_PLATFORM or -platform,
// as the tests choose offscreen), or neither DISPLAY nor WAYLAND_DISPLAY is needed.
QString MissingDisplayMessage(const QString &display, const QString &waylandDisplay,
                              const QString &qpaPlatform, const QStringList &arguments);
