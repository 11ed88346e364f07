// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The comparison of a snapshot window with another file: File > Compare with... reads the
// other file once (as the window's own kind, flat bytes or a memory image) and keeps only its
// bytes; Next and Previous difference move the view from run to run. Cancelling the dialog,
// or closing a window on the other file, ends it.

#include "app/FileIdentity.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class Comparison;
class SnapshotDocument;

class SnapshotComparison : public QObject {
    Q_OBJECT
public:
    SnapshotComparison(SnapshotDocument &doc, bool memoryImage, QObject *parent);
    ~SnapshotComparison() override;

    // File > Compare with...: asks for the other file. Cancel ends the comparison on; a file
    // that cannot be read is told (titled "Open file") and leaves things as they were.
    void CompareWith();
    // Next difference (forward) or Previous difference; says where in the status bar.
    void Step(bool forward);
    void End();
    bool On() const { return m_comparison != nullptr; }
    const Comparison *Current() const { return m_comparison.get(); }

    // Where a step moves the view's offset, and where its status text goes.
    std::function<void(qint64 offset)> goTo;
    std::function<void(const QString &text)> showStatus;

signals:
    // A comparison began, ended or was replaced.
    void changed();

private:
    void OnFileClosed(const QString &realPath);

    SnapshotDocument &m_doc;
    bool m_memoryImage;
    std::unique_ptr<Comparison> m_comparison;
    FileIdentity m_identity;
};
