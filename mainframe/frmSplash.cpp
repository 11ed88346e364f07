// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainframe/frmSplash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

// Shows the start-up picture in a frameless window of fixed size, centred on the primary screen
// once when it is built and again whenever it is shown.
frmSplash::frmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(380 + 2, 210 + 2); // the picture inside a thin border
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    setStyleSheet(QStringLiteral("frmSplash { border: 1px solid #404040; }"));

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgSplash"));
    picture->setGeometry(1, 1, 380, 210);
    picture->setPixmap(QPixmap(QStringLiteral(":/artwork/splash.xpm")));
    Form_Load();
}

void frmSplash::Form_Load()
{
    // Centres on the whole screen, not on the work area: with a 1920-pixel width starting at 0,
    // the 382-pixel window goes to (1920 - 382) / 2 = 769. Without a primary screen it stays where
    // it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
    }
}

void frmSplash::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Form_Load();
}
