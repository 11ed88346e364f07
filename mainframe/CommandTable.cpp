// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainframe/CommandTable.h"

#include "editing/ToolManager.h"
#include "help/ui/HelpFilter.h"
#include "renderer/vyrLayout.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>

namespace {
// One command: its item name, caption and keys, and for a command on the toolbar its tooltip,
// picture and help id there.
struct Description {
    Command command;
    // Becomes the action's object name, by which it can be found; the caption is what the user
    // reads.
    const char *name;
    const char *caption;
    // The empty combination stands for no shortcut.
    QKeyCombination key = {};
    bool checkable = false;
    // When null, Qt derives the tooltip from the action's text, so it follows a caption that
    // changes.
    const char *tip = nullptr;
    // Also decides whether the help id below is used: a row without a picture gets neither icon
    // nor id.
    const char *picture = nullptr;
    HelpId help = HelpId::None;
};

// On macOS Qt takes CTRL as the Command key.
constexpr QKeyCombination Ctrl(Qt::Key key) { return Qt::CTRL | key; }
constexpr QKeyCombination CtrlShift(Qt::Key key) { return Qt::CTRL | Qt::SHIFT | key; }

// Every command but the display modes, whose captions come with the modes' descriptions.
const Description Descriptions[] = {
    {Command::OpenSnapshot, "menu_open", "&Open snapshot", Ctrl(Qt::Key_O), false, "Open snapshot", "tbr_open",
     HelpId::ToolbarOpen},
    {Command::OpenMemoryImage, "menu_openmemory", "Open memory image...", CtrlShift(Qt::Key_O)},
    {Command::Save, "menu_save", "&Save", Ctrl(Qt::Key_S), false, "Save snapshot", "tbr_save", HelpId::ToolbarSave},
    {Command::SaveAs, "menu_saveas", "Save &As", Ctrl(Qt::Key_A)},
    {Command::CompareWith, "menu_comparewith", "Compare with..."},
    {Command::ExportBitmap, "menu_exportview1", "&Windows Bitmap"},
    {Command::ExportPng, "menu_exportview3", "&PNG image"},
    {Command::ExportRaw, "menu_exportview2", "&Raw data", {}, false, "Export to DAT file", "tbr_export",
     HelpId::ToolbarExport},
    {Command::ExportSelection, "menu_exportselect", "Expo&rt selection to BMP"},
    {Command::ExportViewSheet, "menu_exportviewsheet", "&Sprite sheet..."},
    {Command::ExportSelectionSheet, "menu_exportselectsheet", "Export selection as sprite s&heet..."},
    {Command::Preferences, "menu_prefs", "&Preferences"},
    {Command::Recent1, "menu_recent1", "&1 ..."},
    {Command::Recent2, "menu_recent2", "&2 ..."},
    {Command::Recent3, "menu_recent3", "&3 ..."},
    {Command::Recent4, "menu_recent4", "&4 ..."},
    {Command::Exit, "menu_exit", "E&xit"},
    {Command::Cut, "menu_edit1", "Cu&t", Ctrl(Qt::Key_X), false, "Cut", "tbr_cut", HelpId::ToolbarCut},
    {Command::Copy, "menu_edit2", "&Copy", Ctrl(Qt::Key_C), false, "Copy", "tbr_copy", HelpId::ToolbarCopy},
    {Command::Paste, "menu_edit3", "&Paste", Ctrl(Qt::Key_V), false, "Paste", "tbr_paste", HelpId::ToolbarPaste},
    {Command::Delete, "menu_edit4", "&Delete", Qt::Key_Delete},
    // Their tooltips name the step they take, as their captions do.
    {Command::Undo, "menu_undo", "&Undo", Ctrl(Qt::Key_Z), false, nullptr, "tbr_undo", HelpId::ToolbarUndo},
    {Command::Redo, "menu_redo", "&Redo", CtrlShift(Qt::Key_Z), false, nullptr, "tbr_redo", HelpId::ToolbarRedo},
    {Command::PasteImage, "menu_pasteimage", "Paste &image", CtrlShift(Qt::Key_V)},
    {Command::CopyAsDefb, "menu_copysource1", "&DEFB lines"},
    {Command::CopyAsCArray, "menu_copysource2", "&C array"},
    {Command::Find, "menu_find", "&Find...", Ctrl(Qt::Key_F)},
    {Command::FindNext, "menu_findnext", "Find &next", Qt::Key_F3},
    {Command::FindPrevious, "menu_findprevious", "Find pre&vious", Qt::SHIFT | Qt::Key_F3},
    {Command::NextDifference, "menu_nextdifference", "Next difference", Qt::Key_F4},
    {Command::PreviousDifference, "menu_previousdifference", "Previous difference", Qt::SHIFT | Qt::Key_F4},
    {Command::Zoom1, "menu_zoom1", "1:1"},
    {Command::Zoom2, "menu_zoom2", "2:1"},
    {Command::Zoom4, "menu_zoom3", "4:1"},
    {Command::Zoom8, "menu_zoom4", "8:1"},
    {Command::Zoom16, "menu_zoom5", "16:1"},
    {Command::ToolbarFile, "menu_toolbar1", "&File", Ctrl(Qt::Key_F1), true},
    {Command::ToolbarEditing, "menu_toolbar2", "&Editing", Ctrl(Qt::Key_F2), true},
    {Command::ToolbarDrawing, "menu_toolbar3", "&Drawing", Ctrl(Qt::Key_F3), true},
    {Command::ToolbarSnapshot, "menu_toolbar4", "&Snapshot", Ctrl(Qt::Key_F4), true},
    {Command::ToolbarAnimation, "menu_toolbar5", "&Animation", Ctrl(Qt::Key_F5), true},
    {Command::ToolbarCoordinates, "menu_toolbar6", "&Co-ordinates", Ctrl(Qt::Key_F6), true},
    {Command::Grid, "menu_grid", "Grid", CtrlShift(Qt::Key_G), true},
    {Command::ScreenColours, "menu_screencolours", "Screen c&olours", {}, true},
    {Command::SetAttributes, "menu_snapshot0", "Set attri&butes"},
    {Command::Animate, "menu_snapshot1", "&Animate...", {}, false, "Create animation", "tbr_toanim",
     HelpId::ToolbarAnimate},
    {Command::FlipUpsideDown, "menu_snapshot2", "&Flip upside down", {}, true},
    {Command::TopLeft, "menu_snapshot3", "&Position at top left", {}, false, "Position image at top left",
     "tbr_topleft", HelpId::ToolbarTopLeft},
    {Command::GuessWidth, "menu_guesswidth", "Guess &width", CtrlShift(Qt::Key_W)},
    {Command::NewAnimation, "menu_animation1", "&New animation", Ctrl(Qt::Key_Q), false, "New animation",
     "tbr_anim_new", HelpId::ToolbarNewAnimation},
    {Command::OpenAnimation, "menu_animation2", "&Open", Ctrl(Qt::Key_W), false, "Open animation", "tbr_anim_open",
     HelpId::ToolbarOpenAnimation},
    {Command::SaveAnimation, "menu_animation3", "&Save", Ctrl(Qt::Key_E), false, "Save animation", "tbr_anim_save",
     HelpId::ToolbarSaveAnimation},
    {Command::SaveAnimationAs, "menu_animation4", "Save &as", Ctrl(Qt::Key_R)},
    {Command::ExportGif, "menu_animationtogif", "&Export to animated GIF", Ctrl(Qt::Key_G)},
    {Command::ExportAnimationSheet, "menu_animationtosheet", "Export sprite s&heet..."},
    {Command::CloseAll, "menu_closeall", "&Close all", Ctrl(Qt::Key_K)},
    {Command::Cascade, "menu_cascade", "C&ascade"},
    {Command::Tile, "menu_tile", "&Tile"},
    {Command::About, "menu_about", "&About", Qt::Key_F12},
    {Command::Assistant, "menu_zorbit", "&Mr Zorbit's assistance", Qt::Key_F1, true},
    {Command::Draw, "tbr_DRAW", "Draw", {}, true, "Draw", "tbr_draw", HelpId::ToolbarDraw},
    {Command::Magnify, "tbr_MAGNIFY", "Zoom", {}, true, "Zoom", "tbr_magnify", HelpId::ToolbarMagnify},
    {Command::Net, "tbr_NET", "Select", {}, true, "Select", "tbr_net", HelpId::ToolbarNet},
    {Command::Pan, "tbr_PAN", "Pan", {}, true, "Pan", "tbr_pan", HelpId::ToolbarPan},
};
// The toolbar's tool buttons and the tools they pick.
const std::pair<Command, ToolId> ToolCommands[] = {
    {Command::Draw, ToolId::Draw}, {Command::Magnify, ToolId::Magnify}, {Command::Net, ToolId::Net}, {Command::Pan, ToolId::Pan}};

// Null for a command that is no tool, which tells the constructor to make an action of its own.
QAction *ToolAction(const ToolManager &tools, Command command)
{
    for (const auto &[c, id] : ToolCommands)
        if (c == command)
            return tools.action(id);
    return nullptr;
}
} // namespace

