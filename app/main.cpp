/*
 * Sets up Qt and a prompter that outlives the call to Main, whose result becomes the exit code.
 */
#include "app/vyr_startup.h"
#include "mainframe/QtPrompter.h"
#include "app/Prompter.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vyrograph"));
    QtPrompter prompter;
    SetPrompter(&prompter);
    return Main(QApplication::arguments());
}
