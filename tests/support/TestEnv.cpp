// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestEnv.h"

#include "app/Program.h"
#include "editing/ToolManager.h"
#include "mainframe/Startup.h"
#include "mainframe/frmMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Swaps process-wide state for a sandbox's while a TestEnv lives. The constructor redirects the
// configuration folder, program folder and prompter, and resets the configuration; startProgram
// then makes the frame. TestFrame and the tool helpers reach that frame through this pointer, and
// give null, DRAW or no action when there is none.
TestEnv *g_current = nullptr;
}

TestEnv::TestEnv()
{
    g_current = this;
    m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_userConfig.path()));
    SetProgramDir(m_dir.path());
    m_previous = SetPrompter(&prompts);
    SetQuitOnShutDown(false);
    ResetProgramValues();
    g_Config = ConfigRecord();
    g_Config.SetDefaults(0, 0, 0, 0);
}

TestEnv::~TestEnv()
{
    // The frame goes first, while the sandbox's prompter and folders are still in place; the next
    // call then destroys whatever was left to deleteLater before they are taken away.
    delete m_frame.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetPrompter(m_previous);
    SetProgramDir(QString());
    if (g_current == this)
        g_current = nullptr;
    // A null value means the variable was not set at all, unlike one set to an empty string, so it
    // is removed again.
    if (m_savedConfigHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
}

frmMain *TestEnv::startProgram()
{
    DevelopMode = true;
    frmMain *started = Initialise();
    m_frame = started;
    // Once it has closed the program has ended, though the frame is deleted later.
    QObject::connect(started, &frmMain::allClosed, started, [this, started] {
        // g_current is tested before m_frame is read, so a signal that comes when this sandbox is
        // no longer the current one changes nothing.
        if (g_current == this && m_frame == started)
            m_frame = nullptr;
    });
    return started;
}

frmMain *TestEnv::frame() const
{
    return m_frame.data();
}

QString TestEnv::path(const QString &name) const
{
    return QDir(m_dir.path()).filePath(name);
}

QString TestEnv::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString p = path(name);
    // Opening a file for writing does not create folders, so a name like "a/b.sna" needs its
    // folder a made first.
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return p;
}

QByteArray TestEnv::readFile(const QString &name) const
{
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray CountingBytes(int length)
{
    QByteArray b(length, 0);
    for (int i = 0; i < length; ++i)
        b[i] = char(i & 0xFF);
    return b;
}

frmMain *TestFrame()
{
    return g_current ? g_current->frame() : nullptr;
}

int OpenDocuments(DocumentKind kind)
{
    int n = 0;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *doc = qobject_cast<DocumentWindow *>(w); doc && doc->IsOpen() && doc->Kind() == kind)
            ++n;
    return n;
}

DocumentKind KindOf(const QObject *window)
{
    const auto *doc = qobject_cast<const DocumentWindow *>(window);
    return doc ? doc->Kind() : DocumentKind::None;
}

ToolId CurrentToolId()
{
    // A frame starts with DRAW.
    return TestFrame() ? TestFrame()->Tools().currentId() : ToolId::Draw;
}

void UseTool(ToolId tool)
{
    if (TestFrame())
        TestFrame()->Tools().select(tool);
}
