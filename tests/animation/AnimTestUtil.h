// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared pieces of the animation tests: answering modal dialogs and making fixtures.

#include "animation/AnimationSettings.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// Runs f on the next modal dialog once it is showing (the dialog's own event loop runs it).
inline void WhenModal(std::function<void(QWidget *)> f)
{
    auto *timer = new QTimer;
    timer->setInterval(2);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, f] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            f(modal);
        } else if (++*tries > 2000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// Settings for a small valid animation of the snapshot at path.
inline AnimationSettings SmallAnimation(const QString &snapshot, int length)
{
    AnimationSettings s;
    s.SnapshotFile = snapshot;
    s.Title = QStringLiteral("Walk");
    s.Width = 16;
    s.Lines = 8;
    s.Zoom = 1;
    s.Offset = 0;
    s.Frames = 5;
    s.Step = 16;
    s.Pause = 100;
    s.RepeatType = RepeatContinuous;
    s.SnapshotLength = length;
    s.Attribute = 56;
    s.Mode = 0;
    s.UpsideDown = 0;
    return s;
}
