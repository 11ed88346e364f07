// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainframe/frmAbout.h"

#include "app/Program.h"
#include "help/ui/HelpFilter.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace {
QLabel *centredLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setWordWrap(true);
    l->setGeometry(geometry);
    return l;
}

QFont sansSerif(qreal points, bool bold)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    // The fractional setter is needed for sizes such as 9.75 and 8.25, as setPointSize() takes
    // whole numbers only.
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QRect twips(int left, int top, int width, int height)
{
    return QRect(Px(left), Px(top), Px(width), Px(height));
}
} // namespace

// Both views are built here, one over the other, and cmdFlip_Click swaps them. The labels for the
// program's name, the version and the people start empty and get their text in Form_Load, which
// therefore has to run after they are made.
frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // In twips the box is 4440 wide and each view spans 60 to 4380, which leaves 60 at either
    // side. The views end at 3255 and the buttons start at 3360, so a taller view would run into
    // them.
    setFixedSize(Px(4440), Px(3840));
    setModal(true);

    // The About view.
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setGeometry(twips(60, 0, 4320, 3255));
    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/artwork/about_logo.xpm")));
    // The logo's size is in pixels because the picture is not scaled, and it is centred on
    // Frame1's width, so the frame must have its geometry first.
    Image1->setGeometry((Frame1->width() - 78) / 2, Px(150), 78, 59);
    lblApp = centredLabel(Frame1, "lblApp", QString(), twips(120, 1140, 4080, 300));
    lblApp->setFont(sansSerif(9.75, true));
    lblVersion = centredLabel(Frame1, "lblVersion", QString(), twips(120, 1440, 4080, 255));
    Label2 = centredLabel(Frame1, "Label2", QStringLiteral("Written by the Vyrograph developers"),
                          twips(120, 1800, 4080, 255));
    Label1 = new QLabel(QStringLiteral("Vyrograph is handed on as it is, with no warranty of any kind. "
                                       "Keep a copy of every file you edit."),
                        Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setGeometry(twips(240, 2280, 3840, 840));

    // The Credit view, in the same place.
    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::StyledPanel);
    Frame2->setGeometry(Frame1->geometry());
    lblApp2 = centredLabel(Frame2, "lblApp2", QString(), twips(120, 120, 4080, 300));
    lblApp2->setFont(sansSerif(9.75, true));
    Label3 = centredLabel(Frame2, "Label3",
                          QStringLiteral("The following people have also contributed to the development of VYR for Windows"),
                          twips(120, 480, 4080, 480));
    lblPeople = centredLabel(Frame2, "lblPeople", QString(), twips(120, 1080, 4080, 2100));
    lblPeople->setFont(sansSerif(8.25, true));
    QPalette blue = lblPeople->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblPeople->setPalette(blue);
    // centredLabel turned wrapping on; here each line of People() must stay one line and break
    // only at its line feeds.
    lblPeople->setWordWrap(false);

    cmdOkay = new QPushButton(QStringLiteral("&Okay"), this);
    cmdOkay->setObjectName(QStringLiteral("cmdOkay"));
    cmdOkay->setGeometry(twips(3120, 3360, 1215, 375));
    cmdOkay->setDefault(true);
    cmdFlip = new QPushButton(QStringLiteral("C&redit"), this);
    cmdFlip->setObjectName(QStringLiteral("cmdFlip"));
    cmdFlip->setGeometry(twips(120, 3360, 1215, 375));
    setTabOrder(cmdOkay, cmdFlip);
    connect(cmdOkay, &QPushButton::clicked, this, [this] { cmdOkay_Click(); });
    connect(cmdFlip, &QPushButton::clicked, this, [this] { cmdFlip_Click(); });

    SetHelpId(this, HelpId::None);
    SetHelpId(Image1, HelpId::AboutLogo);
    SetHelpId(Label2, HelpId::AboutAuthor);
    SetHelpId(cmdOkay, HelpId::AboutOkay, HelpOn::MoveAndFocus);
    SetHelpId(cmdFlip, HelpId::AboutCredit, HelpOn::MoveAndFocus);

    Frame1->show();
    Frame2->hide();
    Form_Load();
    cmdOkay->setFocus();
}

void frmAbout::ShowModal(QWidget *parent)
{
    // exec() blocks until the box is closed, so the box can live on the stack, and its result is
    // not used.
    frmAbout box(parent);
    box.exec();
}

QString frmAbout::People()
{
    const char *lines[] = {
        "Renderer team - the vyr library",
        "Snapshot team - views and navigation",
        "Editing team - tools and clipboard",
        "Animation team - player and setup",
        "Help team - Mr Zorbit's prompts",
    };
    QString people;
    // Two returns after each line leave a blank line between entries, and the last entry has them
    // as well. Form_Load turns them into line feeds.
    for (const char *line : lines)
        people += QLatin1String(line) + QStringLiteral("\r\r");
    return people;
}

void frmAbout::Form_Load()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        // Before the window is shown, frameGeometry() may not yet include the title bar and
        // borders; expandedTo() keeps the size from falling below that of the box itself.
        const QSize outer = frameGeometry().size().expandedTo(size());
        // Adding the screen's own corner keeps this right when the primary screen does not start
        // at 0,0. On a screen 1920 wide starting at 0, a box 300 wide gets its left edge at 810.
        move(s.left() + (s.width() - outer.width()) / 2, s.top() + (s.height() - outer.height()) / 2);
    }
    lblApp->setText(AppName);
    lblApp2->setText(AppName);
    lblVersion->setText(QStringLiteral("Version ") + AppVersion);
    // QLabel breaks lines at line feeds only.
    lblPeople->setText(People().replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

// isVisibleTo(this) asks whether Frame1 is hidden within the dialog, whatever the state of the
// dialog itself. isVisible() would be false for both views while the dialog is not on screen, and
// the Credit view could not be reached then.
void frmAbout::cmdFlip_Click()
{
    // The button names the view it leads to, and its prompt goes with its caption.
    if (Frame1->isVisibleTo(this)) {
        Frame1->hide();
        Frame2->show();
        cmdFlip->setText(QStringLiteral("&About"));
        SetHelpId(cmdFlip, HelpId::AboutBack, HelpOn::MoveAndFocus);
    } else {
        Frame1->show();
        Frame2->hide();
        cmdFlip->setText(QStringLiteral("C&redit"));
        SetHelpId(cmdFlip, HelpId::AboutCredit, HelpOn::MoveAndFocus);
    }
}

void frmAbout::cmdOkay_Click()
{
    accept();
}
