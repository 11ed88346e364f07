// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small list an archive of several files asks from: which member to open.

#include "snapshot/ArchiveMembers.h"

#include <QDialog>

#include <optional>

class QListWidget;

class frmChooseMember : public QDialog {
    Q_OBJECT
public:
    // The members of contents with their sizes, Spectrum files first; the first one chosen.
    frmChooseMember(const QString &archiveTitle, const ArchiveContents &contents, QWidget *parent = nullptr);

    // The place in contents.members of the member chosen; none on Cancel.
    static std::optional<int> Ask(const QString &archiveTitle, const ArchiveContents &contents,
                                  QWidget *parent = nullptr);

    QListWidget *List() const { return m_list; }
    std::optional<int> Chosen() const;

private:
    QListWidget *m_list = nullptr;
    QList<int> m_order; // row -> place in the archive
};
