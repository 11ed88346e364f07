// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up picture, shown centred for three seconds while the program initialises.

#include <QWidget>

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
};
