// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the help text file field by field: commas and line ends end a field, a field in
// double quotes may hold commas, and the blanks at the start of a field are skipped.

#include <QByteArray>
#include <QString>

class QIODevice;

class HelpFileReader {
public:
    // A longer field keeps its first 64 KiB; the rest is read past.
    static constexpr int MaxFieldBytes = 64 * 1024;

    // Reads from an open device; the device stays the caller's, but is read ahead of the fields.
    explicit HelpFileReader(QIODevice *device);

    // The next field into field; false when no field is left (or the device failed).
    bool ReadField(QString &field);
    // True once no further field can be read.
    bool AtEnd();
    // True when the device reported an error while reading.
    bool Failed() const { return m_failed; }

    // The number held by the first three characters of a key field: blanks before it
    // skipped, then decimal digits; no digits give 0.
    static int KeyOf(const QString &field);

private:
    // Refills the buffer when it is used up; false at the end or on a failure.
    bool fill();
    bool peek(char &c);
    bool get(char &c);
    void skipLineEnd(char first);
    // Skips blanks and blank lines up to the next field; false at the end.
    bool seekField();

    QIODevice *m_device;
    // Read ahead in large pieces: a device read a byte at a time is slow on a large file.
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
    bool m_failed = false;
    // A comma ended the last field: a line end now ends an empty field.
    bool m_afterComma = false;
};
