// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/EditHistory.h"

#include <QUndoStack>
#include <vector>

// One edit on the stack. Its bytes are in the buffer when it is pushed, so the push's
// redo is skipped.
class EditHistory::Step final : public QUndoCommand {
public:
    Step(EditHistory &history, std::shared_ptr<const ByteEdit> edit)
        : QUndoCommand(edit->name), m_history(history), m_edit(std::move(edit))
    {
    }
    const std::shared_ptr<const ByteEdit> &Edit() const { return m_edit; }

    void undo() override
    {
        if (!m_history.m_rebuilding)
            m_history.m_doc.ApplyEdit(*m_edit, true, QStringLiteral("Undo ") + text());
    }
    void redo() override
    {
        if (m_applied) {
            m_applied = false;
            return;
        }
        if (!m_history.m_rebuilding)
            m_history.m_doc.ApplyEdit(*m_edit, false, QStringLiteral("Redo ") + text());
    }

private:
    EditHistory &m_history;
    std::shared_ptr<const ByteEdit> m_edit;
    bool m_applied = true;
};

EditHistory::EditHistory(SnapshotDocument &doc, QObject *parent) : QObject(parent), m_doc(doc)
{
    m_stack = new QUndoStack(this);
    connect(&m_doc, &SnapshotDocument::editFinished, this, &EditHistory::Push);
    connect(m_stack, &QUndoStack::indexChanged, this, [this] { Follow(); });
    connect(m_stack, &QUndoStack::cleanChanged, this, [this] { Follow(); });
}

EditHistory::~EditHistory() = default;

void EditHistory::Follow()
{
    if (!m_rebuilding)
        m_doc.SetChanged(!m_stack->isClean());
}

void EditHistory::Push(const std::shared_ptr<const ByteEdit> &edit)
{
    m_stack->push(new Step(*this, edit));
    Recount();
    KeepWithinLimit();
}

void EditHistory::Recount()
{
    m_stored = 0;
    for (int i = 0; i < m_stack->count(); ++i)
        m_stored += static_cast<const Step *>(m_stack->command(i))->Edit()->StoredBytes();
}

void EditHistory::KeepWithinLimit()
{
    if (m_stored <= m_limit)
        return;
    // QUndoStack drops nothing from its bottom on request, so it is built again from the
    // steps that stay; the bytes are not touched while it is.
    std::vector<std::shared_ptr<const ByteEdit>> steps;
    for (int i = 0; i < m_stack->count(); ++i)
        steps.push_back(static_cast<const Step *>(m_stack->command(i))->Edit());
    const int index = m_stack->index();
    const int clean = m_stack->cleanIndex();
    // Down to seven eighths of the limit, so that a full history is not rebuilt on every edit.
    const int64_t target = m_limit - m_limit / 8;
    size_t dropped = 0;
    int64_t stored = m_stored;
    while (dropped < steps.size() && stored > target)
        stored -= steps[dropped++]->StoredBytes();

    m_rebuilding = true;
    m_stack->clear();
    const int newClean = clean < 0 ? -1 : clean - int(dropped);
    if (newClean < 0)
        m_stack->resetClean();
    for (size_t i = dropped; i < steps.size(); ++i) {
        m_stack->push(new Step(*this, steps[i]));
        if (int(i + 1 - dropped) == newClean)
            m_stack->setClean();
    }
    m_stack->setIndex(std::max(0, index - int(dropped)));
    m_rebuilding = false;
    Recount();
    Follow();
}

void EditHistory::SetLimit(int64_t bytes)
{
    m_limit = std::max<int64_t>(bytes, 0);
    KeepWithinLimit();
}

void EditHistory::Undo()
{
    m_doc.EndEdit();
    m_stack->undo();
}

void EditHistory::Redo()
{
    m_doc.EndEdit();
    m_stack->redo();
}

bool EditHistory::CanUndo() const
{
    return m_stack->canUndo() || m_doc.EditOpen();
}

bool EditHistory::CanRedo() const
{
    return m_stack->canRedo();
}

void EditHistory::MarkSaved()
{
    m_stack->setClean();
    Follow();
}
