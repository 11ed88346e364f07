// SPDX-License-Identifier: GPL-3.0-or-later
// The help file is outside input: any bytes are read field by field to the end, and
// the key search over them always stops.
#include "help/HelpFileReader.h"
#include "help/HelpPrompt.h"
#include "help/HelpTextIndex.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QBuffer>
#include <cstdint>
#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    HelpFileReader reader(&device);
    QString field;
    qint64 fields = 0;
    while (reader.ReadField(field)) {
        (void)HelpFileReader::KeyOf(field);
        // Every field consumes at least one byte, so a field count past the size is a loop.
        if (++fields > qint64(size) + 1)
            std::abort();
    }

    // The index read once gives what a search from the start would give, for every key.
    HelpTextIndex index;
    {
        QBuffer all(&bytes);
        all.open(QIODevice::ReadOnly);
        index.Build(&all);
    }
    for (int32_t id : {1, 3, 24, 240, 999, int32_t(size % 1000)}) {
        QBuffer again(&bytes);
        again.open(QIODevice::ReadOnly);
        HelpFileReader search(&again);
        QString s;
        search.ReadField(s);
        while (HelpFileReader::KeyOf(s) != id && !search.AtEnd())
            search.ReadField(s);
        std::optional<QString> expected;
        if (!search.AtEnd()) {
            QString t;
            search.ReadField(t);
            expected = SemicolonsToCommas(t);
        }
        if (index.TextOf(id) != expected)
            std::abort();
    }

    // The look-up HelpPrompt makes, over the same bytes as the file beside the program.
    static QTemporaryDir dir;
    QFile file(QDir(dir.path()).filePath(HelpFileName));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
        file.close();
        for (int32_t id : {1, 24, 240, 999, int32_t(size % 1000)})
            (void)LookUpHelpText(id, dir.path());
    }
    return 0;
}
