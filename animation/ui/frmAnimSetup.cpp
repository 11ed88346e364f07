// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DialogNames.h"
#include "animation/ui/frmAnimSetup.h"

#include "animation/AnimationSettings.h"
#include "app/Prompter.h"
#include "app/Program.h"
#include "editing/AttributeColour.h"
#include "editing/ui/frmColours.h"
#include "help/ui/HelpFilter.h"
#include "app/ui/FrameServices.h"
#include "renderer/vyrLayout.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTabBar>
#include <QTimer>

namespace {
// Shows the modal dialog that edits the animation settings. GetAnimSettings builds it,
// GlobalToScreen copies SharedAnimSettings into the controls, and on Okay ValidateSettings and
// then ScreenToGlobal bring them back; Cancel leaves the shared settings as they were. Boxes,
// lists and buttons are reached by index, and their Tag property selects the status prompt or the
// action. The controls are children of the dialog, not of the tab pages, so SSTab1_Click shows and
// hides them. An event filter drives the prompts, the text selection and the suggested step.
constexpr int TextHeight = 285;  // twips
constexpr int ListHeight = 315;

// Both tables run in the order of the m_txt indexes, which GlobalToScreen, ScreenToGlobal and
// fieldControl use as plain numbers; moving an entry means changing all of them.
const char *const TextTags[8] = {"SNAPFILE", "TITLE", "OFFSET", "WIDTH", "LINES", "FRAMES", "STEP", "PAUSE"};
const HelpId TextHelp[8] = {HelpId::SetupSnapshotFile, HelpId::SetupTitle, HelpId::SetupOffset, HelpId::SetupWidth,
                            HelpId::SetupLines,        HelpId::SetupFrames, HelpId::SetupStep,  HelpId::SetupPause};

QString statusPromptFor(const QString &tag)
{
    static const QHash<QString, QString> prompts = {
        {"SNAPFILE", "Enter the name of the snapshot file"},
        {"TITLE", "Enter a title for the animation"},
        {"OFFSET", "Enter the file offset of the first frame"},
        {"WIDTH", "Enter the width in pixels of each frame"},
        {"LINES", "Enter the number of lines in pixels of each frame"},
        {"FRAMES", "Enter the number of frames in the animation"},
        {"STEP", "Enter the number of bytes between each frame"},
        {"PAUSE", "Enter the pause between each frame (milliseconds)"},
        {"NOTES", "Enter any notes you wish to make about the animation"},
        {"REPEAT", "Select the type of repeat"},
        {"MODE", "Select the display mode"},
        {"OKAY", "Click 'OKAY' to confirm information"},
        {"CANCEL", "Click 'CANCEL' to abort action"},
        {"OPENFILE", "Click '...' to select snapshot file"},
    };
    // An unknown or empty tag gives an empty string, which gotFocus takes as a sign to leave the
    // status bar alone; the attribute button and the check box end up here.
    return prompts.value(tag);
}

QString tagOf(const QObject *o)
{
    return o ? o->property("Tag").toString() : QString();
}

// The mode list holds the modes the player draws in: those it shows as themselves.
QList<int> playerModes()
{
    // A list item is a position in this filtered list, not a mode number, so modeOfItem and
    // itemOfMode both go through it, and the captions are built in the same order.
    QList<int> modes;
    for (const vyr::ModeDescription &d : vyr::AllModes::Descriptions)
        if (d.playerMode == d.mode)
            modes << d.mode;
    return modes;
}
// An item out of range falls back to vyr::Graphics, while itemOfMode gives -1 for a mode the list
// does not hold.
int modeOfItem(int item) { return playerModes().value(item, vyr::Graphics); }
int itemOfMode(int mode) { return int(playerModes().indexOf(mode)); }
QStringList playerModeCaptions()
{
    QStringList captions;
    for (int mode : playerModes())
        captions << QString::fromLatin1(vyr::DescriptionOf(mode)->listCaption);
    return captions;
}

// The colour shows only because the patches fill their own background, which buildSettingsTab
// switches on; a plain QLabel would leave it unpainted.
void paint(QLabel *patch, uint32_t paletteValue)
{
    QPalette pal = patch->palette();
    pal.setColor(QPalette::Window, PaletteColour(paletteValue));
    patch->setPalette(pal);
}
} // namespace

