// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The undo history of one snapshot document: a QUndoStack of the edits it announces, each
// holding only the bytes it changed. "Changed" follows the stack's clean state, and the
// bytes the history keeps are bounded: the oldest steps go first.

#include "snapshot/SnapshotDocument.h"

#include <QObject>
#include <memory>

class QUndoStack;

class EditHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int64_t DefaultLimit = int64_t(64) << 20;

    explicit EditHistory(SnapshotDocument &doc, QObject *parent = nullptr);
    ~EditHistory() override;

    QUndoStack *Stack() const { return m_stack; }

    // Undo and Redo end an edit under way first, so it is the step they take back.
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    // The bytes as they are now are the file's: the clean point of the stack.
    void MarkSaved();

    // The bytes the steps hold, and the most they may hold.
    int64_t StoredBytes() const { return m_stored; }
    int64_t Limit() const { return m_limit; }
    void SetLimit(int64_t bytes);

private:
    class Step;
    void Push(const std::shared_ptr<const ByteEdit> &edit);
    void KeepWithinLimit();
    void Recount();
    void Follow();

    SnapshotDocument &m_doc;
    QUndoStack *m_stack = nullptr;
    int64_t m_limit = DefaultLimit;
    int64_t m_stored = 0;
    bool m_rebuilding = false; // steps do not touch the bytes while the stack is rebuilt
};
