// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box: an About view and a Credit view in the same place, and a button that
// flips between them. Modal, loaded for one showing.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    // Help > About: shows a fresh box modally and discards it when it closes.
    static void ShowModal(QWidget *parent);

    // The contributor lines, each followed by two carriage returns.
    static QString People();

    QFrame *Frame1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *lblApp = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label1 = nullptr;
    QFrame *Frame2 = nullptr;
    QLabel *lblApp2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *lblPeople = nullptr;
    QPushButton *cmdFlip = nullptr;
    QPushButton *cmdOkay = nullptr;

    void cmdFlip_Click();
    void cmdOkay_Click();

private:
    void Form_Load();
};
