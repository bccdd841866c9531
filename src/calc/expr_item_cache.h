// The items of a code read ahead of their evaluation, kept per code buffer.
//
// Reading an item (ReadItem) settles everything about it that depends on the
// code text alone: numbers are converted, the unit letter kept as the scaling
// still to do; any other item keeps its place in the code text (for the
// coefficient names, which belong to the call) and its operator row.
//
// An ItemCache keeps the items of codes per code buffer, a set of a few slots
// for a group of buffers; the text kept in a slot decides whether it still
// holds the buffer's code.  Only texts up to kCachedText bytes are kept;
// longer ones are read item by item as they run (CachedItems gives nullptr).
//
// The name items of a kept code are resolved (Resolve) against the first
// bytes of the coefficient names of the call that resolved them.  While those
// bytes stay the same, an item whose first byte begins no name (in either
// case) is an operator item, and an item equal to the first name that begins
// with its first byte stays that coefficient as long as the name's first
// bytes, up to its zero (nameKey), stay the same.  Any other item is looked up
// at every run (FindCoefficient).
//
// Each slot also holds the code's fast program (calc/expr_fast_path.h),
// compiled when the slot is first run for a table of names.  In a stretch of
// fixed codes, a slot whose text and names were compared in it runs its
// program without comparing them again.
//
// What the evaluator calls for every evaluation and every item is inline here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "calc/expr_fast_path.h"
#include "calc/expr_operators.h"
#include "calc/expr_text.h"
#include "platform/text.h"
#include "settings/plot_settings.h"