// The index counts from 1, so 3 gives Recent3. This relies on the four commands having consecutive
// numbers, and the range is not checked.
Command RecentCommand(int index)
{
    return Command(int(Command::Recent1) + index - 1);
}

// The index is a place in the Zoom menu, from 1 to 5, and not a factor: with the zooms numbered in
// menu order, 3 gives Zoom4, the 4:1 line.
Command ZoomCommand(int index)
{
    return Command(int(Command::Zoom1) + index - 1);
}

// Groups count from 1 to 6 starting at ToolbarFile, so the six toolbar commands must keep
// consecutive numbers in the order of the groups.
Command ToolbarGroupCommand(int group)
{
    return Command(int(Command::ToolbarFile) + group - 1);
}

// Modes count from 0, unlike the indices above, so nothing is subtracted: mode 0 is ModeGraphics.
Command ModeCommand(int mode)
{
    // Adding a display mode without a command, or the reverse, stops the build here. Only the
    // count is compared; the order of the commands must be kept by hand to match the mode numbers.
    static_assert(int(Command::ModeZigzag) - int(Command::ModeGraphics) + 1 == vyr::ModeCount,
                  "a command for every display mode");
    return Command(int(Command::ModeGraphics) + mode);
}

// The name is that of a picture in the program's resources, without folder or ending: "tbr_open"
// is read from ":/artwork/tbr_open.xpm".
QIcon CommandTable::Artwork(const char *name)
{
    return QIcon(QStringLiteral(":/artwork/%1.xpm").arg(QLatin1String(name)));
}

