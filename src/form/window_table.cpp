/*
 * Owns the one form's state and its table of record pointers, and works out where windows and
 * sub-windows stand. InitWindows fills the slots with records; a record then gets its block from
 * CreateSubWindows, and InitSubWindows gives that block usable values. Lookups go through Window,
 * which answers null for a bad index or an empty slot, so the functions built on it test for null.
 * Records and blocks come from Obtain and go back through Give, which keeps allocation and release
 * paired.
 */
#include "form/window_table.h"

#include <cstddef>
#include <new>

#include "platform/dos_process.h"
#include "platform/numbers.h"
#include "form/cursor_text.h"
#include "form/form_testing.h"
#include "form/screen_control.h"

namespace form {

namespace {

// The module's state: the form's state and the table of the records.
struct WindowTableState {
    FormState form;
    WindowRecord* records[kWindowCount] = {};
};
WindowTableState state;

// Fills downwards, then to the right. With left 25, top 1, 10 rows and width 20, index 9 stands at
// (25, 10), index 10 at (45, 1) and index 25 at (65, 6). Whatever lies past two full columns stays
// in the third.
Position Layout(std::uint16_t index, std::uint16_t left, std::uint16_t top,
                std::uint16_t rows, std::uint16_t width) {
    const long i = index, r = rows;
    if (i < r) return {left, U16(top + i)};
    if (i < 2 * r) return {U16(left + width), U16(top + i - r)};
    return {U16(left + 2L * width), U16(top + i - 2 * r)};
}

// Must not return: Obtain would otherwise go on to construct an object at a null address.
[[noreturn]] void OutOfMemory() {
    WriteText(platform::Sj("メモリを確保出来ない"));
    form::NewLine();
    platform::process::MarkErrorEnd();
    platform::process::End();
}

// Ends the program when the memory is refused, so callers use the result without a test. The
// object is built in place in memory from process::Allocate, so it must be released through Give
// and not with delete.
template <class T>
T* Obtain(std::size_t index, bool withNumber) {
    void* p = platform::process::MemoryAvailable(sizeof(T))
                  ? platform::process::Allocate(sizeof(T)) : nullptr;
    if (!p) {
        if (withNumber) {
            WriteText(platform::numbers::FormatCard(index, 3));
            WriteText(" ");
        }
        OutOfMemory();
    }
    return new (p) T{};
}

// Takes the pointer by reference and clears it, so a second call on the same slot does nothing. It
// does not follow pointers inside the object.
template <class T>
void Give(T*& p) {
    if (!p) return;
    p->~T();
    platform::process::Release(p);
    p = nullptr;
}

}  // namespace

void InitWindows() {
    for (WindowRecord*& w : state.records) {
        if (!w) continue;
        // The block goes first, because the record holds the only pointer to it.
        Give(w->subWindows);
        Give(w);
    }
    // The assignments that follow repeat defaults from FormState; a default changed there alone is
    // overridden here.
    state.form = FormState{};
    state.form.markColour = 10;
    state.form.locateCode = 0;
    state.form.lastWindow = 25;
    state.form.formLeft = 25;
    state.form.formTop = 1;
    state.form.rowsPerColumn = 10;
    state.form.columnWidth = 20;
    for (int i = 0; i < kWindowCount; ++i) {
        state.records[i] = Obtain<WindowRecord>(static_cast<std::size_t>(i), false);
        state.records[i]->subWindows = nullptr;
    }
    for (int i = 0; i < kWindowCount; ++i) {
        WindowRecord& w = *state.records[i];
        // Both the integer and the real ranges are filled whatever the kind, so a record switched
        // to the other number kind, as window 0 is below, already has limits.
        w.label = "234";
        w.kind = IntegerField;
        w.intValue = static_cast<std::int16_t>(i);
        w.intMin = 1;
        w.intMax = 32767;
        w.realValue = i;
        w.realMin = 0.0;
        w.realMax = 1.0E100;
        w.text.Clear();
        w.helpText.Clear();
        w.showHelp = false;
        w.width = 20;
        w.action = false;
    }
    WindowRecord& w0 = *state.records[0];
    w0.label = "---0---";
    w0.kind = RealField;
    w0.realValue = 0.123;
    w0.width = 7;
    state.form.currentWindow = 0;
    state.form.currentSubWindow = 0;
    state.form.messageRow = 15;
    state.form.level = 0;
}

void CreateSubWindows(std::uint16_t window) {
    WindowRecord* w = Window(window);
    if (!w) return;
    // The new block is obtained before the old one is released, so there must be room for both at
    // once.
    SubWindowBlock* block = Obtain<SubWindowBlock>(window, true);
    Give(w->subWindows);
    w->subWindows = block;
}

void InitSubWindows(std::uint16_t window, std::uint16_t x, std::uint16_t y) {
    WindowRecord* w = Window(window);
    if (!w || !w->subWindows) return;
    SubWindowBlock& b = *w->subWindows;
    b.x = x;
    b.y = y;
    b.rowsPerColumn = 3;
    b.columnWidth = 20;
    b.lastIndex = 10;
    // All 16 entries get defaults, also those past lastIndex.
    for (SubWindow& e : b.entries) {
        e.label = "---";
        e.kind = IntegerField;
        e.realValue = 12.3;
        e.realMin = 0.1;
        e.realMax = 1000.0;
        e.intValue = 0;
        e.intMin = 0;
        e.intMax = 1000;
        e.text.Clear();
        e.pairName.Clear();
        e.pairText.Clear();
        e.helpText.Clear();
        e.yes = false;
        e.showHelp = false;
        e.editable = false;
        e.width = 20;
        e.action = false;
        e.closesSubLevel = false;
    }
}

void SetFormLayout(std::uint16_t left, std::uint16_t top, std::uint16_t rows,
                   std::uint16_t columnWidth, std::uint16_t messageRow) {
    state.form.formLeft = left;
    state.form.formTop = top;
    state.form.rowsPerColumn = rows;
    state.form.columnWidth = columnWidth;
    state.form.messageRow = messageRow;
}

void SetWindowText(Text<81>& target, std::string_view source) { target.Assign(source); }

Position WindowPosition(std::uint16_t index) {
    return Layout(index, state.form.formLeft, state.form.formTop, state.form.rowsPerColumn,
                  state.form.columnWidth);
}

// The origin comes from the current block, but rows and width come from the copy made by
// KeepPanelLayout. Until that has run both are 0, and every entry falls in one column at y +
// index.
Position SubWindowPosition(std::uint16_t index) {
    const SubWindowBlock* b = CurrentBlock();
    return Layout(index, b ? b->x : 0, b ? b->y : 0, state.form.panelRowsPerColumn,
                  state.form.panelColumnWidth);
}

WindowRecord* Window(std::uint16_t index) {
    return index < kWindowCount ? state.records[index] : nullptr;
}

WindowRecord* CurrentWindow() { return Window(state.form.currentWindow); }

SubWindowBlock* CurrentBlock() {
    WindowRecord* w = CurrentWindow();
    return w ? w->subWindows : nullptr;
}

int LastFormWindow() {
    // SetLastWindow stores its value unchecked, so the limit is applied here: 40 gives 25.
    return state.form.lastWindow < kWindowCount ? state.form.lastWindow : kWindowCount - 1;
}

const FormState& Form() { return state.form; }
FormState& FormStateForTesting() { return state.form; }

void SetLastWindow(std::uint16_t window) { state.form.lastWindow = window; }
void SetLevel(std::uint8_t level) { state.form.level = level; }
void SetCurrentWindow(std::uint16_t window) { state.form.currentWindow = window; }
void SetCurrentSubWindow(std::uint16_t subWindow) { state.form.currentSubWindow = subWindow; }
void SetLocateCode(std::uint16_t code) { state.form.locateCode = code; }

void KeepPanelLayout(const SubWindowBlock& block) {
    // These are copies, so a later change to the block has no effect on positions until this is
    // called again.
    state.form.panelRowsPerColumn = block.rowsPerColumn;
    state.form.panelColumnWidth = block.columnWidth;
    state.form.panelLastIndex = block.lastIndex;
}

void KeepMessagePosition(std::int16_t column, std::int16_t row) {
    state.form.messageX = column;
    state.form.messageY = row;
}

}  // namespace form
