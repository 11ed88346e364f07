// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/ui/frmFind.h"

#include "app/Prompter.h"
#include "help/ui/HelpFilter.h"
#include "app/ui/FrameServices.h"
#include "search/WidthGuess.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Runs the find window and the width guess command. The window's buttons and its F3 shortcuts both
// end in cmdFind_Click, which takes the active document from the frame and passes it to FindAgain.
// FindAgain turns the controls and the document's selection into a request, lets FindInView
// search, and shows a hit by writing the document's offset box and then placing the net.
// GuessWidthCommand needs no find window: it scores the bytes at the document's offset and writes
// the width box. One window, held in g_find, serves until it is destroyed.
frmFind *g_find = nullptr;

// Without a frame the text is dropped, so callers can pass their frame pointer on unchecked.
void ShowStatus(FrameServices *frame, const QString &text)
{
    if (frame)
        frame->SetStatusText(text);
}

// Built anew from the document for each search, so a repeated search works from the offset, width
// and mode as they stand at that moment.
vyr::Layout LayoutOf(const frmSnapshot *w)
{
    const SnapshotDocument &d = w->Document();
    return vyr::MakeLayout(d.GetMode(), d.GetOffset(), d.GetFileLength(), d.GetWidth(), d.GetLines(), d.GetColumns());
}

// The net over a hit, through the document's selection; the selection commands apply to it.
void PutNet(frmSnapshot *w, const ViewPixelRect &r)
{
    SnapshotDocument &d = w->Document();
    // The rectangle is in view pixels and is read against the view as it is now, so the document's
    // offset has to be moved before this runs.
    d.GetSelection().ShowViewRect(r, d.View());
    w->SetHasSelection(true);
}

} // namespace

frmFind::frmFind(FrameServices *frame) : QDialog(frame ? frame->FrameWidget() : nullptr), m_frame(frame)
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);
    // A tool window of the frame: it stays above it, and minimising it is not minimising the
    // program, as the window manager does with a dialog's whole group.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetHelpId(this, HelpId::None);

    const char *kinds[3] = {"&Hex bytes", "&Text", "The &selection"};
    const HelpId kindHelp[3] = {HelpId::FindHexBytes, HelpId::FindText, HelpId::FindSelection};
    auto *kindRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_optKind[i] = new QRadioButton(QLatin1String(kinds[i]), this);
        m_optKind[i]->setObjectName(QStringLiteral("optKind%1").arg(i));
        SetHelpId(m_optKind[i], kindHelp[i], HelpOn::MoveAndFocus);
        // A change of kind toggles two buttons, one off and one on, so the handler runs twice. It
        // works from the checked state alone, so the last run leaves the fields right.
        connect(m_optKind[i], &QRadioButton::toggled, this, [this] { optKind_Click(); });
        kindRow->addWidget(m_optKind[i]);
    }
    kindRow->addStretch(1);

    m_txtPattern = new QLineEdit(this);
    m_txtPattern->setObjectName(QStringLiteral("txtPattern"));
    SetHelpId(m_txtPattern, HelpId::FindPattern, HelpOn::MoveAndFocus);
    m_txtPattern->setPlaceholderText(QStringLiteral("3C 42 ?? 81"));
    m_txtPattern->setMinimumWidth(280);

    m_chkBit7 = new QCheckBox(QStringLiteral("The last character may carry &bit 7"), this);
    m_chkBit7->setObjectName(QStringLiteral("chkBit7"));
    SetHelpId(m_chkBit7, HelpId::FindBit7, HelpOn::MoveAndFocus);
    m_chkBit7->setChecked(true);

    const char *captions[3] = {"Find &next", "Find &previous", "&Close"};
    const HelpId buttonHelp[3] = {HelpId::FindNext, HelpId::FindPrevious, HelpId::FindClose};
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (int i = 0; i < 3; ++i) {
        m_cmdFind[i] = new QPushButton(QLatin1String(captions[i]), this);
        m_cmdFind[i]->setObjectName(QStringLiteral("cmdFind%1").arg(i));
        SetHelpId(m_cmdFind[i], buttonHelp[i], HelpOn::MoveAndFocus);
        // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one
        // would then take Return over from Find next.
        m_cmdFind[i]->setAutoDefault(false);
        connect(m_cmdFind[i], &QPushButton::clicked, this, [this, i] { cmdFind_Click(i); });
        buttons->addWidget(m_cmdFind[i]);
    }
    m_cmdFind[0]->setDefault(true); // Return in the box finds the next

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(kindRow);
    layout->addWidget(m_txtPattern);
    layout->addWidget(m_chkBit7);
    layout->addLayout(buttons);

    // F3 and Shift+F3 work here as in the main frame.
    const QKeySequence keys[2] = {QKeySequence(Qt::Key_F3), QKeySequence(Qt::SHIFT | Qt::Key_F3)};
    for (int i = 0; i < 2; ++i) {
        auto *again = new QAction(this);
        again->setShortcut(keys[i]);
        // The indexes match the buttons: 0 is Find next and 1 is Find previous, so the keys go
        // through the same checks as a click.
        connect(again, &QAction::triggered, this, [this, i] { cmdFind_Click(i); });
        addAction(again);
    }

    // Checking the button fires toggled, and optKind_Click then reads the kind buttons and changes
    // the pattern box and the check box, so all of them must have been made by now.
    m_optKind[0]->setChecked(true);
    optKind_Click();
}

