/*
 * Looks patterns up in the generated tables: single-byte codes by direct index, double-byte codes
 * by binary search.
 */
#include "platform/font.h"

#include <algorithm>
#include <cstring>

#include "platform/font_tables.h"

namespace platform::font {

const std::uint8_t* AnkGlyph(std::uint8_t code) { return tables::kAnk[code]; }

bool KanjiGlyph(std::uint16_t code, std::uint8_t out[32]) {
    const std::uint16_t* first = tables::kKanjiCodes;
    const std::uint16_t* last = first + tables::kKanjiCount;
    const std::uint16_t* it = std::lower_bound(first, last, code);
    // The search stops at the first code not below the wanted one, so a missing code lands on a
    // neighbour or the end.
    if (it == last || *it != code) return false;
    std::memcpy(out, tables::kKanjiPatterns[it - first], 32);
    return true;
}

}  // namespace platform::font