// Fills m_actions from the table and then from the display modes, and only then adjusts single
// actions and builds the menus, since both look their actions up by command. A new command needs
// its row in Descriptions before a menu can use it.
CommandTable::CommandTable(QMenuBar *bar, const ToolManager &tools, QObject *owner) : QObject(owner)
{
    for (const Description &d : Descriptions) {
        // A tool's action is the tool manager's: checked in its group, DRAW at the start.
        QAction *a = ToolAction(tools, d.command);
        // The tool manager's action is reused and not copied, so a toolbar button and the manager
        // share one checked state. It gets no new parent here; actions made below belong to this
        // table.
        if (a)
            a->setText(QLatin1String(d.caption));
        else
            a = new QAction(QLatin1String(d.caption), this);
        a->setObjectName(QLatin1String(d.name));
        // Skipped for a row without keys, so a shortcut the tool manager may have given its action
        // is not cleared.
        if (d.key != QKeyCombination())
            a->setShortcut(d.key);
        // This applies to the tool manager's actions too, so the tool rows must say true: with
        // false they could no longer show which tool is picked.
        a->setCheckable(d.checkable);
        if (d.tip)
            a->setToolTip(QLatin1String(d.tip));
        if (d.picture) {
            a->setIcon(Artwork(d.picture));
            a->setIconVisibleInMenu(false); // the menus show no pictures
            // A toolbar button showing this action then reports the id when the pointer is over
            // it, as HelpIdAt looks at a button's default action.
            SetHelpId(a, d.help);
        }
        // The command's number is the index, so the order of the rows does not matter; a second
        // row for the same command would replace the first one's action.
        m_actions[std::size_t(d.command)] = a;
    }
    // Captions come from the renderer's own descriptions, so the menu follows them without a
    // second list here.
    for (const vyr::ModeDescription &mode : vyr::AllModes::Descriptions) {
        auto *a = new QAction(QLatin1String(mode.menuCaption), this);
        // Named by the mode's number: mode 3 becomes "menu_mode3".
        a->setObjectName(QStringLiteral("menu_mode%1").arg(mode.mode));
        // No mode is checked here, and the actions are not put in an exclusive group.
        a->setCheckable(true);
        m_actions[std::size_t(ModeCommand(mode.mode))] = a;
    }
    // setShortcuts replaces the key set from the table, so Ctrl+Shift+Z has to be listed again
    // beside Ctrl+Y. It stays first because the menu shows the first one.
    Action(Command::Redo)->setShortcuts({CtrlShift(Qt::Key_Z), Ctrl(Qt::Key_Y)});
    // setChecked has an effect only on a checkable action, so the rows of these six commands must
    // say true.
    for (int group = 1; group <= 6; ++group)
        Action(ToolbarGroupCommand(group))->setChecked(true);

    // Comes last: the menus take their actions from the table filled above.
    buildMenus(bar);
}

