// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DisplayCheck.h"
#include "mainframe/Startup.h"
#include "mainframe/QtPrompter.h"
#include "app/Prompter.h"

#include <QApplication>
#include <cstdio>

// Checks for a usable display before Qt starts, then creates the application and its prompter and
// lets Main run the program and give the exit code.
int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // This has to come before QApplication, whose constructor ends the process itself when no
    // display can be opened.
    const QString noDisplay = MissingDisplayMessage(qEnvironmentVariable("DISPLAY"),
                                                    qEnvironmentVariable("WAYLAND_DISPLAY"),
                                                    qEnvironmentVariable("QT_QPA_PLATFORM"), args);
    if (!noDisplay.isEmpty()) {
        std::fprintf(stderr, "%s\n", noDisplay.toLocal8Bit().constData());
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vyrograph"));
    // Lives on the stack until Main has returned, so the registered pointer stays valid
    // throughout.
    QtPrompter prompter;
    SetPrompter(&prompter);
    return Main(QApplication::arguments());
}