frmAnimSetup::frmAnimSetup(FrameServices *frame)
    : QDialog(frame ? frame->FrameWidget() : nullptr), m_frame(frame)
{
    setObjectName(QStringLiteral("frmAnimSetup"));
    setWindowTitle(QStringLiteral("Animation Setup"));
    setFixedSize(Px(5295), Px(4455));
    // The layout is in twips for a small dialog font; a larger one would not fit the labels.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    m_tab = new QTabWidget(this);
    m_tab->setObjectName(QStringLiteral("SSTab1"));
    m_tab->setGeometry(Px(120), Px(120), Px(5055), Px(3735));
    m_tab->addTab(new QWidget, QStringLiteral("Settings"));
    m_tab->addTab(new QWidget, QStringLiteral("Notes"));
    SetTabHelpId(m_tab->tabBar(), 0, HelpId::SetupSettingsTab);
    SetTabHelpId(m_tab->tabBar(), 1, HelpId::SetupNotesTab);
    SetHelpId(this, HelpId::None);

    // The controls stand on the dialog over the tab control, each tab showing its own.
    buildSettingsTab();
    buildButtons();

    // The controls have to exist by now: the tab handler and the tab order below both use their
    // pointers.
    connect(m_tab, &QTabWidget::currentChanged, this, &frmAnimSetup::SSTab1_Click);
    // Called by hand because tab 0 is already current and no signal will come; it hides the notes
    // controls.
    SSTab1_Click(0);

    // setTabOrder works on pairs, so sixteen widgets make fifteen calls. The chain differs from
    // the order of creation: Cancel, for instance, comes before Okay.
    const QWidget *order[] = {m_txt[0], m_cmd[2], m_txt[1], m_cbo[0], m_cbo[1], m_txt[2], m_txt[3], m_txt[4],
                              m_txt[5], m_txt[6], m_txt[7], m_chk, m_cmd[4], m_notes, m_cmd[1], m_cmd[0]};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(const_cast<QWidget *>(order[i]), const_cast<QWidget *>(order[i + 1]));

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmAnimSetup::placeLabel(const QString &text, int left, int top, int width)
{
    auto *label = new QLabel(text, this);
    QFont f = label->font();
    // The box starts one pixel past the label: a caption that would reach it takes a smaller
    // face, so a few pixels stay between them.
    for (int size = 10;; --size) {
        f.setPixelSize(size);
        // Four pixels are kept free, and size 8 is the floor: the loop ends there even if the
        // caption still does not fit.
        if (size <= 8 || QFontMetrics(f).horizontalAdvance(text) + 4 <= Px(width))
            break;
    }
    label->setFont(f);
    label->setGeometry(Px(left), Px(top), Px(width), Px(TextHeight));
    m_labels << label;
    // Being in m_settingsControls is what makes a control hide on the Notes tab; one left out
    // would show on both.
    m_settingsControls << label;
}

QLineEdit *frmAnimSetup::addTextBox(int index, const char *tag, int maxLength, int left, int top, int width)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("txtAnimSetup%1").arg(index));
    box->setProperty("Tag", QString::fromLatin1(tag));
    box->setMaxLength(maxLength);
    box->setGeometry(Px(left), Px(top), Px(width), Px(TextHeight));
    SetHelpId(box, TextHelp[index]);
    m_txt[index] = box;
    m_settingsControls << box;
    // textChanged also fires when the program fills the box, so GlobalToScreen raises the flag
    // too; Form_Activate clears it once the dialog is first shown.
    connect(box, &QLineEdit::textChanged, this, [] { AnimSettingsChanged = true; });
    return box;
}