// Compares pointers, so only the very action held for a command is found. Anything else, such as a
// separator or the action that opens a submenu, gives nothing.
std::optional<Command> CommandTable::CommandOf(const QAction *action) const
{
    for (std::size_t i = 0; i < CommandCount; ++i)
        if (m_actions[i] == action)
            return Command(i);
    return std::nullopt;
}

// The menu shows the shared action without owning it, so disabling, checking or renaming that
// action changes it wherever it is shown. It is returned so that the caller can go on to set it,
// as the recent files do.
QAction *CommandTable::add(QMenu *menu, Command command)
{
    QAction *a = Action(command);
    menu->addAction(a);
    return a;
}

// The menu owns the separator. It is named like the commands, and returned for the callers that
// must reach it again later.
QAction *CommandTable::separator(QMenu *menu, const char *name)
{
    QAction *a = menu->addSeparator();
    a->setObjectName(QLatin1String(name));
    return a;
}

QMenu *CommandTable::submenu(QMenuBar *bar, QMenu *parent, Menu menu, const char *name, const char *caption)
{
    // Without a parent the menu goes on the bar itself; with one, the bar is not used. Either way
    // it is placed after what was added before, so the place of the call sets the place in the
    // menu.
    QMenu *m = parent ? parent->addMenu(QLatin1String(caption)) : bar->addMenu(QLatin1String(caption));
    // A menu and the action that opens it are two objects, and each gets its own name: "menu_file"
    // is the action and "menu_file_menu" the menu.
    m->setObjectName(QLatin1String(name) + QStringLiteral("_menu"));
    m->menuAction()->setObjectName(QLatin1String(name));
    // Kept by its Menu number, so a menu can be reached again after it is built.
    m_menus[std::size_t(menu)] = m;
    return m;
}

