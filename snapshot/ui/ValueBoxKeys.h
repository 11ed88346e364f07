// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys a value box keeps for its text: typing, Ctrl+C, Ctrl+V, Ctrl+X, Del, Backspace and the
// caret keys. Every other shortcut goes on to its command, so Ctrl+Z undoes the drawing and
// Ctrl+A opens Save as even while the Offset box has the keyboard.

#include <QObject>

class QKeyEvent;

class ValueBoxKeys final : public QObject {
public:
    explicit ValueBoxKeys(QObject *parent) : QObject(parent) {}

    // Whether the box itself acts on this key.
    static bool EditsText(const QKeyEvent &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