QPushButton *frmAnimSetup::addPictureButton(int index, const char *tag, const char *icon, int left, int top)
{
    auto *button = new QPushButton(this);
    button->setObjectName(QStringLiteral("cmdSetup%1").arg(index));
    button->setProperty("Tag", QString::fromLatin1(tag));
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setGeometry(Px(left), Px(top), Px(330), Px(TextHeight));
    m_cmd[index] = button;
    m_settingsControls << button;
    connect(button, &QPushButton::clicked, this, [this, index] { cmdSetup_Click(index); });
    return button;
}

void frmAnimSetup::buildSettingsTab()
{
    constexpr int LabelLeft = 165, RightLabelLeft = 2880, LabelWidth = 1140;
    placeLabel(QStringLiteral("Snapshot file"), LabelLeft, 610, LabelWidth);
    addTextBox(0, "SNAPFILE", 100, 1320, 580, 3135);
    addPictureButton(2, "OPENFILE", ":/animation/openfile.xpm", 4500, 600);
    placeLabel(QStringLiteral("Animation title"), LabelLeft, 1110, LabelWidth);
    addTextBox(1, "TITLE", 30, 1320, 1080, 3135);

    const char *const listTags[2] = {"REPEAT", "MODE"};
    // The repeat items stand in the order of RepeatType 0 to 2, as their index is stored
    // unchanged; mode items are translated by modeOfItem.
    const QStringList items[2] = {{"Once only", "Continuous", "Ping-Pong"}, playerModeCaptions()};
    const int listTops[2] = {1540, 2040};
    placeLabel(QStringLiteral("Repeat type"), LabelLeft, 1555, LabelWidth);
    placeLabel(QStringLiteral("Mode"), LabelLeft, 2055, LabelWidth);
    for (int i = 0; i < 2; ++i) {
        auto *list = new QComboBox(this);
        list->setObjectName(QStringLiteral("cboAnimSetup%1").arg(i));
        list->setProperty("Tag", QString::fromLatin1(listTags[i]));
        list->addItems(items[i]);
        // addItems selects the first item of an empty list by itself. Going back to -1 keeps
        // "nothing chosen" as a state of its own, and doing so before the connection leaves the
        // change flag alone.
        list->setCurrentIndex(-1);
        list->setGeometry(Px(1320), Px(listTops[i]), Px(1455), Px(ListHeight));
        connect(list, &QComboBox::currentIndexChanged, this, [] { AnimSettingsChanged = true; });
        m_cbo[i] = list;
        m_settingsControls << list;
    }

    const QString leftLabels[3] = {"Offset", "Width", "Lines"};
    const int leftTops[3] = {2520, 2880, 3225};
    for (int i = 0; i < 3; ++i) {
        placeLabel(leftLabels[i], LabelLeft, leftTops[i] + 30, LabelWidth);
        addTextBox(2 + i, TextTags[2 + i], i == 0 ? 6 : 3, 1320, leftTops[i], 735);
    }
    const QString rightLabels[3] = {"Frames", "Step", "Pause"};
    const int rightTops[3] = {1560, 1905, 2265};
    const int rightLengths[3] = {3, 5, 5};
    for (int i = 0; i < 3; ++i) {
        placeLabel(rightLabels[i], RightLabelLeft, rightTops[i] + 30, LabelWidth);
        addTextBox(5 + i, TextTags[5 + i], rightLengths[i], 3720, rightTops[i], 735);
    }

    m_chk = new QCheckBox(QStringLiteral("Upside down"), this);
    m_chk->setObjectName(QStringLiteral("chkAnimSetup0"));
    m_chk->setGeometry(Px(2640), Px(2640), Px(1455), Px(TextHeight));
    // clicked comes only from a click and not from setChecked, unlike toggled, so GlobalToScreen
    // does not raise the flag here.
    connect(m_chk, &QCheckBox::clicked, this, [] { AnimSettingsChanged = true; });
    m_settingsControls << m_chk;

    placeLabel(QStringLiteral("Attribute"), RightLabelLeft, 3120, LabelWidth);
    for (int i = 0; i < 2; ++i) {
        m_lblColour[i] = new QLabel(this);
        m_lblColour[i]->setObjectName(QStringLiteral("lblColour%1").arg(i));
        m_lblColour[i]->setAutoFillBackground(true);
        m_settingsControls << m_lblColour[i];
    }
    m_lblColour[0]->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_lblColour[0]->setGeometry(Px(3720), Px(2985), Px(615), Px(510));
    // Lies inside the first patch and is created after it, so it is drawn on top: the FORE colour
    // within the BACK colour.
    m_lblColour[1]->setGeometry(Px(3850), Px(3110), Px(330), Px(260));
    addPictureButton(4, "ATTRIBUTE", ":/animation/attribute.xpm", 4440, 3210);
    // Needs both patches, and gives the first its Tag so that AttributeTag has a value to read
    // even before GlobalToScreen runs.
    setAttribute(0);

    m_notesLabel = new QLabel(QStringLiteral("Animation notes"), this);
    m_notesLabel->setGeometry(Px(240), Px(560), Px(2000), Px(TextHeight));
    m_labels << m_notesLabel;
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("txtAnimSetup8"));
    m_notes->setProperty("Tag", QStringLiteral("NOTES"));
    m_notes->setGeometry(Px(240), Px(880), Px(4815), Px(2850));
    // Without this the Tab key would type a tab into the notes instead of moving on to the
    // buttons.
    m_notes->setTabChangesFocus(true);
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        // The record holds 500 characters; typing stops there as in the other boxes.
        const QString text = m_notes->toPlainText();
        if (text.size() > AnimationSettings::NotesWidth) {
            QTextCursor c = m_notes->textCursor();
            const int at = std::min<int>(c.position(), AnimationSettings::NotesWidth);
            // Replacing the text raises textChanged again from inside this handler; the nested
            // call finds the text within the limit and only sets the flag. The caret is noted
            // beforehand because setPlainText moves it to the start.
            m_notes->setPlainText(text.left(AnimationSettings::NotesWidth));
            c = m_notes->textCursor();
            c.setPosition(at);
            m_notes->setTextCursor(c);
        }
        AnimSettingsChanged = true;
    });

    SetHelpId(m_notes, HelpId::SetupNotes);
    SetHelpId(m_cbo[0], HelpId::SetupRepeat, HelpOn::MoveAndFocus);
    SetHelpId(m_cbo[1], HelpId::SetupMode, HelpOn::MoveAndFocus);
    SetHelpId(m_chk, HelpId::SetupUpsideDown, HelpOn::MoveAndFocus);
    SetHelpId(m_cmd[2], HelpId::SetupChooseFile, HelpOn::MoveAndFocus);
    SetHelpId(m_cmd[4], HelpId::SetupAttribute, HelpOn::MoveAndFocus);
    // Their focus sets the status prompt, and a box's selects its text.
    for (QWidget *w : std::initializer_list<QWidget *>{m_txt[0], m_txt[1], m_txt[2], m_txt[3], m_txt[4], m_txt[5],
                                                       m_txt[6], m_txt[7], m_notes, m_cbo[0], m_cbo[1], m_chk,
                                                       m_cmd[2], m_cmd[4]})
        w->installEventFilter(this);
}

