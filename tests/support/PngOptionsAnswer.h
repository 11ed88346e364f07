// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Answers the PNG transparency dialog that follows a PNG name in Export view and Export
// selection, for the tests that export a PNG and have no choice to make.

#include "../animation/AnimTestUtil.h"

#include "editing/ui/frmPngOptions.h"

#include <QtTest>

// Presses Okay on the next PNG dialog once it shows, leaving its choice (None) as it comes.
inline void AcceptPngOptions()
{
    WhenModal([](QWidget *modal) {
        if (auto *dialog = qobject_cast<frmPngOptions *>(modal))
            QTest::mouseClick(dialog->cmdOptions(0), Qt::LeftButton);
        else
            modal->close();
    });
}
