// SPDX-License-Identifier: GPL-3.0-or-later
// Screen colours of a snapshot window: each cell of a Screen-mode view in its own attribute,
// and the FLASH cells' timer.
#include "snapshot/ui/frmSnapshot.h"

#include "app/Program.h"
#include "snapshot/ViewAddressing.h"

#include <QTimer>

void frmSnapshot::SetScreenColours(bool on)
{
    // The document's change redraws the picture, and the redraw sets the timer going.
    m_doc.SetScreenColours(on);
}

bool frmSnapshot::FlashTimerRunning() const
{
    return m_flashTimer && m_flashTimer->isActive();
}

void frmSnapshot::FlashTick()
{
    m_flashSwapped = !m_flashSwapped;
    ShowMem();
}

QImage frmSnapshot::PictureForExport() const
{
    if (!m_flashSwapped || !m_picImage)
        return m_picImage ? m_picImage->image() : QImage();
    return RenderView(m_doc.View(), m_doc.Bytes(), m_doc.GetAttribute(), g_Config.Palette, false);
}

void frmSnapshot::FollowFlash()
{
    const bool flashing = isVisible() && ScreenHasFlash(m_doc.View(), m_doc.Bytes(), m_doc.GetAttribute());
    if (!flashing) {
        if (m_flashTimer)
            m_flashTimer->stop();
        if (m_flashSwapped) {
            // Back to the unflashed half, so a hidden or plain window never shows it swapped.
            m_flashSwapped = false;
            ShowMem();
        }
        return;
    }
    if (!m_flashTimer) {
        m_flashTimer = new QTimer(this);
        m_flashTimer->setInterval(FlashPeriodMs);
        connect(m_flashTimer, &QTimer::timeout, this, &frmSnapshot::FlashTick);
    }
    if (!m_flashTimer->isActive())
        m_flashTimer->start();
}

void frmSnapshot::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FollowFlash();
}

void frmSnapshot::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    FollowFlash();
}
