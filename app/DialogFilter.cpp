// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DialogFilter.h"

#include <QStringList>

// Splits the filter at its bars into description and pattern pairs and rebuilds each as one Qt
// entry. Text without a bar comes back unchanged, so a filter already in Qt's form passes through.
QString QtDialogFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    if (parts.size() < 2)
        return filter;
    QStringList out;
    // The bound needs a full pair, so a description left over without patterns is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // The description carries its own pattern list for display; Qt reads patterns from
        // the last parentheses, so keep only ours.
        if (description.endsWith(QLatin1Char(')'))) {
            const int open = description.lastIndexOf(QLatin1Char('('));
            // A description that is nothing but its parentheses is kept, since cutting it would
            // leave no text.
            if (open > 0)
                description = description.left(open).trimmed();
        }
        QStringList patterns;
        for (const QString &raw : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString p = raw.trimmed();
            if (p == QLatin1String("*.*") || p == QLatin1String("*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            // "*.Sna" gives three forms, "*.SNA" only two.
            for (const QString &form : {p, p.toUpper(), p.toLower()})
                if (!patterns.contains(form))
                    patterns << form;
        }
        out << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return out.join(QStringLiteral(";;"));
}
