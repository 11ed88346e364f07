// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start of a benchmark program that drives real windows: offscreen, default
// settings, and a prompter that never waits for a user.

#include "app/Prompter.h"
#include "app/Program.h"

#include <QApplication>
#include <benchmark/benchmark.h>

class NoUserPrompter final : public Prompter {
public:
    Answer Ask(const QString &, const QString &, Buttons, Icon) override { return Answer::No; }
    QString OpenFile(const QString &, const QString &, const QString &) override { return {}; }
    QString SaveFile(const QString &, const QString &, const QString &) override { return {}; }
};

inline int RunWindowBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    NoUserPrompter prompts;
    SetPrompter(&prompts);
    g_Config.SetDefaults(0, 0, 0, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetPrompter(nullptr);
    return 0;
}
