// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Little-endian packed record fields, as the program's fixed-size files store them.

#include <QByteArray>
#include <QString>
#include <cstdint>

// Writes fields one after another with no gaps; texts are blank-padded and cut.
class RecordWriter {
public:
    explicit RecordWriter(int size) { m_bytes.reserve(size); }
    void u8(uint8_t v) { m_bytes.append(char(v)); }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void u16(uint16_t v);
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u32(uint32_t v);
    // Texts are stored in the old 8-bit set, byte for character, where that reads back exactly;
    // otherwise in UTF-8 (which the reader tells by a strict decode). A text too long is cut
    // at a character. A name too long is cut in the 8-bit set, as it always was, but stored
    // blank in UTF-8: a cut there could even leave half a character.
    void text(const QString &s, int width);
    void name(const QString &s, int width);
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Reads fields in the same order; reading past the end gives zeros.
class RecordReader {
public:
    explicit RecordReader(const QByteArray &bytes) : m_bytes(bytes) {}
    uint8_t u8() { return byte(); }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint16_t u16();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint32_t u32();
    // The text as stored, blanks included; callers trim where they use it. Bytes that are
    // valid UTF-8 with a byte above 127 are read as UTF-8, any others in the 8-bit set.
    QString text(int width);
    int position() const { return m_pos; }

private:
    uint8_t byte();
    const QByteArray &m_bytes;
    int m_pos = 0;
};
