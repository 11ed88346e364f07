// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/ui/frmHelp.h"

#include "app/NumberReading.h"
#include "app/Program.h"
#include "help/HelpPrompt.h"
#include "help/ui/HelpFilter.h"
#include "app/ui/FrameServices.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>

namespace {

// A rounded rectangle: the bubble and its shadow. It takes no mouse input of its own.
class RoundedShape : public QWidget {
public:
    RoundedShape(const QColor &fill, const QColor &border, QWidget *parent)
        : QWidget(parent), m_fill(fill), m_border(border)
    {
        // Moves over the bubble's rim therefore reach frmHelp::mouseMoveEvent, which tests for the
        // bubble itself.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_border, 1));
        p.setBrush(m_fill);
        // A pen one pixel wide is centred on its path, so the half-pixel inset keeps the border
        // inside the widget: a width of 100 is drawn from 0.5 to 99.5.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Radius, Radius);
    }

public:
    static constexpr qreal Radius = 12;

private:
    QColor m_fill;
    QColor m_border;
};

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

int32_t toTwips(qreal pixels)
{
    return int32_t(RoundHalfEven(pixels * TwipsPerPixel));
}

} // namespace

// The parent viewport may delete the assistant with its other children; the QPointer then reads
// null and the static calls do nothing.
QPointer<frmHelp> frmHelp::s_instance;

const QString frmHelp::Greeting = QStringLiteral(
    "Hello, I'm Mr Zorbit. I'm here to help you find your way around VYR. You can turn me off by "
    "de-selecting my option from the Help menu.");

frmHelp::frmHelp(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmHelp"));
    // Only Mr Zorbit and his bubble show: the rest of the window lets the workspace through.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    // Without tracking, moves arrive only while a button is held, and the bubble would not react
    // to a passing pointer.
    setMouseTracking(true);
    resize(Px(3750), Px(3360));

    // Siblings made later lie on top, so the shadow comes before the bubble and the label after
    // both. The shadow is the same size, shifted by 80 twips (200 - 120) right and down.
    m_shpBubble[1] = new RoundedShape(QColor(64, 64, 64), QColor(64, 64, 64), this);
    m_shpBubble[1]->setObjectName(QStringLiteral("shpBubble1"));
    m_shpBubble[1]->setGeometry(twipsRect(200, 200, 3495, 1935));
    m_shpBubble[0] = new RoundedShape(Qt::white, Qt::black, this);
    m_shpBubble[0]->setObjectName(QStringLiteral("shpBubble0"));
    m_shpBubble[0]->setGeometry(twipsRect(120, 120, 3495, 1935));

    m_lblBubble = new QLabel(this);
    m_lblBubble->setObjectName(QStringLiteral("lblBubble"));
    // This leaves a margin of 240 twips on each side of the bubble's 3495 by 1935: 360 - 120 at
    // the left and top, and the same again at the right and bottom.
    m_lblBubble->setGeometry(twipsRect(360, 360, 3015, 1455));
    m_lblBubble->setWordWrap(true);
    m_lblBubble->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblBubble->setTextFormat(Qt::PlainText);
    m_lblBubble->setAttribute(Qt::WA_TranslucentBackground);
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    font.setBold(true);
    m_lblBubble->setFont(font);
    QPalette pal = m_lblBubble->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    m_lblBubble->setPalette(pal);

    const char *pictures[2] = {":/help/zorbit.xpm", ":/help/pointer.xpm"};
    // The pointer starts at 2030, just above the bubble's lower edge at 120 + 1935 = 2055.
    const QRect places[2] = {twipsRect(3100, 2280, 600, 1065), twipsRect(2280, 2030, 975, 390)};
    for (int i = 0; i < 2; ++i) {
        m_imgZorbit[i] = new QLabel(this);
        m_imgZorbit[i]->setObjectName(QStringLiteral("imgZorbit%1").arg(i));
        m_imgZorbit[i]->setGeometry(places[i]);
        m_imgZorbit[i]->setPixmap(QPixmap(QString::fromLatin1(pictures[i])));
        m_imgZorbit[i]->setAttribute(Qt::WA_TranslucentBackground);
        m_imgZorbit[i]->setMouseTracking(true);
        // The pictures and the label share this window's eventFilter, so each can be used to drag
        // it.
        m_imgZorbit[i]->installEventFilter(this);
    }
    // The pointer lies over the bubble's lower edge, so it joins the two.
    m_imgZorbit[1]->raise();
    // The two pictures overlap, and the figure must cover the pointer's end.
    m_imgZorbit[0]->raise();
    m_lblBubble->setMouseTracking(true);
    m_lblBubble->installEventFilter(this);

    // Launch passes the area's viewport as parent, so the area itself is one step further up.
    if (auto *mdi = qobject_cast<QMdiArea *>(parent ? parent->parentWidget() : nullptr)) {
        // Stay above the document windows when one of them comes to the front.
        connect(mdi, &QMdiArea::subWindowActivated, this, [this] {
            if (isVisible())
                raise();
        });
    }

    // The assistant answers moves over himself: the greeting, or nothing new over the bubble.
    KeepHelpQuiet(this);
    ShowBubble(false);
    // Needs the size set by resize above.
    PlaceAtBottomRight();
    // The display goes through the static SetPrompt, which checks s_instance, so it holds no
    // pointer to this window.
    SetHelpPromptDisplay([](const QString &text) { frmHelp::SetPrompt(text); });
}