// Items appear in the order of the calls, so moving a line here moves it on screen. The four
// drawing tools, Draw, Magnify, Net and Pan, are put in no menu.
void CommandTable::buildMenus(QMenuBar *bar)
{
    QMenu *file = submenu(bar, nullptr, Menu::File, "menu_file", "&File");
    for (Command c : {Command::OpenSnapshot, Command::OpenMemoryImage, Command::Save, Command::SaveAs})
        add(file, c);
    add(file, Command::CompareWith);
    // Made here, between two calls of add, so that it stands after "Compare with..." and before
    // the selection exports.
    QMenu *exportView = submenu(bar, file, Menu::ExportView, "menu_exportviews", "&Export view");
    add(exportView, Command::ExportBitmap);
    add(exportView, Command::ExportPng);
    add(exportView, Command::ExportRaw);
    add(exportView, Command::ExportViewSheet);
    add(file, Command::ExportSelection);
    add(file, Command::ExportSelectionSheet);
    separator(file, "menu_bar5");
    add(file, Command::Preferences);
    // Kept in a member because it must be shown and hidden along with the recent files; with none
    // listed it would only double the separator before Exit.
    m_recentBar = separator(file, "menu_bar1");
    m_recentBar->setVisible(false);
    // The four lines start hidden, as their captions "&1 ..." to "&4 ..." are mere placeholders
    // until a file name is set.
    for (int i = 1; i <= 4; ++i)
        add(file, RecentCommand(i))->setVisible(false);
    separator(file, "menu_bar2");
    add(file, Command::Exit);

    QMenu *edit = submenu(bar, nullptr, Menu::Edit, "menu_edit_top", "&Edit");
    for (Command c : {Command::Cut, Command::Copy, Command::Paste, Command::Delete})
        add(edit, c);
    separator(edit, "menu_bar7");
    add(edit, Command::Undo);
    add(edit, Command::Redo);
    // The system clipboard's side of the Edit menu.
    separator(edit, "menu_bar8");
    add(edit, Command::PasteImage);
    QMenu *copySource = submenu(bar, edit, Menu::CopyAsSource, "menu_copysource", "Copy as &source");
    add(copySource, Command::CopyAsDefb);
    add(copySource, Command::CopyAsCArray);
    separator(edit, "menu_findbar");
    for (Command c : {Command::Find, Command::FindNext, Command::FindPrevious})
        add(edit, c);
    add(edit, Command::NextDifference);
    add(edit, Command::PreviousDifference);

    QMenu *view = submenu(bar, nullptr, Menu::View, "menu_view", "&View");
    QMenu *zoom = submenu(bar, view, Menu::Zoom, "menu_zoomopt", "&Zoom");
    // Runs from 1 because ZoomCommand counts from 1; the five steps are 1:1, 2:1, 4:1, 8:1 and
    // 16:1.
    for (int i = 1; i <= 5; ++i)
        add(zoom, ZoomCommand(i));
    separator(view, "menu_bar3");
    // The same numbering as in the constructor, so the lines stand in the order of the toolbar
    // groups, from File to Co-ordinates.
    for (int group = 1; group <= 6; ++group)
        add(view, ToolbarGroupCommand(group));
    separator(view, "menu_gridbar");
    add(view, Command::Grid);

    QMenu *snapshot = submenu(bar, nullptr, Menu::Snapshot, "menu_snapshot_top", "&Snapshot");
    // Runs from 0 up to ModeCount, so a display mode added with its command gets its line without
    // a change here.
    for (int mode = 0; mode < vyr::ModeCount; ++mode)
        add(snapshot, ModeCommand(mode));
    add(snapshot, Command::ScreenColours);
    separator(snapshot, "menu_bar6");
    for (Command c : {Command::SetAttributes, Command::Animate, Command::FlipUpsideDown, Command::TopLeft,
                      Command::GuessWidth})
        add(snapshot, c);
    // Filled from the active window each time it opens: a tape's blocks, or the 128K banks.
    submenu(bar, snapshot, Menu::GoToBlock, "menu_gotoblock", "Go to block");

    QMenu *animation = submenu(bar, nullptr, Menu::Animation, "menu_animation_top", "&Animation");
    for (Command c : {Command::NewAnimation, Command::OpenAnimation, Command::SaveAnimation, Command::SaveAnimationAs})
        add(animation, c);
    separator(animation, "menu_bar4");
    add(animation, Command::ExportGif);
    add(animation, Command::ExportAnimationSheet);

    QMenu *window = submenu(bar, nullptr, Menu::Window, "menu_window", "&Window");
    add(window, Command::CloseAll);
    add(window, Command::Cascade);
    add(window, Command::Tile);
    // Kept so that the list of open windows can be placed after it. While nothing follows, Qt by
    // default does not draw a separator at a menu's end.
    m_windowListBar = separator(window, "menu_windowlist_bar");

    QMenu *help = submenu(bar, nullptr, Menu::Help, "menu_help", "&Help");
    add(help, Command::About);
    // A checkable line, but its check is not set here, unlike those of the toolbar groups.
    add(help, Command::Assistant);
}
