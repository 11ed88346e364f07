// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/HelpFileReader.h"

#include <QByteArray>
#include <QIODevice>
#include <QStringDecoder>

namespace {
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// The file is written as plain text; UTF-8 when it is valid, else the old 8-bit code page.
QString decode(QByteArray bytes)
{
    // A field cut at the limit may end inside a UTF-8 sequence: drop that part.
    if (bytes.size() >= HelpFileReader::MaxFieldBytes) {
        qsizetype end = bytes.size();
        qsizetype back = 0;
        while (back < 3 && end - back > 0 && (uchar(bytes[end - back - 1]) & 0xC0) == 0x80)
            ++back;
        if (end - back > 0) {
            const uchar lead = uchar(bytes[end - back - 1]);
            const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (length > back + 1)
                bytes.truncate(end - back - 1);
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}
} // namespace

HelpFileReader::HelpFileReader(QIODevice *device) : m_device(device) {}

bool HelpFileReader::fill()
{
    if (m_pos < m_end)
        return true;
    if (m_failed || !m_device)
        return false;
    constexpr qsizetype chunk = 64 * 1024;
    if (m_buffer.size() != chunk)
        m_buffer.resize(chunk);
    const qint64 n = m_device->read(m_buffer.data(), chunk);
    if (n <= 0) {
        if (n < 0 || !m_device->atEnd())
            m_failed = true;
        m_pos = m_end = 0;
        return false;
    }
    m_pos = 0;
    m_end = qsizetype(n);
    return true;
}

bool HelpFileReader::peek(char &c)
{
    if (!fill())
        return false;
    c = m_buffer[m_pos];
    return true;
}

bool HelpFileReader::get(char &c)
{
    if (!fill())
        return false;
    c = m_buffer[m_pos++];
    return true;
}

void HelpFileReader::skipLineEnd(char first)
{
    // CR LF is one line end.
    char next = 0;
    if (first == '\r' && peek(next) && next == '\n')
        get(next);
}

bool HelpFileReader::seekField()
{
    char c = 0;
    while (peek(c)) {
        if (isBlank(c)) {
            get(c);
        } else if (isLineEnd(c)) {
            if (m_afterComma)
                return true; // "key,<line end>": the empty field after the comma
            get(c);
            skipLineEnd(c); // a blank line holds no field
        } else {
            return true;
        }
    }
    // "key," at the very end: the empty field after the comma.
    return m_afterComma && !m_failed;
}

bool HelpFileReader::AtEnd()
{
    return !seekField();
}

bool HelpFileReader::ReadField(QString &field)
{
    field.clear();
    if (!seekField())
        return false;

    QByteArray bytes;
    char c = 0;
    if (!peek(c)) {
        m_afterComma = false; // the empty field after a final comma
        return !m_failed;
    }
    if (c == '"') {
        get(c);
        // A quote left open ends at its line end, so one slip cannot swallow the
        // rest of the file.
        while (peek(c) && c != '"' && !isLineEnd(c)) {
            get(c);
            if (bytes.size() < MaxFieldBytes)
                bytes.append(c);
        }
        if (peek(c) && c == '"')
            get(c);
        // Anything between the closing quote and the next comma is not part of the field.
        while (peek(c) && c != ',' && !isLineEnd(c))
            get(c);
    } else {
        while (peek(c) && c != ',' && !isLineEnd(c)) {
            get(c);
            if (bytes.size() < MaxFieldBytes)
                bytes.append(c);
        }
    }

    m_afterComma = false;
    if (get(c)) {
        if (c == ',')
            m_afterComma = true;
        else
            skipLineEnd(c);
    }
    field = decode(bytes);
    return true;
}

int HelpFileReader::KeyOf(const QString &field)
{
    const QString head = field.left(3);
    int i = 0;
    while (i < head.size() && (head[i] == QLatin1Char(' ') || head[i] == QLatin1Char('\t')))
        ++i;
    int value = 0;
    for (; i < head.size() && head[i] >= QLatin1Char('0') && head[i] <= QLatin1Char('9'); ++i)
        value = value * 10 + (head[i].unicode() - '0');
    return value;
}
