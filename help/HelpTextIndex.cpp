// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/HelpTextIndex.h"

#include "app/MemoryCheck.h"
#include "app/PathLookup.h"
#include "help/HelpFileReader.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

const QString HelpFileName = QStringLiteral("VYRHELP.DAT");
const QString HelpFileMissing = QStringLiteral(
    "It would appear that somebody has stolen the help file.  It's called VYRHELP.DAT and was last "
    "seen in the directory where you installed VYR.");
const QString HelpFileUnreadable = QStringLiteral(
    "I can see the help file VYRHELP.DAT but I can't read it.  Please check that it is an ordinary "
    "file that you may read, in the directory where you installed VYR.");
const QString HelpNotFound = QStringLiteral("Sorry, I can't help you with that one!");

QString SemicolonsToCommas(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char(';'), QLatin1Char(','));
    return s;
}

void HelpTextIndex::Build(QIODevice *device)
{
    m_texts.fill(std::nullopt);
    m_failed = false;
    HelpFileReader reader(device);
    QString field;
    int previousKey = -1; // the key of the field before, if there was one
    while (reader.ReadField(field)) {
        if (previousKey >= 0 && !m_texts[size_t(previousKey)])
            m_texts[size_t(previousKey)] = SemicolonsToCommas(field);
        previousKey = HelpFileReader::KeyOf(field);
    }
    m_failed = reader.Failed();
}

std::optional<QString> HelpTextIndex::TextOf(int32_t key) const
{
    if (key < 0 || key >= KeyCount)
        return std::nullopt;
    return m_texts[size_t(key)];
}

void HelpFileCache::refresh(const QString &dir)
{
    m_dir = dir;
    m_path = FindPathAnyCase(QDir(dir).filePath(HelpFileName));
    struct stat st {};
    if (m_path.isEmpty()) {
        m_state = State::Missing;
        return;
    }
    // A folder, a pipe or a device is no help file (a pipe would block the open).
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        m_state = State::Unreadable;
        return;
    }
    const Stamp now{st.st_dev, st.st_ino, st.st_size, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    if (m_state == State::Indexed && now == m_stamp)
        return;
    // Its own handle, so a file another operation holds open is not disturbed.
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_state = State::Unreadable;
        return;
    }
    // The texts kept are at most 64 KiB each, but a thousand of them may still not fit.
    if (!TryAllocating(0, [&] { m_index.Build(&file); })) {
        m_index = HelpTextIndex();
        m_state = State::Unreadable;
        return;
    }
    ++m_loads;
    m_stamp = now;
    m_state = State::Indexed;
}

QString HelpFileCache::LookUp(int32_t id, const QString &dir, qint64 nowMs)
{
    if (m_state != State::Indexed || dir != m_dir || nowMs - m_checkedAt >= CheckIntervalMs || nowMs < m_checkedAt) {
        refresh(dir);
        m_checkedAt = nowMs;
    }
    switch (m_state) {
    case State::Missing:
        return HelpFileMissing;
    case State::Indexed:
        break;
    default:
        return HelpFileUnreadable;
    }
    if (const std::optional<QString> text = m_index.TextOf(id))
        return *text;
    return m_index.Failed() ? HelpFileUnreadable : HelpNotFound;
}
