// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/FindInView.h"

#include "search/MemorySearch.h"
#include "search/WrapNote.h"

// Builds a pattern and a start offset from the request, searches the buffer with wrap-around, and
// turns the hit into a new view offset. A pattern that cannot be built or does not fit sets error
// and returns before the search. A search without a match sets only status, leaving found false
// and offset 0, so offset means something only when found is true.
FindOutcome FindInView(const vyr::Layout &view, const uint8_t *buffer, const FindRequest &request)
{
    FindOutcome outcome;
    SearchPattern pattern;
    int64_t from = view.offset;
    if (request.kind == FindKind::Selection) {
        // A missing net becomes a failed pattern here, so it leaves through the same error return
        // as an unusable selection.
        const SelectionPattern s = request.net ? PatternOfSelection(view, buffer, *request.net)
                                               : SelectionPattern{{}, 0, "There is no selection to search for"};
        if (!s.ok()) {
            outcome.error = s.error;
            return outcome;
        }
        pattern = s.pattern;
        from = s.anchor;
    } else {
        // Hex digits are ASCII; a wider character would be cut to some other byte below.
        if (request.kind == FindKind::Hex)
            for (char16_t c : request.pattern)
                if (c > 0x7F) {
                    outcome.error = "Hex bytes are the digits 0 to 9 and A to F, with ?? for any byte";
                    return outcome;
                }
        // Only the hex parser reads this narrowed copy; text is passed on as UTF-16, so its wider
        // characters are not lost.
        std::string ascii;
        for (char16_t c : request.pattern)
            ascii += char(c);
        const PatternResult r = request.kind == FindKind::Hex
                                    ? ParseHexPattern(ascii)
                                    : TextPattern(std::u16string_view(request.pattern), request.bit7Last);
        if (!r.ok()) {
            outcome.error = r.error;
            return outcome;
        }
        pattern = r.pattern;
    }
    // A span equal to the view's length still passes: with 100 bytes, 100 is searched and 101 is
    // refused.
    if (pattern.Span() > view.length) {
        outcome.error = PatternTooLongMessage(pattern.Span(), view.length);
        return outcome;
    }
    const auto hit = FindWrapping(buffer, view.length, pattern, from, request.forward);
    if (!hit) {
        outcome.status = "Not found";
        return outcome;
    }
    outcome.found = true;
    outcome.status = "Found at " + std::to_string(hit->address);
    if (hit->wrapped)
        outcome.status += WrapNote(request.forward);
    if (request.kind == FindKind::Selection) {
        // The net can be dereferenced because a selection request without one has already returned
        // above.
        const HitPlacement at = PlaceSelectionHit(view, *request.net, hit->address);
        outcome.offset = at.offset;
        outcome.net = at.net;
    } else {
        outcome.offset = hit->address;
    }
    return outcome;
}