void frmAnimSetup::buildButtons()
{
    const char *const captions[2] = {"&Okay", "&Cancel"};
    const char *const tags[2] = {"OKAY", "CANCEL"};
    const int lefts[2] = {4200, 3120};
    for (int i = 0; i < 2; ++i) {
        auto *button = new QPushButton(QString::fromLatin1(captions[i]), this);
        button->setObjectName(QStringLiteral("cmdSetup%1").arg(i));
        button->setProperty("Tag", QString::fromLatin1(tags[i]));
        button->setGeometry(Px(lefts[i]), Px(3960), Px(975), Px(375));
        // Keeps these two from becoming the default merely by having the focus; Okay is made the
        // default below.
        button->setAutoDefault(false);
        SetHelpId(button, i == 0 ? HelpId::DialogOkay : HelpId::DialogCancel, HelpOn::MoveAndFocus);
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdSetup_Click(i); });
        m_cmd[i] = button;
    }
    m_cmd[0]->setDefault(true);
}

// ---- Exchange with SharedAnimSettings ------------------------------------------

bool frmAnimSetup::GetAnimSettings(FrameServices *frame)
{
    // Lives on the stack for one run: exec returns once Okay or Cancel has closed the dialog, with
    // the shared settings already updated in the first case.
    frmAnimSetup dialog(frame);
    dialog.GlobalToScreen();
    dialog.exec();
    // The dialog's prompts leave the bar: it names the active window again.
    if (frame) {
        QWidget *doc = frame->ActiveDocument();
        frame->SetStatusText(doc ? doc->windowTitle() : QString());
    }
    return dialog.Result();
}

