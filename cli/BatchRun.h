// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Many FILEs, each into its own output in one folder, on all cores. A file that fails is named
// on standard error and the others are still written; the run then ends with a file error.

#include "cli/CommandOutputs.h"

#include <QString>
#include <QStringList>

#include <functional>

class SafeFileBatch;

namespace cli {

struct Batch {
    QStringList files;
    QStringList outputs; // one per file, in the folder
    QString folder;
    QString config;      // read too: no output may be it
    int jobs = 0;        // files at a time; 0: one per core
};

// Writes file i to output i as one of the safe batch's files; throws Stop when it fails.
using BatchConvert = std::function<void(int i, SafeFileBatch &safe, const WarningSink &warn)>;

void RunBatch(const Batch &batch, const BatchConvert &convert);

} // namespace cli