frmHelp::~frmHelp()
{
    SetHelpPromptDisplay({});
}

frmHelp *frmHelp::Instance()
{
    return s_instance.data();
}

void frmHelp::Launch(FrameServices *frame)
{
    // The frame is needed only to create the window; for one that exists it may be null.
    if (!s_instance) {
        if (!frame)
            return;
        s_instance = new frmHelp(frame->mdiArea()->viewport());
    }
    s_instance->ShowBubble(false);
    s_instance->show();
    s_instance->raise();
}

void frmHelp::Kill()
{
    if (frmHelp *w = s_instance.data()) {
        // Cleared first, so that a prompt arriving while the window closes finds no instance.
        s_instance = nullptr;
        w->close();
        delete w;
    }
}

void frmHelp::SetPrompt(const QString &sText)
{
    if (s_instance)
        s_instance->SetPromptText(sText);
}

void frmHelp::SetPosition()
{
    if (s_instance)
        s_instance->PlaceAtBottomRight();
}

void frmHelp::SetPromptText(const QString &sText)
{
    if (sText.isEmpty()) {
        ShowBubble(false); // the old text stays in the hidden label
        return;
    }
    m_lblBubble->setText(sText);
    ShowBubble(true);
}

void frmHelp::PlaceAtBottomRight()
{
    const QWidget *client = parentWidget();
    if (!client)
        return;
    // The sum is done in twips, with a gap of 100: a client 12000 wide and a window 3750 wide give
    // a left of 8150.
    const int left = Twips(client->width()) - Twips(width()) - 100;
    const int top = Twips(client->height()) - Twips(height()) - 100;
    move(Px(left), Px(top));
}

// The flag, the four bubble parts and the mask must change together, so the bubble is shown and
// hidden only through here.
void frmHelp::ShowBubble(bool visible)
{
    m_bubbleShown = visible;
    m_shpBubble[0]->setVisible(visible);
    m_shpBubble[1]->setVisible(visible);
    m_lblBubble->setVisible(visible);
    m_imgZorbit[1]->setVisible(visible);
    UpdateMask();
}

void frmHelp::UpdateMask()
{
    // Without its bubble the window is only Mr Zorbit: the empty corner around him must
    // not swallow clicks meant for the windows beneath.
    QRegion region(m_imgZorbit[0]->geometry());
    if (m_bubbleShown) {
        region += m_shpBubble[0]->geometry().united(m_shpBubble[1]->geometry());
        region += m_imgZorbit[1]->geometry();
    }
    setMask(region);
}

bool frmHelp::eventFilter(QObject *watched, QEvent *event)
{
    auto *control = qobject_cast<QWidget *>(watched);
    if (!control)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        Control_MouseDown(control, static_cast<QMouseEvent *>(event));
        // Presses, moves and releases end here. Moves over the label thus never reach
        // mouseMoveEvent, which could hide the bubble.
        return true;
    case QEvent::MouseMove:
        Control_MouseMove(control, static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseButtonRelease:
        m_grabbed = nullptr;
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void frmHelp::Control_MouseDown(QWidget *control, QMouseEvent *event)
{
    // button() is the one just pressed and buttons() all that are down, so a drag starts only with
    // the left button alone.
    if (event->button() != Qt::LeftButton || event->buttons() != Qt::LeftButton)
        return;
    GrabX = toTwips(event->position().x());
    GrabY = toTwips(event->position().y());
    m_grabbed = control;
    // The distance is still zero here, so the window stays put; over a picture this shows the
    // greeting.
    Control_MouseMove(control, event);
}

void frmHelp::Control_MouseMove(QWidget *control, QMouseEvent *event)
{
    if (m_grabbed == control && event->buttons() == Qt::LeftButton) {
        // The position is relative to the control, which moves along with the window. Grabbed at
        // 300 and now at 450, the window moves 150 right and the pointer is back at 300 in the
        // control, so GrabX stays valid for the whole drag.
        const int32_t left = Twips(x()) + toTwips(event->position().x()) - GrabX;
        const int32_t top = Twips(y()) + toTwips(event->position().y()) - GrabY;
        move(Px(left), Px(top));
    }
    if (control == m_imgZorbit[0] || control == m_imgZorbit[1])
        SetPromptText(Greeting);
}

void frmHelp::mouseMoveEvent(QMouseEvent *event)
{
    // The bubble itself is not bare background: moving on to read it keeps it.
    const QPoint p = event->position().toPoint();
    // Both rectangles are tested, not their union: the mask also covers two small corners that lie
    // in neither, and there the bubble goes away.
    if (m_bubbleShown && (m_shpBubble[0]->geometry().contains(p) || m_shpBubble[1]->geometry().contains(p)))
        return;
    ShowBubble(false);
}
