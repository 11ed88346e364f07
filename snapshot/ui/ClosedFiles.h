// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a snapshot window says that it has closed its file, so that another window comparing
// itself with that file can end the comparison. One for the whole run.

#include <QObject>
#include <QString>

class ClosedFiles : public QObject {
    Q_OBJECT
public:
    static ClosedFiles &Instance();
    void Announce(const QString &realPath) { emit closed(realPath); }

signals:
    void closed(const QString &realPath);
};