void frmAnimSetup::GlobalToScreen()
{
    const AnimationSettings &s = SharedAnimSettings;
    m_txt[0]->setText(s.SnapshotFile.trimmed());
    m_txt[1]->setText(s.Title.trimmed());
    m_notes->setPlainText(s.Notes.trimmed());
    // A stored value outside 0 to 2 shows as nothing chosen, which CheckSetupInput then receives
    // as -1.
    m_cbo[0]->setCurrentIndex(s.RepeatType >= 0 && s.RepeatType <= 2 ? s.RepeatType : -1);
    // In the order of boxes 2 to 7, so the loop needs no table of its own.
    const long long numbers[6] = {s.Offset, s.Width, s.Lines, s.Frames, s.Step, s.Pause};
    for (int i = 0; i < 6; ++i)
        m_txt[2 + i]->setText(QString::number(numbers[i]));
    setAttribute(s.Attribute);
    m_chk->setChecked(s.UpsideDown != 0);
    // A mode that the player draws as another one is not in the list. The selection then stays as
    // it was, none in a new dialog, and ScreenToGlobal keeps the stored mode unless the user picks
    // one.
    const int item = itemOfMode(s.Mode);
    if (item >= 0)
        m_cbo[1]->setCurrentIndex(item);
    m_memory = s.MemoryImage;
    // Stays false until Okay has passed every check, so Cancel, Escape and a closed window all
    // count as no.
    m_result = false;
}

void frmAnimSetup::ScreenToGlobal()
{
    AnimationSettings &s = SharedAnimSettings;
    s.SnapshotFile = FixedText(m_txt[0]->text(), AnimationSettings::FileNameWidth);
    s.Title = FixedText(m_txt[1]->text(), AnimationSettings::TitleWidth);
    s.Notes = FixedText(m_notes->toPlainText(), AnimationSettings::NotesWidth);
    // Neither list writes its -1: with nothing selected the stored value stays.
    if (m_cbo[0]->currentIndex() >= 0)
        s.RepeatType = int16_t(m_cbo[0]->currentIndex());
    // ValidateSettings has kept every number inside its field.
    s.Offset = int32_t(SetupNumber(m_txt[2]->text()));
    s.Width = int16_t(SetupNumber(m_txt[3]->text()));
    s.Lines = int16_t(SetupNumber(m_txt[4]->text()));
    s.Frames = int16_t(SetupNumber(m_txt[5]->text()));
    s.Step = int32_t(SetupNumber(m_txt[6]->text()));
    s.Pause = int16_t(SetupNumber(m_txt[7]->text()));
    s.Attribute = uint8_t(AttributeTag());
    s.UpsideDown = m_chk->isChecked() ? 1 : 0;
    if (m_cbo[1]->currentIndex() >= 0)
        s.Mode = int16_t(modeOfItem(m_cbo[1]->currentIndex()));
    s.MemoryImage = m_memory;
}

