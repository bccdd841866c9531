/*
 * Turns the text of a code into ready-made items and keeps them in cache slots. ReadIntoCache
 * fills a slot through ReadItem and leaves it unresolved, without a fast program; Resolve then
 * settles what it can of the name items against one call's coefficient names. Items still at
 * Lookup after that need FindCoefficient. A slot is free while its buffer is null, which is how
 * both refilling and emptying invalidate it.
 */
#include "calc/expr_item_cache.h"

#include <cstring>
#include <string_view>

#include "calc/expression.h"

namespace calc {

void ReadItem(const char* text, std::size_t offset, std::size_t n, Item& item) {
    if (n > kTextSize) n = kTextSize;   // the item buffer
    const char* s = text + offset;
    std::string_view v(s, n);
    item = Item{};
    item.offset = static_cast<std::uint32_t>(offset);
    item.length = static_cast<std::uint8_t>(n);
    if (n > 0 && IsDigit(s[0])) {
        double value;
        // The whole item is tried first; 5k fails that, so 5 is converted and k stays behind as
        // Scale::Kilo, the multiplication left to the run.
        if (ToReal(v, value)) {
            item.action = Action::Push;
            item.value = value;
        } else if (IsUnitLetter(s[n - 1]) && ToReal(v.substr(0, n - 1), value)) {
            item.action = Action::PushScaled;
            item.value = value;
            switch (s[n - 1]) {
                case 'u': item.scale = Scale::Micro; break;
                case 'm': item.scale = Scale::Milli; break;
                case 'k': item.scale = Scale::Kilo; break;
                default: item.scale = Scale::Mega; break;
            }
        } else {
            item.action = Action::Fail;
        }
        return;
    }
    if (v == "X") { item.action = Action::PushX; return; }
    if (v == "PAI") {
        item.action = Action::Push;
        item.value = kPai;
        return;
    }
    item.action = Action::Lookup;
    item.named = true;
    // The row is noted but the action stays Lookup, because a coefficient of the same name goes
    // before the operator.
    item.row = static_cast<std::int8_t>(FindOperatorRow(v));
    if (item.row >= 0) {
        item.op = OperatorTableRow(item.row).op;
        item.twoOperands = OperatorTableRow(item.row).twoOperands != 0;
    }
}

CachedCode* ReadIntoCache(ItemCache& items, int set, int way, const char* code, std::size_t length) {
    if (length > kCachedText) return nullptr;
    if (way < 0) {
        way = items.nextWay[set];
        items.nextWay[set] = static_cast<std::uint8_t>((way + 1) % kCacheWays);
    }
    CachedCode& slot = items.cache[set][way];
    // Freed before reading, so that a text with too many items, such as 65 commas making 66,
    // leaves no half-filled slot to be found.
    slot.buffer = nullptr;
    slot.length = 0;
    slot.count = 0;
    bool fits = true;
    ForEachItem(code, length, [&](std::size_t offset, std::size_t n) {
        if (slot.count >= kCachedItems) {
            fits = false;
            return;
        }
        ReadItem(code, offset, n, slot.items[slot.count++]);
    });
    if (!fits) return nullptr;
    std::memset(slot.text, 0, sizeof slot.text);
    std::memcpy(slot.text, code, length);
    slot.buffer = code;
    slot.length = length;
    items.filled = true;
    slot.words = length / 8 + 1;
    const std::size_t last = length % 8 + 1;   // bytes of the last word, the zero among them
    // A length of 7 gives one word and last 8, where a shift by 64 would be undefined, hence the
    // separate case; a length of 10 gives two words, last 3 and the mask FFFFFFh.
    slot.lastWordMask = last == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * last)) - 1;
    slot.shortText = slot.words <= 2;
    slot.fourWords = slot.words <= 4;
    for (std::size_t i = 0; i < 4; ++i)
        slot.shortMasks[i] = i + 1 < slot.words ? ~std::uint64_t{0} : i + 1 == slot.words ? slot.lastWordMask : 0;
    slot.resolved = false;
    slot.checkedIn = 0;
    ForgetFastProgram(slot.fast);
    items.recent[RecentEntry(code)] = &slot;
    return &slot;
}

void ForgetCachedCodes(ItemCache& items) {
    // An empty cache stays untouched: its slots lie on some 350 KB, which a
    // new process would otherwise fault in page by page at its start.
    if (!items.filled) return;
    items.filled = false;
    for (auto& set : items.cache) {
        for (CachedCode& c : set) {
            // The pointers in recent may stay, since RecentSlot also compares the buffer.
            c.buffer = nullptr;
            c.length = 0;
        }
    }
}

void Resolve(CachedCode& slot, const CoefficientNames& r) {
    for (int i = 0; i < slot.count; ++i) {
        Item& item = slot.items[i];
        if (!item.named) continue;
        const char* s = slot.text + item.offset;
        std::uint64_t m[2];
        Candidates(r.names, FirstByte(s, item.length), m);
        if ((m[0] | m[1]) == 0) {
            item.action = OperatorAction(item);
            continue;
        }
        // Candidates sets bit 8 * i + 7 for name i, so bit 31 of m[1] is name 8 + 3 = 11.
        const int lowest = m[0] != 0 ? __builtin_ctzll(m[0]) / 8 : 8 + __builtin_ctzll(m[1]) / 8;
        // Below 8 bytes the item and its closing zero fit in the one word of nameKey.
        if (item.length < 8 && SameName(r.coefficients[lowest].name, s, item.length)) {
            item.action = Action::Coefficient;
            item.coefficient = static_cast<std::int8_t>(lowest);
            item.nameKey = NameKey(r.coefficients[lowest], item.length);
        } else {
            item.action = Action::Lookup;
        }
    }
    slot.names[0] = r.names[0];
    slot.names[1] = r.names[1];
    slot.resolved = true;
}

int FindCoefficient(const CoefficientNames& r, const char* s, std::size_t n) {
    std::uint64_t m[2];
    Candidates(r.names, FirstByte(s, n), m);
    for (int w = 0; w < 2; ++w) {
        // Clearing the lowest set bit walks the candidates upward, so of duplicate names the first
        // wins.
        for (; m[w] != 0; m[w] &= m[w] - 1) {
            const int i = w * 8 + __builtin_ctzll(m[w]) / 8;
            if (SameName(r.coefficients[i].name, s, n)) return i;
        }
    }
    return -1;
}

}  // namespace calc
