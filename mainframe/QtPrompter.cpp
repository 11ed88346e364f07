#include "mainframe/QtPrompter.h"

#include "app/DialogFilter.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {
QWidget *parentWindow()
{
    return QApplication::activeWindow();
}
} // namespace

Prompter::Answer QtPrompter::Ask(const QString &text, const QString &title, Buttons buttons, Icon icon)
{
    QMessageBox box(parentWindow());
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::None: break;
    }
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Ok: return Answer::Ok;
    default: return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

QString QtPrompter::OpenFile(const QString &title, const QString &filter, const QString &initialName)
{
    return QFileDialog::getOpenFileName(parentWindow(), title, initialName, QtDialogFilter(filter));
}

QString QtPrompter::SaveFile(const QString &title, const QString &filter, const QString &initialName)
{
    // The program asks its own overwrite question, so the dialog must not.
    return QFileDialog::getSaveFileName(parentWindow(), title, initialName, QtDialogFilter(filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}
