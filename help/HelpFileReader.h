#pragma once
// Reads the help text file field by field: commas and line ends end a field, a field in
// double quotes may hold commas, and the blanks at the start of a field are skipped.

#include <QString>

class QIODevice;

class HelpFileReader {
public:
    // Reads from an open device; the device stays the caller's.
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
    bool peek(char &c);
    bool get(char &c);
    void skipLineEnd(char first);
    // Skips blanks and blank lines up to the next field; false at the end.
    bool seekField();

    QIODevice *m_device;
    bool m_failed = false;
    // A comma ended the last field: a line end now ends an empty field.
    bool m_afterComma = false;
};