int frmAnimSetup::AttributeTag() const
{
    return int(SetupNumber(m_lblColour[0]->property("Tag").toString()));
}

void frmAnimSetup::setAttribute(int attribute)
{
    // This Tag is the dialog's only record of the attribute; AttributeTag reads it back, and the
    // colours are just its display.
    m_lblColour[0]->setProperty("Tag", QString::number(attribute));
    paint(m_lblColour[0], AttributeColour(attribute, QStringLiteral("BACK")));
    paint(m_lblColour[1], AttributeColour(attribute, QStringLiteral("FORE")));
}

// ---- Checks ----------------------------------------------------------------------

QWidget *frmAnimSetup::fieldControl(SetupField field) const
{
    switch (field) {
    case SetupField::SnapshotFile: return m_txt[0];
    case SetupField::Offset: return m_txt[2];
    case SetupField::Width: return m_txt[3];
    case SetupField::Lines: return m_txt[4];
    case SetupField::Frames: return m_txt[5];
    case SetupField::Step: return m_txt[6];
    case SetupField::RepeatType: return m_cbo[0];
    case SetupField::Pause: return m_txt[7];
    }
    return m_txt[0];
}

bool frmAnimSetup::ValidateSettings()
{
    SetupInput input;
    input.SnapshotFile = m_txt[0]->text();
    input.Offset = m_txt[2]->text();
    input.Width = m_txt[3]->text();
    input.Lines = m_txt[4]->text();
    input.Frames = m_txt[5]->text();
    input.Step = m_txt[6]->text();
    input.Pause = m_txt[7]->text();
    input.RepeatIndex = m_cbo[0]->currentIndex();
    input.MemoryImage = SharedAnimSettings.MemoryImage;
    // Starts from the input's flag so that it has a value even if the check leaves it alone.
    // m_memory takes it over only when everything passes, and ScreenToGlobal then stores it.
    bool memory = input.MemoryImage;
    const std::optional<SetupFault> fault = CheckSetupInput(input, nullptr, &memory);
    if (!fault) {
        m_memory = memory;
        return true;
    }
    MsgBox(fault->Message, QStringLiteral("Animation Setup"), Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
    // Every checked field is on the "Settings" tab.
    m_tab->setCurrentIndex(0);
    // Comes after the tab switch, since a hidden box cannot take the focus and SSTab1_Click first
    // moves it to the snapshot file box.
    fieldControl(fault->Field)->setFocus(Qt::OtherFocusReason);
    return false;
}

// ---- Buttons -----------------------------------------------------------------------

void frmAnimSetup::cmdSetup_Click(int index)
{
    const QString tag = tagOf(m_cmd[index]);
    if (tag == QLatin1String("OKAY")) {
        if (!ValidateSettings())
            return;
        // Runs only after the checks, because it narrows the numbers without testing them, and
        // before accept ends the dialog.
        ScreenToGlobal();
        m_result = true;
        accept();
    } else if (tag == QLatin1String("CANCEL")) {
        // The contents of the controls are dropped, so the flag their edits raised goes too.
        AnimSettingsChanged = false;
        // Named with its class because plain reject() is the override below, which calls this
        // method again and would recurse without end.
        QDialog::reject();
    } else if (tag == QLatin1String("OPENFILE")) {
        SelectSnapshotFile();
    } else if (tag == QLatin1String("ATTRIBUTE")) {
        const int current = AttributeTag();
        const int picked = frmColours::GetColour(int16_t(current), this);
        // With -1 there is no new attribute, and picking the current one again does not count as a
        // change.
        if (picked == -1 || picked == current)
            return;
        setAttribute(picked);
        AnimSettingsChanged = true;
    }
}

void frmAnimSetup::SelectSnapshotFile()
{
    const QString name = AskOpenDialogName(QStringLiteral("Open snapshot file..."),
                                           QStringLiteral("Snapshot files (*.SNA)|*.SNA|All files (*.*)|*.*"),
                                           QString());
    if (!name.isEmpty())
        m_txt[0]->setText(name);
}

// Escape and the window's close button arrive here, so they take the same way as Cancel and clear
// the change flag too.
void frmAnimSetup::reject()
{
    cmdSetup_Click(1);
}

// ---- Focus, tabs and help ---------------------------------------------------------------

void frmAnimSetup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmAnimSetup::Form_Activate()
{
    m_tab->setCurrentIndex(0);
    // Happens once per dialog and clears the flag that filling the controls raised; clearing it
    // again on a later show would forget the user's own edits.
    if (!m_activated) {
        AnimSettingsChanged = false;
        m_activated = true;
        // The first focus is the snapshot file box, with its prompt, not the tabs.
        m_txt[0]->setFocus(Qt::OtherFocusReason);
    }
}

void frmAnimSetup::SSTab1_Click(int tab)
{
    for (QWidget *w : std::as_const(m_settingsControls))
        w->setVisible(tab == 0);
    m_notes->setVisible(tab == 1);
    m_notesLabel->setVisible(tab == 1);
    // During construction the dialog is not visible yet, so only the controls' visibility is set;
    // a later tab change also moves the focus to the page's first control.
    if (isVisible())
        (tab == 0 ? static_cast<QWidget *>(m_txt[0]) : m_notes)->setFocus(Qt::TabFocusReason);
}

void frmAnimSetup::txtAnimSetup_LostFocus(int index)
{
    if (index != 3 && index != 4)
        return;
    // Replaces whatever the step box held, a typed value included. Width 16 and 24 lines give 16 /
    // 8 * 24 = 48; with mode item 1 the lines count double, giving 96.
    m_txt[6]->setText(SuggestedStep(m_txt[3]->text(), m_txt[4]->text(), m_cbo[1]->currentIndex()));
}

void frmAnimSetup::gotFocus(QObject *control)
{
    const QString tag = tagOf(control);
    const QString prompt = statusPromptFor(tag);
    if (!prompt.isEmpty() && m_frame)
        m_frame->SetStatusText(prompt);
    if (auto *box = qobject_cast<QLineEdit *>(control)) {
        // After the box's own focus handling, which would select all or place the caret; a tab
        // switch passes the focus through several boxes at once, and only the last keeps it.
        QTimer::singleShot(0, box, [box] {
            // box is the timer's context object too, so the call is dropped if the dialog is gone
            // by then.
            if (box->hasFocus())
                box->setSelection(0, int(box->text().trimmed().size()));
        });
        return;
    }
    if (control == m_notes) {
        // Deferred like the selection above, so that the caret is placed after the editor's own
        // focus handling.
        QTimer::singleShot(0, m_notes, [this] {
            QTextCursor c = m_notes->textCursor();
            c.setPosition(int(std::min(m_notes->toPlainText().trimmed().size(), m_notes->toPlainText().size())));
            m_notes->setTextCursor(c);
        });
    }
}

bool frmAnimSetup::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        gotFocus(watched);
        break;
    case QEvent::FocusOut: {
        // Leaving the box, not the dialog losing the activation to a message box.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Otherwise a message box or an opened list would count as leaving the width box,
        // recalculate the step and overwrite a typed one.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (int i = 0; i < 8; ++i)
                if (watched == m_txt[i])
                    txtAnimSetup_LostFocus(i);
        }
        break;
    }
    default:
        break;
    }
    // The focus events are only watched here, so they still go on to their control.
    return QDialog::eventFilter(watched, event);
}