// The frame matters only while no window exists; a call with another frame still gets the window
// already made. A window with a parent is deleted along with it, and the destroyed handler then
// clears g_find, so the next call makes a new one instead of returning a dangling pointer.
frmFind &frmFind::Instance(FrameServices *frame)
{
    if (!g_find) {
        g_find = new frmFind(frame);
        // Made again for a later frame (tests start several).
        QObject::connect(g_find, &QObject::destroyed, [] { g_find = nullptr; });
    }
    return *g_find;
}

void frmFind::ShowFind()
{
    // The first time beside the frame's right edge where the screen has room, else just inside
    // it, so it does not open over the document windows.
    if (!m_placed && parentWidget()) {
        // Set once, so that later calls leave the window where the user has moved it.
        m_placed = true;
        // The window has not been laid out on screen yet, so it is sized to its contents before
        // its width is measured.
        adjustSize();
        const QRect frame = parentWidget()->frameGeometry();
        const int w = frameGeometry().width();
        const QScreen *screen = parentWidget()->screen();
        const bool room = screen && frame.right() + 8 + w <= screen->availableGeometry().right();
        // With the frame's right edge at 1000 and a window 300 wide, a screen ending at 1919 has
        // room (1308) and the window goes to x = 1008. On a screen ending at 1279 it goes to 1000
        // - 300 - 16 = 684, but never left of the frame's own left edge.
        move(room ? frame.right() + 8 : std::max(frame.left(), frame.right() - w - 16), frame.top() + 96);
    }
    show();
    raise();
    activateWindow();
    m_txtPattern->setFocus();
    m_txtPattern->selectAll();
}

FindKind frmFind::Kind() const
{
    // Hex is what remains when neither of the other two buttons is checked.
    return m_optKind[2]->isChecked() ? FindKind::Selection : m_optKind[1]->isChecked() ? FindKind::Text : FindKind::Hex;
}

void frmFind::optKind_Click()
{
    const FindKind kind = Kind();
    m_txtPattern->setEnabled(kind != FindKind::Selection);
    m_chkBit7->setEnabled(kind == FindKind::Text);
    m_txtPattern->setPlaceholderText(kind == FindKind::Text ? QStringLiteral("PRINT") : QStringLiteral("3C 42 ?? 81"));
}

// A search for the selection needs no pattern, so only the other two kinds turn to ShowFind when
// the box is empty. An error ends in a message box and leaves the offset, the net and the status
// text as they were.
void frmFind::FindAgain(frmSnapshot *w, bool forward)
{
    if (!w)
        return;
    const FindKind kind = Kind();
    if (kind != FindKind::Selection && m_txtPattern->text().isEmpty()) {
        ShowFind();
        return;
    }
    FindRequest request;
    request.kind = kind;
    const QString text = m_txtPattern->text();
    // The length counts UTF-16 units, not characters, which is what char16_t holds too. The local
    // text keeps the buffer behind utf16() alive while it is copied.
    request.pattern = std::u16string(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
    request.bit7Last = m_chkBit7->isChecked();
    // Read before the offset moves, so the rectangle is the one the user sees when the search
    // starts.
    request.net = w->Document().GetSelection().ViewRect(w->Document().View());
    request.forward = forward;
    const FindOutcome outcome = FindInView(LayoutOf(w), w->Document().Bytes(), request);
    if (!outcome.error.empty()) {
        MsgBox(QString::fromUtf8(outcome.error.c_str()), QStringLiteral("Find"), Prompter::Buttons::Ok,
               Prompter::Icon::Exclamation);
        return;
    }
    if (outcome.found) {
        // Through the Offset box, as a typed offset goes: the box checks it and redraws.
        w->txtValue(0)->setText(QString::number(outcome.offset));
        // Follows the offset change because the net is placed by the view as it then stands. A
        // selection search whose hit brings no net clears the old one; a hex or text search
        // without one leaves it alone.
        if (outcome.net)
            PutNet(w, *outcome.net);
        else if (kind == FindKind::Selection)
            w->ClearNet();
    }
    // Reached whether or not anything was found; the outcome carries the words for both.
    ShowStatus(w->Frame(), QString::fromStdString(outcome.status));
}

// Close only hides the window, so the pattern, the kind and the place are still there when it is
// shown again.
void frmFind::cmdFind_Click(int index)
{
    if (index == 2) {
        hide();
        return;
    }
    // qobject_cast gives null for a null pointer as well as for another type, so no frame, no
    // active document and a document that is not a snapshot all end in the same branch.
    auto *doc = qobject_cast<frmSnapshot *>(m_frame ? m_frame->ActiveDocument() : nullptr);
    if (!doc) {
        ShowStatus(m_frame, QStringLiteral("Open a snapshot to search in"));
        return;
    }
    FindAgain(doc, index == 0);
}

void GuessWidthCommand(frmSnapshot *w)
{
    if (!w)
        return;
    const SnapshotDocument &d = w->Document();
    // No length is given, so at most DefaultGuessLength bytes are scored, fewer near the end of
    // the file.
    const auto guess = GuessWidths(d.Bytes(), d.GetFileLength(), d.GetOffset());
    if (guess.empty()) {
        ShowStatus(w->Frame(), QStringLiteral("Too few bytes after the offset to guess a width"));
        return;
    }
    // The list is sorted best first, and it was found not empty above, so its first entry is the
    // likeliest width. It goes through the box, as the offset of a hit does.
    w->txtValue(1)->setText(QString::number(guess[0].width));
    ShowStatus(w->Frame(), QString::fromStdString(WidthGuessStatus(guess)));
}
