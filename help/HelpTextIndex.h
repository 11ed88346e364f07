// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help file read once into the text of every key, so that a look-up reads no file;
// and a cache of it that rereads the file only when the file changes.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <sys/types.h>

class QIODevice;

// The help file's own name, and the bubble's fixed texts.
extern const QString HelpFileName;     // "VYRHELP.DAT"
extern const QString HelpFileMissing;  // the "stolen" message
extern const QString HelpFileUnreadable;
extern const QString HelpNotFound;     // "Sorry, I can't help you with that one!"

// A copy of text with every ";" shown as ",": a bare comma would end the field.
QString SemicolonsToCommas(const QString &text);

class HelpTextIndex {
public:
    // Keys are the numbers of a field's first three characters.
    static constexpr int KeyCount = 1000;

    // Reads every field of the device. The text of a key is the field after the first
    // field with that key, as a search from the start would find it.
    void Build(QIODevice *device);
    // The text of key (semicolons shown as commas), or nothing when the file has none.
    std::optional<QString> TextOf(int32_t key) const;
    // True when the device failed before its end: keys not yet seen cannot be told.
    bool Failed() const { return m_failed; }

private:
    std::array<std::optional<QString>, KeyCount> m_texts;
    bool m_failed = false;
};

// The help file in a folder, indexed once and looked at again at most once a second for a
// change of size, time or identity. A missing or unreadable file is looked for every time
// (that costs no reading), so a file put back shows at once.
class HelpFileCache {
public:
    // The prompt for id, or the message that says why there is none.
    QString LookUp(int32_t id, const QString &dir, qint64 nowMs);
    // How many times a file was read whole.
    int64_t Loads() const { return m_loads; }

    static constexpr qint64 CheckIntervalMs = 1000;

private:
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        int64_t modifiedNs = 0;
        bool operator==(const Stamp &) const = default;
    };
    // Looks at the file and rereads it when it changed.
    void refresh(const QString &dir);

    enum class State { None, Missing, Unreadable, Indexed };
    State m_state = State::None;
    QString m_dir;
    QString m_path;
    Stamp m_stamp;
    qint64 m_checkedAt = 0;
    HelpTextIndex m_index;
    int64_t m_loads = 0;
};
