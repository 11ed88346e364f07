// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The transparency choice of the PNG and sprite sheet exports, as a group of option buttons:
// None, Paper, Mask (only where the view keeps masks) and the Inverted mask box.

#include "snapshot/Transparency.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

class TransparencyOptions : public QGroupBox {
    Q_OBJECT
public:
    // maskAllowed: whether the view's mode keeps masks; None is chosen at first.
    explicit TransparencyOptions(bool maskAllowed, QWidget *parent = nullptr);

    TransparencyChoice Choice() const;

    QRadioButton *optTransparency(int index) const { return m_opt[index]; } // 0 None, 1 Paper, 2 Mask
    QCheckBox *chkInverted() const { return m_chkInverted; }

private:
    void follow();

    QRadioButton *m_opt[3] = {};
    QCheckBox *m_chkInverted = nullptr;
    bool m_maskAllowed = false;
};
