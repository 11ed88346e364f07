// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/ui/ValueBoxKeys.h"

#include <QKeyEvent>

bool ValueBoxKeys::EditsText(const QKeyEvent &key)
{
    if (key.matches(QKeySequence::Copy) || key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Cut))
        return true;
    const Qt::KeyboardModifiers mods = key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    switch (key.key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return mods == Qt::NoModifier;
    default:
        // Plain typing; Enter and Tab keep their meaning in the window.
        return mods == Qt::NoModifier && !key.text().isEmpty() && key.text().at(0).isPrint();
    }
}

bool ValueBoxKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Ignored here, the key goes to the menus' shortcuts instead of the box.
        auto *key = static_cast<QKeyEvent *>(event);
        if (EditsText(*key))
            key->accept();
        else
            key->ignore();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        // A key with Ctrl or Alt that reached no command (say, one disabled now) must still not
        // undo or select the box's text.
        auto *key = static_cast<QKeyEvent *>(event);
        const bool chord = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (chord && !EditsText(*key)) {
            key->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
