// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainframe/Startup.h"

#include "app/CommandLine.h"
#include "app/ConfigFile.h"
#include "app/ExtraSettings.h"
#include "app/FullRecentNames.h"
#include "app/RecentFiles.h"
#include "app/OpenFiles.h"
#include "app/PathLookup.h"
#include "app/Prompter.h"
#include "app/Program.h"
#include "mainframe/frmMain.h"
#include "mainframe/frmSplash.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <csignal>

namespace {
bool g_quitOnShutDown = true;
constexpr qint64 SplashMs = 3000;
}

void SetQuitOnShutDown(bool quit)
{
    g_quitOnShutDown = quit;
}

void WaitForSplash(qint64 startMs, const std::function<void()> &processEvents)
{
    // The time counts from startMs, so work done since then shortens the wait: after 1200 ms of
    // loading 1800 ms are left, and after 3000 ms or more the loop body does not run. The short
    // sleep keeps the loop from using a whole processor core.
    while (MonotonicNow() - startMs < SplashMs) {
        processEvents();
        QThread::msleep(10);
    }
}

void SetDefaultPalette()
{
    g_Config.SetDefaultPalette();
}

void SetDefaultConfig(const QWidget *frame)
{
    // Without a frame the place and size passed on are all 0.
    int top = 0, left = 0, width = 0, height = 0;
    if (frame) {
        const QRect g = frame->frameGeometry();
        top = Twips(g.top());
        left = Twips(g.left());
        width = Twips(g.width());
        height = Twips(g.height());
    }
    g_Config.SetDefaults(top, left, width, height);
}

void LoadConfig(const QWidget *frame)
{
    ReadExtraSettings(g_Settings);
    // Only an absent file brings the defaults; after any other result g_Config keeps what
    // ReadConfigFile left in it, and the full recent names are read as well.
    if (ReadConfigFile(g_Config) == ConfigLoadResult::Absent)
        SetDefaultConfig(frame);
    else
        ReadFullRecentNames(g_Config);
}

namespace {
// Beside VYR.CFG once that is written; a settings file that cannot be written only loses them.
void SaveExtraSettings(const QWidget *frame)
{
    // A hidden frame leaves the stored place as it was. normalGeometry() is the place outside the
    // maximised state, so a window restored as maximised still has its ordinary size to return to.
    if (frame && frame->isVisible()) {
        g_Settings.mainWindow = frame->normalGeometry();
        g_Settings.mainMaximised = frame->isMaximized();
    }
    QStringList recent;
    for (int i = 1; i <= RecentFileCount; ++i)
        recent << RecentFileName(i);
    g_Settings.KeepOnly(recent);
    WriteExtraSettings(g_Settings);
}
} // namespace

