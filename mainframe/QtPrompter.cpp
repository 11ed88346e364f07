// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainframe/QtPrompter.h"

#include "app/DialogFilter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>

namespace {
QWidget *parentWindow()
{
    return QApplication::activeWindow();
}

// Qt's dialog resolves the typed text against its folder as it stands, so " /a/b.anm" would
// name "<folder>/ /a/b.anm": the blanks go before it does.
class TrimmingFileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        if (auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
            const QString typed = edit->text().trimmed();
            if (typed != edit->text())
                edit->setText(typed);
        }
        QFileDialog::accept();
    }
};

// The folder of the last file any dialog returned: a dialog given no name starts there, as
// users expect, rather than in the program's own folder.
QString g_lastFolder;

QString runFileDialog(const QString &title, const QString &filter, const QString &initialName, bool save)
{
    const QString start = initialName.isEmpty() ? g_lastFolder : initialName;
    TrimmingFileDialog dialog(parentWindow(), title, start, QtDialogFilter(filter));
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The program asks its own overwrite question, so the dialog must not.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QString chosen = dialog.selectedFiles().value(0);
    if (!chosen.trimmed().isEmpty())
        g_lastFolder = QFileInfo(chosen.trimmed()).absolutePath();
    return chosen;
}
} // namespace

std::unique_ptr<QMessageBox> QtPrompter::BuildBox(const QString &text, const QString &title, Buttons buttons,
                                                  Icon icon, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(title);
    box->setText(text);
    switch (icon) {
    case Icon::Information: box->setIcon(QMessageBox::Information); break;
    case Icon::Question: box->setIcon(QMessageBox::Question); break;
    case Icon::Exclamation: box->setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box->setIcon(QMessageBox::Critical); break;
    case Icon::None: break;
    }
    switch (buttons) {
    case Buttons::Ok: box->setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box->setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // A short text gives a narrow box, and the window manager cuts the title to fit it. The box
    // fixes its own size from its layout, so the room goes into the layout: the title in a bold
    // face (as most title bars draw it) plus the bar's icon and three buttons.
    QFont bold = box->font();
    bold.setBold(true);
    const int bar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box.get());
    const int needed = QFontMetrics(bold).horizontalAdvance(title) + 4 * bar + 16;
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    return box;
}

Prompter::Answer QtPrompter::Ask(const QString &text, const QString &title, Buttons buttons, Icon icon)
{
    const auto box = BuildBox(text, title, buttons, icon, parentWindow());
    switch (box->exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Ok: return Answer::Ok;
    default: return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

QString QtPrompter::OpenFile(const QString &title, const QString &filter, const QString &initialName)
{
    return runFileDialog(title, filter, initialName, false);
}

QString QtPrompter::SaveFile(const QString &title, const QString &filter, const QString &initialName)
{
    return runFileDialog(title, filter, initialName, true);
}
