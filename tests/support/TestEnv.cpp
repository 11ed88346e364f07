// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestEnv.h"

#include "app/Program.h"
#include "editing/ToolManager.h"
#include "mainframe/Startup.h"
#include "mainframe/frmMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TestEnv::TestEnv()
{
    m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_userConfig.path()));
    SetProgramDir(m_dir.path());
    m_previous = SetPrompter(&prompts);
    SetQuitOnShutDown(false);
    ResetProgramValues();
    SnapshotOpenCount = 0;
    AnimationOpenCount = 0;
    g_Config = ConfigRecord();
    g_Config.SetDefaults(0, 0, 0, 0);
}

TestEnv::~TestEnv()
{
    if (frmMain *f = MainFrame()) {
        SetMainFrame(nullptr);
        delete f;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetPrompter(m_previous);
    SetProgramDir(QString());
    if (m_savedConfigHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
}

frmMain *TestEnv::startProgram()
{
    DevelopMode = true;
    Initialise();
    return MainFrame();
}

QString TestEnv::path(const QString &name) const
{
    return QDir(m_dir.path()).filePath(name);
}

QString TestEnv::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString p = path(name);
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

ToolId CurrentToolId()
{
    // A frame starts with DRAW.
    return MainFrame() ? ToolManager::For(MainFrame()).currentId() : ToolId::Draw;
}

void UseTool(ToolId tool)
{
    if (MainFrame())
        ToolManager::For(MainFrame()).select(tool);
}