namespace calc {

enum class Scale : std::uint8_t { None, Micro, Milli, Kilo, Mega };

// What running an item comes to.  Items that are not a number, X or PAI
// start as Lookup, which compares the item with every coefficient name;
// against a coefficient table whose first name bytes are known (see
// CachedCode) they become Coefficient or the action of their operator row.
enum class Action : std::uint8_t {
    Push, PushScaled, PushX, Fail, Lookup, Coefficient,
    Plus, Minus, Times, Divide, Power, Unary,
};

struct Item {
    Action action = Action::Fail;
    Scale scale = Scale::None;
    std::int8_t row = -1;          // operator-table row, -1 for none
    std::uint8_t length = 0;       // bytes in the item buffer
    Op op = Op::None;              // what the row does
    bool twoOperands = false;
    std::int8_t coefficient = -1;  // for Coefficient
    std::uint64_t nameKey = 0;     // Coefficient: the name's first bytes, up to its zero
    bool named = false;            // not a number, X or PAI
    std::uint32_t offset = 0;      // where the item starts in the code text
    double value = 0;              // Push: the value; PushScaled: before its unit
};

constexpr std::size_t kCachedText = 128;
constexpr int kCachedItems = kCachedText / 2 + 1;
constexpr int kCacheSets = 16;
constexpr int kCacheWays = 4;
constexpr int kRecentBits = 2;

struct CachedCode {
    const char* buffer = nullptr;   // where the code was read from
    std::size_t length = 0;         // 0: slot free
    // The text and its zero byte, as whole words (zeros after them).
    std::size_t words = 0;
    std::uint64_t lastWordMask = 0;   // the bytes of the last word up to the zero
    // A text of at most two words: the masks of its two words (the second 0
    // for a text of one word); shortText false for a longer one.
    bool shortText = false;
    bool fourWords = false;   // a text of at most four words: shortMasks[0..3]
    std::uint64_t shortMasks[4] = {};
    alignas(8) char text[kCachedText + 8] = {};
    int count = 0;
    bool resolved = false;
    std::uint64_t names[2] = {};
    Item items[kCachedItems];
    FastProgram fast;   // the same items as typed operations (calc/expr_fast_path.h)
    // The stretch of fixed codes (calc/expression.h: FixedCodes) in which
    // the text and the names were last found as the program was compiled
    // for them; 0: none.
    std::uint64_t checkedIn = 0;
};

struct ItemCache {
    CachedCode cache[kCacheSets][kCacheWays];
    std::uint8_t nextWay[kCacheSets] = {};   // the way a new code takes
    bool filled = false;                     // a slot took a code since the cache was last emptied
    // The slot last found for a buffer, looked at first (RecentSlot), by more
    // bits of the buffer's hash than its set (kRecentBits); nullptr: none.
    CachedCode* recent[kCacheSets << kRecentBits] = {};
};

// The coefficients of one call and the first bytes of their names, eight to
// a word (name i in byte i % 8 of word i / 8): only names that begin with an
// item's first byte, in either case, can be equal to it.
struct CoefficientNames {
    const settings::Coefficient* coefficients;
    std::uint64_t names[2];
};

// Reads one item of text (n bytes, no comma inside) ahead of its run.
void ReadItem(const char* text, std::size_t offset, std::size_t n, Item& item);

// Every slot free.
void ForgetCachedCodes(ItemCache& items);

// Resolves the name items of a cached code against the coefficients of this
// call.
void Resolve(CachedCode& slot, const CoefficientNames& r);

// The first coefficient whose name equals the item (n bytes at s), or -1.
int FindCoefficient(const CoefficientNames& r, const char* s, std::size_t n);

// Calls f(offset, length) for each item of text (length bytes, not empty).
template <class F>
void ForEachItem(const char* text, std::size_t length, F f) {
    std::size_t p = 0;
    for (;;) {
        const void* comma = std::memchr(text + p, ',', length - p);
        if (!comma) {
            f(p, length - p);
            return;
        }
        std::size_t c = static_cast<std::size_t>(static_cast<const char*>(comma) - text);
        f(p, c - p);
        p = c + 1;
    }
}

// a and b agree in their first n bytes.
inline bool SameBytes(const char* a, const char* b, std::size_t n) {
    if (n < 8) {
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    std::uint64_t x, y, diff = 0;
    for (std::size_t i = 0; i + 8 < n; i += 8) {
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        diff |= x ^ y;
    }
    std::memcpy(&x, a + n - 8, 8);
    std::memcpy(&y, b + n - 8, 8);
    return (diff | (x ^ y)) == 0;
}

// Word i of a slot's text, of a code.
inline std::uint64_t TextWord(const CachedCode& c, std::size_t i) {
    std::uint64_t w;
    std::memcpy(&w, c.text + 8 * i, 8);
    return w;
}
inline std::uint64_t CodeWord(const char* code, std::size_t i) {
    std::uint64_t w;
    std::memcpy(&w, code + 8 * i, 8);
    return w;
}

// Reads the code (its text length bytes, not kept yet) into a slot of its
// set, way `way` (-1: the next way in turn); nullptr when it is too long to
// keep.
CachedCode* ReadIntoCache(ItemCache& items, int set, int way, const char* code, std::size_t length);

// The hash of a code buffer: its top four bits choose the set of slots, the
// two after them with those the entry of recent.
inline std::uint64_t BufferHash(const char* code) {
    return reinterpret_cast<std::uintptr_t>(code) * 0x9E3779B97F4A7C15ull;
}
inline int CacheSet(const char* code) { return static_cast<int>(BufferHash(code) >> 60) % kCacheSets; }
inline int RecentEntry(const char* code) { return static_cast<int>(BufferHash(code) >> (60 - kRecentBits)); }
static_assert(kCacheSets == 16);

// Whether slot c, which was read from this buffer, still holds the code in it
// (codeSize bytes): the text and its zero byte, word by word.
inline bool HoldsCode(const CachedCode& c, const char* code, std::size_t codeSize) {
    const std::size_t n = c.length;
    if (c.words * 8 <= codeSize) {
        const std::size_t last = c.words - 1;
        std::uint64_t diff = (CodeWord(code, last) ^ TextWord(c, last)) & c.lastWordMask;
        for (std::size_t i = 0; i < last; ++i) {
            diff |= CodeWord(code, i) ^ TextWord(c, i);
            asm("" : "+r"(diff));   // a word at a time: most codes are a word or two
        }
        return diff == 0;
    }
    return n <= codeSize && (n == codeSize || code[n] == 0) && SameBytes(c.text, code, n);
}

// HoldsCode for a slot of a short text (shortText) and a code of at least 16
// bytes: both words at once.
inline bool HoldsShortCode(const CachedCode& c, const char* code) {
    const std::uint64_t diff = ((CodeWord(code, 0) ^ TextWord(c, 0)) & c.shortMasks[0]) |
                               ((CodeWord(code, 1) ^ TextWord(c, 1)) & c.shortMasks[1]);
    return diff == 0;
}

// The same for a text of at most four words (fourWords) and a code of at
// least 32 bytes.
inline bool HoldsFourWordCode(const CachedCode& c, const char* code) {
    const std::uint64_t diff = ((CodeWord(code, 0) ^ TextWord(c, 0)) & c.shortMasks[0]) |
                               ((CodeWord(code, 1) ^ TextWord(c, 1)) & c.shortMasks[1]) |
                               ((CodeWord(code, 2) ^ TextWord(c, 2)) & c.shortMasks[2]) |
                               ((CodeWord(code, 3) ^ TextWord(c, 3)) & c.shortMasks[3]);
    return diff == 0;
}

// The slot last found for the code buffer when it was read from it (it may
// hold another code now: HoldsCode), or nullptr (CachedItems looks at every
// way).  At most one slot of a set is read from a buffer.
inline CachedCode* RecentSlot(ItemCache& items, const char* code) {
    CachedCode* c = items.recent[RecentEntry(code)];
    return c != nullptr && c->buffer == code ? c : nullptr;
}

// The items of the code in code (codeSize bytes), read ahead; nullptr when
// the code is too long to keep.  length gets the length of the code text.
inline CachedCode* CachedItems(ItemCache& items, const char* code, std::size_t codeSize, std::size_t& length) {
    const int set = CacheSet(code);
    CachedCode* ways = items.cache[set];
    int way = -1;
    for (int w = 0; w < kCacheWays; ++w) {
        if (ways[w].buffer == code) {
            if (HoldsCode(ways[w], code, codeSize)) {
                length = ways[w].length;
                items.recent[RecentEntry(code)] = &ways[w];
                return &ways[w];
            }
            way = w;   // the buffer holds another code now
            break;
        }
    }
    length = platform::TextLength(code, codeSize);
    return ReadIntoCache(items, set, way, code, length);
}

// 80h in every byte of w that equals u, 0 elsewhere.
inline std::uint64_t BytesEqual(std::uint64_t w, std::uint8_t u) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const std::uint64_t x = w ^ (0x0101010101010101ull * u);
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The first bytes of the names of c[0] to c[7], name i in byte i.
template <std::size_t... I>
inline std::uint64_t FirstBytes(const settings::Coefficient* c, std::index_sequence<I...>) {
    return ((std::uint64_t{static_cast<std::uint8_t>(c[I].name.bytes[0])} << (8 * I)) | ...);
}

// Bit 8 * i + 7 set: name i may be equal to an item that begins with first.
inline void Candidates(const std::uint64_t (&names)[2], std::uint8_t first, std::uint64_t (&m)[2]) {
    const bool letter = static_cast<unsigned>((first | 0x20) - 'a') < 26u;
    for (int w = 0; w < 2; ++w) {
        m[w] = BytesEqual(names[w], first);
        if (letter) m[w] |= BytesEqual(names[w], static_cast<std::uint8_t>(first ^ 0x20));
    }
}

inline std::uint8_t FirstByte(const char* s, std::size_t n) {
    return static_cast<std::uint8_t>(n > 0 ? s[0] : 0);
}

// The operator action of an item that names no coefficient.
inline Action OperatorAction(const Item& item) {
    if (item.row < 0) return Action::Fail;
    if (!item.twoOperands) return Action::Unary;
    switch (item.op) {
        case Op::Plus: return Action::Plus;
        case Op::Minus: return Action::Minus;
        case Op::Times: return Action::Times;
        case Op::Divide: return Action::Divide;
        case Op::Power: return Action::Power;
        default: return Action::Fail;
    }
}

// The first n + 1 bytes of a name (n < 8: the item's bytes and the zero after
// them), as one word; a name whose word is unchanged still equals the item.
inline std::uint64_t NameKey(const settings::Coefficient& c, std::size_t n) {
    std::uint64_t w;
    std::memcpy(&w, c.name.bytes, sizeof w);
    return n + 1 >= 8 ? w : w & ((std::uint64_t{1} << (8 * (n + 1))) - 1);
}

}  // namespace calc
