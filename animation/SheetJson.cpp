// SPDX-License-Identifier: GPL-3.0-or-later
#include "animation/SheetJson.h"

#include <cstdio>

namespace {
// Builds the sheet's JSON text by plain appending, in one pass: SheetJson writes the frames array
// and then the meta object from a finished layout. Its fixed text already carries the indentation
// and the separators, so rect and JsonString supply only values, and every name taken from the
// layout or the meta data goes through JsonString.
std::string rect(const char *open, int x, int y, int w, int h, bool position)
{
    char text[160];
    if (position)
        std::snprintf(text, sizeof text, "%s{ \"x\": %d, \"y\": %d, \"w\": %d, \"h\": %d }", open, x, y, w, h);
    else
        std::snprintf(text, sizeof text, "%s{ \"w\": %d, \"h\": %d }", open, w, h);
    return text;
}
} // namespace

std::string JsonString(const std::string &s)
{
    std::string out = "\"";
    for (const char ch : s) {
        // Plain char may be signed, where a UTF-8 byte such as 0xC3 would be negative and count as
        // below 0x20; the unsigned copy keeps it out of the control codes.
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char code[8];
                std::snprintf(code, sizeof code, "\\u%04x", c);
                out += code;
            } else {
                out += ch; // UTF-8 passes as it is
            }
        }
    }
    return out + "\"";
}

std::string SheetJson(const SheetLayout &layout, const SheetMeta &meta)
{
    // Laid out as the sprite editors lay it out, one field a line, so a diff of two sheets reads well.
    std::string out = "{ \"frames\": [\n";
    for (size_t i = 0; i < layout.frames.size(); ++i) {
        const SheetFrame &f = layout.frames[i];
        out += "   {\n";
        out += "    \"filename\": " + JsonString(f.name) + ",\n";
        out += rect("    \"frame\": ", f.x, f.y, f.w, f.h, true) + ",\n";
        out += "    \"rotated\": false,\n";
        out += "    \"trimmed\": false,\n";
        // Frames are neither trimmed nor rotated, so the source rectangle starts at 0, 0 and has
        // the frame's full size.
        out += rect("    \"spriteSourceSize\": ", 0, 0, f.w, f.h, true) + ",\n";
        out += rect("    \"sourceSize\": ", 0, 0, f.w, f.h, false) + ",\n";
        out += "    \"duration\": " + std::to_string(f.duration) + "\n";
        out += i + 1 < layout.frames.size() ? "   },\n" : "   }\n";
    }
    out += " ],\n";
    out += " \"meta\": {\n";
    out += "  \"app\": " + JsonString(meta.app) + ",\n";
    out += "  \"version\": " + JsonString(meta.version) + ",\n";
    out += "  \"image\": " + JsonString(meta.image) + ",\n";
    out += "  \"format\": \"RGBA8888\",\n";
    out += rect("  \"size\": ", 0, 0, layout.width, layout.height, false) + ",\n";
    out += "  \"scale\": \"1\",\n";
    // The check for no frames also protects size() - 1 below, which would wrap round at zero; six
    // frames give from 0 to 5.
    if (layout.tag.empty() || layout.frames.empty()) {
        out += "  \"frameTags\": []\n";
    } else {
        out += "  \"frameTags\": [\n";
        out += "   { \"name\": " + JsonString(layout.tag) + ", \"from\": 0, \"to\": "
               + std::to_string(layout.frames.size() - 1) + ", \"direction\": \"forward\" }\n";
        out += "  ]\n";
    }
    out += " }\n}\n";
    return out;
}
