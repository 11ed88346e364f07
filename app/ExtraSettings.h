// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings VYR.CFG's fixed 526 bytes cannot hold, kept in Vyrograph.ini beside it (same
// folder rules): the grid, the main window's place, and the last view of each recent file.
// A missing or damaged file, or any value out of range, means that setting's default.

#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

struct RememberedView {
    int32_t offset = 0;
    int16_t width = 256;
    int16_t lines = 192;
    int16_t columns = 1;
    int16_t mode = 0;
    int16_t zoom = 1;
    int16_t attribute = 15;
    bool memoryImage = false; // the view of the decoded memory, not of the file's bytes
    bool screenColours = false; // Screen mode's cells in their own attributes
};

struct ExtraSettings {
    bool grid = false;
    QRect mainWindow;       // the frame's normal geometry; empty when never stored
    bool mainMaximised = false;
    struct Entry {
        QString name;       // the file's name as the recent list holds it
        RememberedView view;
    };
    std::vector<Entry> views;

    // Nothing differs from the defaults, so no file need hold them.
    bool IsDefault() const { return !grid && mainWindow.isEmpty() && !mainMaximised && views.empty(); }

    // The last view stored for a file name (compared as the recent list compares them).
    std::optional<RememberedView> ViewOf(const QString &name) const;
    void RememberView(const QString &name, const RememberedView &view);
    // Drops the views of files no longer in `names`.
    void KeepOnly(const QStringList &names);
};

extern ExtraSettings g_Settings;

// Reads Vyrograph.ini into settings (defaults first); never fails, never tells the user.
void ReadExtraSettings(ExtraSettings &settings);
// Writes the settings' keys to Vyrograph.ini, leaving its other keys alone; no file is made
// for settings that are all defaults. False when the file could not be written; the
// settings are then simply not kept.
bool WriteExtraSettings(const ExtraSettings &settings);

// The .ANM files whose frames come from the memory their snapshot decodes to: the 759-byte
// record has no room to say so. Read and written straight in Vyrograph.ini, when an
// animation is opened or saved, so other keys and other running copies are left alone.
// Paths are compared as the files they name (links and "." resolved).
// iniPath: another Vyrograph.ini to look in (the command line's, beside its --config).
bool IsMemoryAnimation(const QString &anmPath, const QString &iniPath = QString());
// Adds (memory) or drops the entry of anmPath, and the entries of .ANM files no longer
// there. False when the file could not be written.
bool RememberMemoryAnimation(const QString &anmPath, bool memory);
