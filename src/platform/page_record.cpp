/*
 * Records which drawn items can still be seen on the page. Each pixel holds the slot number of the
 * item that shows it, and each slot counts its pixels; an item whose count falls to zero is
 * dropped and its slot reused. Drawing goes through Begin, then Paint or PaintRect, then End,
 * while AddRect does all three for a rectangle. With recording off, Begin returns 0, which the
 * later steps ignore.
 */
#include "platform/page_record.h"

#include <algorithm>
#include <cstring>

namespace platform::page_record {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Slot {
    Item item;
    std::uint64_t order = 0;   // when it was drawn
    // Equals the number of entries in the owner table that hold this slot's number; whatever
    // changes the table must change this too.
    std::uint32_t owned = 0;   // page pixels that show it
    bool live = false;
};

struct RecordState {
    bool enabled = false;
    std::uint64_t nextOrder = 1;
    // Slot 0 stands for "no item": the pixel shows nothing that was drawn.
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> owner;   // kWidth x kHeight slot numbers
    std::size_t live = 0;
};
RecordState state;

void Drop(std::uint32_t id) {
    Slot& s = state.slots[id];
    s.live = false;
    state.freeSlots.push_back(id);
    --state.live;
}

void Disown(std::uint32_t id, std::uint32_t pixels = 1) {
    if (id == 0) return;
    Slot& s = state.slots[id];
    // The caller has already given these pixels to another item or is about to overwrite them;
    // only the count is settled here.
    s.owned -= pixels;
    if (s.owned == 0) Drop(id);
}

void Start() {
    state.slots.assign(1, Slot{});
    state.freeSlots.clear();
    state.owner.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    state.live = 0;
    state.nextOrder = 1;
}

}  // namespace

void SetEnabled(bool on) {
    state = RecordState{};
    state.enabled = on;
    if (on) Start();
}

bool Enabled() { return state.enabled; }

std::vector<Item> Items() {
    std::vector<const Slot*> live;
    live.reserve(state.live);
    for (const Slot& s : state.slots)
        if (s.live) live.push_back(&s);
    // Reused slots break the link between slot number and age, so the drawing order has to come
    // from the order field.
    std::sort(live.begin(), live.end(), [](const Slot* a, const Slot* b) { return a->order < b->order; });
    std::vector<Item> items;
    items.reserve(live.size());
    for (const Slot* s : live) items.push_back(s->item);
    return items;
}

std::size_t ItemCount() { return state.live; }
std::size_t Slots() { return state.slots.empty() ? 0 : state.slots.size() - 1; }

std::uint32_t Begin(const Item& item) {
    if (!state.enabled) return 0;
    std::uint32_t id;
    if (!state.freeSlots.empty()) {
        id = state.freeSlots.back();
        state.freeSlots.pop_back();
    } else {
        id = static_cast<std::uint32_t>(state.slots.size());
        state.slots.emplace_back();
    }
    // Taken only now, because emplace_back may move the slots and leave an earlier reference
    // dangling.
    Slot& s = state.slots[id];
    s.item = item;
    s.order = state.nextOrder++;
    s.owned = 0;
    s.live = true;
    ++state.live;
    return id;
}

// The position is not clipped here, unlike in PaintRect: x must lie in 0..639 and y in 0..479.
void Paint(std::uint32_t id, int x, int y) {
    if (id == 0) return;
    std::uint32_t& owner = state.owner[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
    if (owner == id) return;
    const std::uint32_t before = owner;
    owner = id;
    ++state.slots[id].owned;
    Disown(before);
}

void PaintRect(std::uint32_t id, int x0, int y0, int x1, int y1) {
    if (id == 0) return;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, kWidth);
    y1 = std::min(y1, kHeight);
    // Runs of pixels of the same item are taken from it at once.
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* owner = &state.owner[static_cast<std::size_t>(y) * kWidth];
        std::uint32_t before = 0, taken = 0;
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t was = owner[x];
            // Pixels the item already shows are not counted twice, and they do not break the run
            // being collected.
            if (was == id) continue;
            owner[x] = id;
            if (was != before) {
                if (before != 0) Disown(before, taken);
                before = was;
                taken = 0;
            }
            ++taken;
            ++state.slots[id].owned;
        }
        // The last run of a row has no change of owner after it, so it is settled here.
        if (before != 0) Disown(before, taken);
    }
}

void AddRect(const Item& item, int x0, int y0, int x1, int y1) {
    if (!state.enabled) return;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, kWidth);
    y1 = std::min(y1, kHeight);
    if (x0 >= x1 || y0 >= y1) return;
    // The item that shows the rectangle's first pixel: when it shows that
    // rectangle and nothing else, the new item takes its slot (its pixels
    // are the slot's already).
    const std::uint32_t old = state.owner[static_cast<std::size_t>(y0) * kWidth + static_cast<std::size_t>(x0)];
    if (old != 0) {
        Slot& s = state.slots[old];
        const Item& was = s.item;
        const bool rect = was.kind == Kind::Cell || was.kind == Kind::Fill;
        const int wx0 = std::max(was.x1, 0), wy0 = std::max(was.y1, 0);
        const int wx1 = std::min(was.x2, kWidth), wy1 = std::min(std::min(was.y2, kHeight), was.clipBottom);
        // The pixel count proves that nothing has covered part of the old item. An 8 by 16 cell
        // must still own 128 pixels; if a line crosses one of them it owns 127, and the new item
        // gets a slot of its own.
        if (rect && wx0 == x0 && wy0 == y0 && wx1 == x1 && wy1 == y1 &&
            s.owned == static_cast<std::uint32_t>((x1 - x0) * (y1 - y0))) {
            s.item = item;
            // A fresh number moves the replacement to the end of the drawing order.
            s.order = state.nextOrder++;
            return;
        }
    }
    const std::uint32_t id = Begin(item);
    PaintRect(id, x0, y0, x1, y1);
    End(id);
}

void End(std::uint32_t id) {
    // An item that painted nothing, for example one wholly off the page, never reaches Disown and
    // would otherwise stay live.
    if (id != 0 && state.slots[id].owned == 0) Drop(id);
}

void Clear() {
    if (state.enabled) Start();
}

void Scroll(int rows) {
    if (!state.enabled || rows <= 0) return;
    if (rows >= kHeight) {
        Start();
        return;
    }
    const std::size_t gone = static_cast<std::size_t>(rows) * kWidth;
    // Must run before the move overwrites these rows; items seen only there are dropped and so
    // skipped by the loop below.
    for (std::size_t i = 0; i < gone; ++i) Disown(state.owner[i]);
    std::memmove(state.owner.data(), state.owner.data() + gone, (state.owner.size() - gone) * sizeof(std::uint32_t));
    std::fill(state.owner.end() - static_cast<std::ptrdiff_t>(gone), state.owner.end(), 0u);
    for (Slot& s : state.slots) {
        if (!s.live) continue;
        s.item.y1 -= rows;
        s.item.y2 -= rows;
        // Cut to the page before shifting, because rows below 480 were never drawn. With y2 and
        // clipBottom at 500, a scroll by 16 gives y2 484 but clipBottom 464, where the drawn part
        // now ends.
        s.item.clipBottom = std::min(s.item.clipBottom, kHeight) - rows;
    }
}

}  // namespace platform::page_record