bool SaveConfig(const QWidget *frame)
{
    QString error;
    // Said once: the first time the settings go to the user's folder instead.
    const QString blocked = BlockedBesideProgram(QStringLiteral("VYR.CFG"));
    const QString path = ConfigWritePath();
    // Must be worked out before WriteConfigFile: once that has made the file, exists() would be
    // true and the notice would never appear.
    const bool firstFallBack = !blocked.isEmpty() && path != blocked && !QFileInfo::exists(path);
    // Slot 0 stays empty, so that the indexes 1 to 4 match those of g_Config.RecentFiles.
    std::array<QString, 5> fullNames;
    for (int i = 1; i <= 4; ++i) {
        // The recent list's own name, unless the record's field was set otherwise.
        const QString listed = RecentFileName(i);
        fullNames[size_t(i)] = FixedText(listed, 100).trimmed() == g_Config.RecentFiles[size_t(i)].trimmed()
                                   ? listed
                                   : g_Config.RecentFiles[size_t(i)];
    }
    WriteFullRecentNames(g_Config, fullNames);
    SaveRecentMemoryImages();
    if (WriteConfigFile(g_Config, &error)) {
        SaveExtraSettings(frame);
        if (firstFallBack)
            MsgBox(QStringLiteral("%1 is not an ordinary file, so your settings are kept in %2.")
                       .arg(QDir::toNativeSeparators(blocked), QDir::toNativeSeparators(path)),
                   QStringLiteral("Save"), Prompter::Buttons::Ok, Prompter::Icon::Information);
        return true;
    }
    MsgBox(QStringLiteral("Your settings could not be saved.\n%1").arg(error), QStringLiteral("Save"),
           Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
    return false;
}

void RestoreMainWindowPlace(QWidget *frame)
{
    const QRect place = g_Settings.mainWindow;
    if (place.isEmpty())
        return;
    // A place on a screen no longer there is not restored: the window would be out of reach.
    bool onScreen = false;
    // At least 100 pixels of the window's width must lie on one screen. On a screen 1920 wide
    // starting at 0, a window 800 wide with its left edge at 1850 shows 70 and is not restored,
    // while one at 1800 shows 120 and is.
    for (const QScreen *screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().intersected(place).width() >= 100;
    if (!onScreen)
        return;
    frame->setGeometry(place);
    if (g_Settings.mainMaximised)
        frame->setWindowState(frame->windowState() | Qt::WindowMaximized);
}

frmMain *Initialise()
{
    // A save past the file size limit then fails with EFBIG and takes the ordinary
    // failed-save path, instead of the signal ending the program and every unsaved edit.
    std::signal(SIGXFSZ, SIG_IGN);
    ResetProgramValues();

    auto *frame = new frmMain;
    // ShutDown discards the frame itself, so closing must not delete it too.
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    QObject::connect(frame, &frmMain::allClosed, frame, [frame] { ShutDown(frame); });

    // The frame has to exist by now, since the defaults take its geometry; the menus and the place
    // follow, since they use the values loaded here.
    LoadConfig(frame);
    if (g_Config.Version.trimmed() != AppVersion.trimmed()) {
        SetDefaultConfig(frame);
        MsgBox(QStringLiteral("This is a new version of VYR.  Your settings have been reset."),
               QStringLiteral("Version change"), Prompter::Buttons::Ok, Prompter::Icon::Information);
    }
    for (int i = 1; i <= 4; ++i)
        g_Config.RecentFiles[i] = g_Config.RecentFiles[i].trimmed();
    frame->ApplyConfigToMenus();
    RestoreMainWindowPlace(frame);
    AutoloadRecentFiles();
    return frame;
}

void ShutDown(frmMain *frame)
{
    SaveConfig(frame);
    // ShutDown is reached from the frame's own closeEvent, so the frame may not be deleted on the
    // spot; deleteLater() waits until control is back in the event loop. The save comes first
    // because it still reads the frame.
    if (frame)
        frame->deleteLater();
    if (g_quitOnShutDown)
        QCoreApplication::exit(0);
}

void OpenFilesAfterStartUp(frmMain *frame, const QStringList &files)
{
    // Once the frame runs, so each window opens in it as if chosen in the Open dialog.
    if (!files.isEmpty())
        QTimer::singleShot(0, frame, [files] { OpenSnapshotsFromOutside(files); });
}

int Main(const QStringList &arguments)
{
    const StartupRequest request = ReadCommandLine(arguments);
    DevelopMode = request.develop;

    frmSplash *splash = nullptr;
    qint64 start = 0;
    if (!DevelopMode) {
        start = MonotonicNow();
        splash = new frmSplash;
        splash->show();
        // The event loop does not run yet, and Initialise would hold up the painting, so the
        // splash is painted by hand here.
        splash->repaint();
        QApplication::processEvents();
    }

    frmMain *frame = Initialise();

    if (splash) {
        WaitForSplash(start, [] { QApplication::processEvents(); });
        splash->close();
        delete splash;
    }

    frame->show();
    OpenFilesAfterStartUp(frame, request.files);
    // Ends with the 0 that ShutDown passes to exit().
    return QApplication::exec();
}
