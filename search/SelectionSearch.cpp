// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/SelectionSearch.h"

#include <map>
#include <vector>

namespace {

bool InPicture(const vyr::Layout &v, int64_t px, int64_t line)
{
    return px >= 0 && line >= 0 && px < v.pictureWidth() && line < v.pictureHeight();
}

int64_t AddressOf(const vyr::Layout &v, int64_t px, int64_t line)
{
    return vyr::ByteAddress(v, vyr::ColumnOfPixel(v, px), int32_t(line), px >> 3);
}

bool NetInPicture(const vyr::Layout &v, const ViewPixelRect &net)
{
    return net.width > 0 && net.height > 0 && InPicture(v, net.x, net.line) &&
           InPicture(v, net.x + net.width - 1, net.line + net.height - 1);
}

} // namespace

SelectionPattern PatternOfSelection(const vyr::Layout &v, const uint8_t *buffer, const ViewPixelRect &net)
{
    SelectionPattern result;
    if (!v.valid || !buffer || !NetInPicture(v, net)) {
        result.error = "There is no selection to search for";
        return result;
    }
    result.anchor = AddressOf(v, net.x, net.line);
    if (!vyr::HasByte(v, result.anchor)) {
        result.error = "The selection starts outside the file";
        return result;
    }
    std::map<int64_t, uint8_t> masks; // address -> the bits the net covers there
    for (int64_t line = net.line; line < net.line + net.height; ++line)
        for (int64_t px = net.x; px < net.x + net.width; ++px) {
            const int64_t address = AddressOf(v, px, line);
            if (vyr::HasByte(v, address))
                masks[address] |= uint8_t(0x80 >> (px & 7));
        }
    std::vector<PatternByte> bytes;
    bytes.reserve(masks.size());
    for (const auto &[address, mask] : masks)
        bytes.push_back({address - result.anchor, uint8_t(buffer[address] & mask), mask});
    result.pattern = SearchPattern(std::move(bytes));
    return result;
}

HitPlacement PlaceSelectionHit(const vyr::Layout &v, const ViewPixelRect &net, int64_t hit)
{
    // Every layout starts its top-left byte at the offset, so the hit's top-left byte goes there.
    HitPlacement placement;
    placement.offset = hit;
    vyr::Layout moved = v;
    moved.offset = hit;
    const ViewPixelRect candidate{net.x & 7, 0, net.width, net.height};
    if (!NetInPicture(v, net) || !NetInPicture(moved, candidate))
        return placement;
    // The net may stand there only if each of its pixels reads the byte its twin read at
    // the old place, moved to the hit: then it covers exactly the shape that matched.
    const int64_t anchor = AddressOf(v, net.x, net.line);
    for (int64_t dy = 0; dy < net.height; ++dy)
        for (int64_t dx = 0; dx < net.width; ++dx) {
            const int64_t was = AddressOf(v, net.x + dx, net.line + dy) - anchor + hit;
            if (AddressOf(moved, candidate.x + dx, dy) != was)
                return placement;
        }
    placement.net = candidate;
    return placement;
}
