#include "form/window_table.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/numbers.h"
#include "platform/observer.h"
#include "platform/dos_process.h"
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

// Sizes of the entry lines and edit buffers.
constexpr std::size_t kRealLineSize = 56;
constexpr std::size_t kIntegerLineSize = 81;
constexpr std::size_t kWindowEditSize = 89;
constexpr std::size_t kSubWindowEditSize = 31;
constexpr std::size_t kStatusLineSize = 81;

void WriteBlanks(int count) {
    for (int i = 0; i < count; ++i) platform::console::WriteByte(' ');
}

std::uint16_t U16(long v) { return static_cast<std::uint16_t>(v); }

WindowRecord* CurrentWindow() { return Window(state.form.currentWindow); }

SubWindowBlock* CurrentBlock() {
    WindowRecord* w = CurrentWindow();
    return w ? w->subWindows : nullptr;
}

SubWindow* CurrentSubWindow() {
    SubWindowBlock* b = CurrentBlock();
    if (!b || state.form.currentSubWindow >= kSubWindowCount) return nullptr;
    return &b->entries[state.form.currentSubWindow];
}

// The open panel: level 1 and a current window that owns a panel.
SubWindowBlock* OpenPanel() {
    WindowRecord* w = CurrentWindow();
    if (state.form.level != 1 || !w || !w->hasSubWindows) return nullptr;
    return w->subWindows;
}

int LastEntry(const SubWindowBlock& b) {
    return b.lastIndex < kSubWindowCount ? b.lastIndex : kSubWindowCount - 1;
}

int LastFormWindow() {
    return state.form.lastWindow < kWindowCount ? state.form.lastWindow : kWindowCount - 1;
}

Position Layout(std::uint16_t index, std::uint16_t left, std::uint16_t top,
                std::uint16_t rows, std::uint16_t width) {
    const long i = index, r = rows;
    if (i < r) return {left, U16(top + i)};
    if (i < 2 * r) return {U16(left + width), U16(top + i - r)};
    return {U16(left + 2L * width), U16(top + i - 2 * r)};
}

[[noreturn]] void OutOfMemory() {
    WriteText(platform::Sj("メモリを確保出来ない"));
    form::NewLine();
    platform::process::MarkErrorEnd();
    platform::process::End();
}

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

template <class T>
void Give(T*& p) {
    if (!p) return;
    p->~T();
    platform::process::Release(p);
    p = nullptr;
}

// A column or row beyond the console is reported at the cursor and replaced
// by 0.  With a number the report is that number, the text, the number again
// and the value; without one, the text alone.
std::uint16_t Checked(std::uint16_t value, bool over, std::string_view report,
                      std::optional<std::uint16_t> number) {
    if (!over) return value;
    namespace nb = platform::numbers;
    if (number) WriteText(nb::FormatInt(static_cast<std::int16_t>(*number), 3));
    WriteText(report);
    if (number) {
        WriteText(nb::FormatCard(*number, 5));
        WriteText("-");
        WriteText(nb::FormatCard(value, 5));
        WriteText(" ");
    }
    return 0;
}

// --- drawing ---

// The value of a line at (c, r); `sub` selects the sub-window rules.
void DrawValue(const SubWindow& w, Position at, bool sub) {
    const std::uint16_t e = U16(at.column + w.width);
    switch (w.kind) {
    case RealField:
        ShowReal(e, at.row, w.realValue);
        break;
    case IntegerField:
        ShowInteger(e, at.row, w.intValue);
        break;
    case TextField:
        if (sub || static_cast<long>(w.label.Length() + w.text.Length() + 1) < w.width) {
            ShowRightAligned(e, at.row, w.text);
        } else {
            Locate(state.form.locateCode, U16(at.column + w.label.Length() + 1), at.row);
            WriteText(w.text);
        }
        break;
    case YesNoField:
        state.form.locateCode = sub ? 7 : 13;
        Locate(state.form.locateCode, U16(e - 2), at.row);
        WriteText(w.yes ? "Yes" : " No");
        break;
    case PairField:
        Locate(state.form.locateCode, U16(at.column + w.label.Length() + 1), at.row);
        WriteText(w.pairName);
        WriteText(" ");
        WriteText(w.pairText);
        break;
    default:
        break;
    }
}

void EraseSubWindowMark() {
    Position p = SubWindowPosition(state.form.currentSubWindow);
    Locate(state.form.locateCode, p.column, p.row);
    WriteText(" ");
}

void BlankPanel(const SubWindowBlock& b) {
    for (int k = 0; k <= LastEntry(b); ++k) {
        Position p = SubWindowPosition(U16(k));
        Locate(state.form.locateCode, p.column, p.row);
        WriteBlanks(b.columnWidth + 2);
    }
}

// Fixed form of a >= 0 with the given decimals, half a unit of the last
// decimal rounding up.  Works on the shortest decimal form of the value, so
// a typed 2.675 shows as 2.68.
std::string FixedText(double a, int decimals) {
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed);
    std::string s(buf, res.ec == std::errc{} ? res.ptr : buf);
    if (s.empty()) s = "0";
    const std::size_t dot = s.find('.');
    std::string ip = dot == std::string::npos ? s : s.substr(0, dot);
    std::string fp = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    const bool up = fp.size() > static_cast<std::size_t>(decimals) && fp[decimals] >= '5';
    fp.resize(static_cast<std::size_t>(decimals), '0');
    std::string digits = ip + fp;
    if (up) {
        long i = static_cast<long>(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
        }
        if (i < 0) digits.insert(digits.begin(), '1');
    }
    const std::size_t intDigits = digits.size() - static_cast<std::size_t>(decimals);
    std::string out = digits.substr(0, intDigits);
    if (out.empty()) out = "0";
    if (decimals > 0) out += "." + digits.substr(intDigits);
    return out;
}

// Decimals of the fixed form, or -1 for the exponent form.
int RealDecimals(double v) {
    const double a = std::fabs(v);
    if (a > 100000) return -1;
    if (a >= 99.999) return 0;
    if (a >= 9.99) return 1;
    if (a >= 0.999) return 2;
    if (a >= 0.0999) return 3;
    if (a >= 0.00999) return 4;
    return -1;   // also for a value that is not a number
}

// --- keyboard ---

// Polls once; false when no key was waiting.
bool PollFormKey(std::uint8_t& key, FormEvent& event) {
    namespace kb = platform::keyboard;
    key = 0;
    event = None;
    if (!kb::KeyAvailable()) return false;
    key = kb::ReadKey();
    switch (key) {
    case 0x00:
        if (kb::KeyAvailable()) {
            switch (kb::ReadKey()) {
            case kb::kScanUp: event = Up; break;
            case kb::kScanDown: event = Down; break;
            case kb::kScanLeft: event = Left; break;
            case kb::kScanRight: event = Right; break;
            default: event = None; break;
            }
        }
        break;
    case 0x0A: case 0x0D: case 0x1A: case 0x1E:
        event = Enter;
        if (kb::KeyAvailable()) key = kb::ReadKey();
        break;
    case 0x05: event = Up; break;
    case 0x18: event = Down; break;
    case 0x13: event = Left; break;
    case 0x04: event = Right; break;
    default: event = Char; break;
    }
    return true;
}

// --- line editor ---

enum class EditKey : std::uint8_t { Insert, Backspace, Delete, Left, Right, Enter, Escape, Nothing };

struct EditorLine {
    std::string_view prompt;
    std::uint16_t row;
    std::uint16_t column;
    char* text;
    std::size_t size;
    std::size_t cursor;
    std::size_t Length() const { return platform::TextLength(text, size); }
};

EditKey ReadEditKey(std::uint8_t& byte) {
    namespace kb = platform::keyboard;
    byte = kb::ReadKey();
    if (byte == 0) {
        EditKey k = EditKey::Nothing;
        bool flush = true;
        switch (kb::ReadKey()) {
        case kb::kScanDelete: k = EditKey::Delete; break;
        case kb::kScanLeft: k = EditKey::Left; break;
        case kb::kScanRight: k = EditKey::Right; break;
        case kb::kScanUp: case kb::kScanDown: break;
        default: flush = false; break;
        }
        if (flush) FlushKeys();
        return k;
    }
    if (byte >= 0x20) return EditKey::Insert;
    switch (byte) {
    case 0x08: return EditKey::Backspace;
    case 0x04: return EditKey::Right;
    case 0x0D: return EditKey::Enter;
    case 0x1B: return EditKey::Escape;
    default: return EditKey::Nothing;
    }
}

void ShowEditLine(const EditorLine& e, bool final) {
    Locate(state.form.locateCode, 0, e.row);
    WriteBlanks(32);
    WriteBlanks(32);
    if (final) return;
    Locate(state.form.locateCode, 0, e.row);
    WriteText(e.prompt);
    Locate(state.form.locateCode, e.column, e.row);
    const std::size_t len = e.Length();
    WriteText(std::string_view(e.text, len));
    const std::uint16_t at = U16(e.column + e.cursor);
    char under = e.cursor < len ? e.text[e.cursor] : ' ';
    if (under == ' ') under = '_';
    form::WriteStringAt(static_cast<std::uint8_t>(at), static_cast<std::uint8_t>(e.row),
                            std::string_view(&under, 1), static_cast<std::uint8_t>(state.form.markColour));
    Locate(state.form.locateCode, at, e.row);
}

void InsertByte(EditorLine& e, char b) {
    const std::size_t len = e.Length();
    const std::size_t newLen = len + 1 < e.size ? len + 1 : e.size;
    // Bytes from the cursor on move one place right; the last one may fall off.
    if (e.cursor < e.size) {
        const std::size_t moved = newLen > e.cursor + 1 ? newLen - e.cursor - 1 : 0;
        std::memmove(e.text + e.cursor + 1, e.text + e.cursor, moved);
        e.text[e.cursor] = b;
    }
    if (newLen < e.size) e.text[newLen] = 0;
    e.cursor = e.cursor + 1 < newLen ? e.cursor + 1 : newLen;
}

void RemoveByte(EditorLine& e, std::size_t at) {
    const std::size_t len = e.Length();
    if (at >= len) return;
    std::memmove(e.text + at, e.text + at + 1, len - at - 1);
    e.text[len - 1] = 0;
}

// --- value entry ---

void EditNumber(SubWindow& w) {
    if (w.kind == RealField) {
        double v = 0;
        if (!ReadRealEntry(w, v)) return;
        if (v < w.realMin || v > w.realMax) form::Beep();
        else w.realValue = v;
    } else {
        std::int16_t n = 0;
        if (!ReadIntegerEntry(w, n)) return;
        if (n < w.intMin || n > w.intMax) form::Beep();
        else w.intValue = n;
    }
}

template <std::size_t N>
void EditText(SubWindow& w) {
    char buffer[N] = {};
    const std::string_view old = w.text.View();
    std::memcpy(buffer, old.data(), old.size() < N ? old.size() : N);
    bool escaped = false;
    EditLine(2, w.label, escaped, state.form.messageRow, U16(w.label.Length() + 1), buffer, N);
    if (!escaped) w.text.Assign(std::string_view(buffer, platform::TextLength(buffer, N)));
}

void EditPair(SubWindow& w) {
    Text<kWindowEditSize> buffer;
    buffer.Assign(w.pairName.View());
    buffer.Append(' ');
    buffer.Append(w.pairText.Empty() ? std::string_view("0") : w.pairText.View());
    bool escaped = false;
    EditLine(4, w.label, escaped, state.form.messageRow, U16(w.label.Length() + 1), buffer.bytes,
             kWindowEditSize);
    // Escape ends the edit like Enter: the line is kept either way.
    Text<81> name, textPart;
    double value = 0;
    SplitPair(buffer.View(), name, textPart, value);
    w.text.Assign(buffer.View());
    w.pairName = name;
    w.pairText = textPart;
}

}  // namespace

// ---------------------------------------------------------------------------
// Window records and table

const FormState& Form() { return state.form; }
FormState& FormStateForTesting() { return state.form; }
void SetLastWindow(std::uint16_t window) { state.form.lastWindow = window; }

WindowRecord* Window(std::uint16_t index) {
    return index < kWindowCount ? state.records[index] : nullptr;
}

void InitWindows() {
    for (WindowRecord*& w : state.records) {
        if (!w) continue;
        Give(w->subWindows);
        Give(w);
    }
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

Position SubWindowPosition(std::uint16_t index) {
    const SubWindowBlock* b = CurrentBlock();
    return Layout(index, b ? b->x : 0, b ? b->y : 0, state.form.panelRowsPerColumn,
                  state.form.panelColumnWidth);
}

// ---------------------------------------------------------------------------
// Field display

void DrawForm(bool marksOnly) {
    EraseMarks();
    if (!marksOnly) {
        form::HideCursor();
        const int blanks = state.form.columnWidth >= 2 ? state.form.columnWidth - 1 : 0;
        for (int i = 0; i <= LastFormWindow(); ++i) {
            const WindowRecord* w = state.records[i];
            if (!w) continue;
            const Position p = WindowPosition(U16(i));
            state.form.locateCode = 10;
            Locate(10, p.column, p.row);
            if (i == 0) form::ClearToEndOfLine();
            WriteBlanks(blanks);
            state.form.locateCode = 11;
            Locate(11, U16(p.column + 1), p.row);
            WriteText(w->label);
            state.form.locateCode = 12;
            Locate(12, U16(p.column + w->width), p.row);
            DrawValue(*w, p, false);
        }
        DrawSubWindows();
    }
    DrawMarks();
}

void EraseMarks() {
    const Position p = WindowPosition(state.form.currentWindow);
    Locate(state.form.locateCode, p.column, p.row);
    WriteText(" ");
    if (state.form.level == 1) EraseSubWindowMark();
}

void DrawMarks() {
    const auto colour = static_cast<std::uint8_t>(state.form.markColour);
    const Position p = WindowPosition(state.form.currentWindow);
    form::WriteStringAt(static_cast<std::uint8_t>(p.column), static_cast<std::uint8_t>(p.row), "*", colour);
    if (state.form.level == 1) {
        const Position s = SubWindowPosition(state.form.currentSubWindow);
        form::WriteStringAt(static_cast<std::uint8_t>(s.column), static_cast<std::uint8_t>(s.row), "#", colour);
    }
}

void DrawSubWindows() {
    const SubWindowBlock* b = OpenPanel();
    if (!b) return;
    state.form.panelRowsPerColumn = b->rowsPerColumn;
    state.form.panelColumnWidth = b->columnWidth;
    state.form.panelLastIndex = b->lastIndex;
    state.form.locateCode = 4;
    EraseSubWindowMark();
    const int blanks = b->columnWidth >= 2 ? b->columnWidth - 1 : 0;
    for (int k = 0; k <= LastEntry(*b); ++k) {
        const SubWindow& e = b->entries[k];
        const Position p = SubWindowPosition(U16(k));
        state.form.locateCode = 4;
        Locate(4, p.column, p.row);
        WriteBlanks(blanks);
        state.form.locateCode = 5;
        Locate(5, U16(p.column + 1), p.row);
        WriteText(e.label);
        state.form.locateCode = 6;
        Locate(6, U16(p.column + e.width), p.row);
        DrawValue(e, p, true);
    }
}

void ClearSubWindows() {
    const SubWindowBlock* b = OpenPanel();
    if (!b) return;
    state.form.locateCode = 4;
    EraseSubWindowMark();
    BlankPanel(*b);
}

void ShowReal(std::uint16_t lastColumn, std::uint16_t row, double value) {
    if (value != 0 && RealDecimals(value) < 0) {
        Locate(state.form.locateCode, U16(lastColumn - 7), row);
        platform::console::WriteReal(value, 2, 8);
        return;
    }
    const std::string text = RealText(value);
    state.form.locateCode = 2;
    Locate(2, U16(lastColumn - static_cast<long>(text.size()) + 1), row);
    WriteText(text);
}

std::string RealText(double value) {
    if (value == 0) return "0";
    const int decimals = RealDecimals(value);
    if (decimals < 0) return platform::numbers::FormatExponent(value, 2, 8);
    const std::string digits = FixedText(std::fabs(value), decimals);
    return value < 0 ? "-" + digits : digits;
}

void ShowInteger(std::uint16_t lastColumn, std::uint16_t row, std::int16_t value) {
    const std::string text = std::to_string(value);
    state.form.locateCode = 3;
    Locate(3, U16(lastColumn - static_cast<long>(text.size()) + 1), row);
    WriteText(text);
}

void ShowRightAligned(std::uint16_t lastColumn, std::uint16_t row, std::string_view text) {
    text = platform::UpToZero(text);
    if (text.empty()) return;
    state.form.locateCode = 1;
    Locate(1, U16(lastColumn - static_cast<long>(text.size()) + 1), row);
    WriteText(text);
}

// ---------------------------------------------------------------------------
// Navigation

void ReadFormKey(std::uint8_t& key, FormEvent& event) { PollFormKey(key, event); }

void SelectWindow(std::uint16_t index) {
    EraseMarks();
    state.form.currentWindow = index;
    state.form.currentSubWindow = 0;
}

void MoveSelection(int direction) {
    EraseMarks();
    long c, r, n;
    if (state.form.level == 1) {
        c = state.form.currentSubWindow;
        r = state.form.panelRowsPerColumn;
        n = state.form.panelLastIndex < kSubWindowCount ? state.form.panelLastIndex : kSubWindowCount - 1;
    } else {
        c = state.form.currentWindow;
        r = state.form.rowsPerColumn;
        n = LastFormWindow();
    }
    switch (direction) {
    case 0: if (c > 0) --c; break;
    case 1: if (c < n) ++c; break;
    case 2: if (c >= r) c -= r; break;
    case 3: if (c + r <= n && c < 2 * r) c += r; break;
    default: break;
    }
    if (state.form.level == 1) state.form.currentSubWindow = U16(c);
    else state.form.currentWindow = U16(c);
    DrawForm(true);
    DrawMarks();
}

void RunForm(FormSelection& selection) {
    for (;;) {
        std::uint8_t key = 0;
        FormEvent event = None;
        const bool gotKey = PollFormKey(key, event);
        state.form.locateCode = 24;
        Locate(24, 0, state.form.messageRow);
        form::ClearToEndOfLine();
        DrawMarks();
        WindowRecord* w = CurrentWindow();
        switch (event) {
        case Char:
        case None: {
            const std::uint8_t upper = (key >= 'a' && key <= 'z') ? static_cast<std::uint8_t>(key - 32) : key;
            if ((upper == 'R' || upper == 'E') && w && w->editable) {
                EditWindow(state.form.currentWindow);
                DrawForm(false);
            }
            break;
        }
        case Up: MoveSelection(0); break;
        case Down: MoveSelection(1); break;
        case Left: MoveSelection(2); break;
        case Right: MoveSelection(3); break;
        case Enter:
            if (state.form.level == 0) {
                state.form.currentSubWindow = 0;
                if (!w) break;
                if (w->hasSubWindows) {
                    state.form.level = 1;
                    DrawForm(false);
                } else if (w->action) {
                    selection = FormSelection{state.form.currentWindow, 0};
                    return;
                } else if (w->editable) {
                    EditWindow(state.form.currentWindow);
                    DrawForm(false);
                }
            } else {
                SubWindowBlock* b = CurrentBlock();
                SubWindow* e = CurrentSubWindow();
                if (!b || !e) break;
                if (!e->action) {
                    if (e->editable) {
                        EditSubWindow(*e);
                        DrawForm(false);
                    }
                } else if (!e->closesSubLevel) {
                    ClearSubWindows();
                    state.form.level = 0;
                    selection = FormSelection{state.form.currentWindow, state.form.currentSubWindow};
                    return;
                } else {
                    state.form.level = 0;
                    state.form.currentSubWindow = 0;
                    BlankPanel(*b);
                    DrawForm(false);
                }
            }
            break;
        }
        DrawMarks();
        if (!gotKey) {
            platform::observer::FormWaiting();
            platform::keyboard::Idle();
        }
    }
}

// ---------------------------------------------------------------------------
// Messages and status line

void SetMessagePosition(std::int16_t column, std::int16_t row) {
    state.form.messageX = column;
    state.form.messageY = row;
}

void ShowMessage(std::string_view text) {
    const auto x = static_cast<std::uint16_t>(state.form.messageX);
    const auto y = static_cast<std::uint16_t>(state.form.messageY);
    Locate(state.form.locateCode, x, y);
    WriteText(text);
    platform::observer::Notice(platform::UpToZero(text));
    form::Beep();
    form::WaitKey();
    Locate(state.form.locateCode, x, y);
    form::ClearToEndOfLine();
}

std::string StatusStamp(const platform::clock::DateTime& t) {
    auto two = [](int n) {
        n = ((n % 100) + 100) % 100;
        return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    };
    return two(t.year) + "-" + two(t.month) + "-" + two(t.day) + " " + two(t.hour) + ":" + two(t.minute);
}

void ShowStatusLine(std::string_view title, std::string_view tail, char* head, std::size_t headSize) {
    const std::string stamp = StatusStamp(platform::clock::Now());
    std::string full = std::string(platform::UpToZero(title)) + "'" + stamp;
    if (full.size() > headSize) full.resize(headSize);
    if (head && headSize > 0) {
        std::memcpy(head, full.data(), full.size());
        if (full.size() < headSize) head[full.size()] = 0;
    }
    Text<kStatusLineSize> line;
    line.Assign(full);
    line.Append("  ");
    line.Append(platform::UpToZero(tail));
    state.form.locateCode = 27;
    Locate(27, 0, 0);
    WriteText(line);
}

// ---------------------------------------------------------------------------
// Cursor placement and text output

void Locate(std::uint16_t number, std::uint16_t column, std::uint16_t row) {
    PlaceCursor(column, row, number);
}

void PlaceCursor(std::uint16_t column, std::uint16_t row, std::optional<std::uint16_t> number) {
    column = Checked(column, column >= platform::console::BiosColumns(), "!!Locate x Over", number);
    row = Checked(row, row > platform::console::BiosLastRow(), "!!Locate y Over", number);
    form::GotoXY(column, row);
}

void WriteText(std::string_view text) {
    for (char c : platform::UpToZero(text)) platform::console::WriteByte(static_cast<std::uint8_t>(c));
}

// ---------------------------------------------------------------------------
// Line editor

void FlushKeys() {
    while (platform::keyboard::KeyAvailable()) platform::keyboard::ReadKey();
}

void EditLine(int mode, std::string_view prompt, bool& escaped, std::uint16_t row,
              std::uint16_t column, char* text, std::size_t size) {
    escaped = false;
    Locate(state.form.locateCode, column, row);
    if (!text || size == 0) return;
    EditorLine e{platform::UpToZero(prompt), row, column, text, size, 0};
    if (mode == 4) {
        const std::size_t len = e.Length();
        while (e.cursor < len && text[e.cursor] != ' ') ++e.cursor;
        while (e.cursor < len && text[e.cursor] == ' ') ++e.cursor;
    }
    for (;;) {
        ShowEditLine(e, false);
        std::uint8_t byte = 0;
        switch (ReadEditKey(byte)) {
        case EditKey::Insert:
            InsertByte(e, static_cast<char>(byte));
            break;
        case EditKey::Backspace:
            if (e.cursor > 0) {
                RemoveByte(e, e.cursor - 1);
                --e.cursor;
            }
            break;
        case EditKey::Delete:
            RemoveByte(e, e.cursor);
            break;
        case EditKey::Left:
            if (e.cursor > 0) --e.cursor;
            break;
        case EditKey::Right:
            if (e.cursor < e.Length()) ++e.cursor;
            break;
        case EditKey::Escape:
            escaped = true;
            ShowEditLine(e, true);
            return;
        case EditKey::Enter:
            ShowEditLine(e, true);
            return;
        case EditKey::Nothing:
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Value entry and field editing

void EditWindow(std::uint16_t index) {
    WindowRecord* w = Window(index);
    if (w) {
        switch (w->kind) {
        case RealField:
        case IntegerField: EditNumber(*w); break;
        case TextField: EditText<kWindowEditSize>(*w); break;
        case YesNoField: w->yes = !w->yes; break;
        case PairField: EditPair(*w); break;
        default: break;
        }
    }
    state.form.locateCode = 23;
}

void EditSubWindow(SubWindow& e) {
    switch (e.kind) {
    case RealField:
    case IntegerField: EditNumber(e); break;
    case TextField: EditText<kSubWindowEditSize>(e); break;
    case YesNoField: e.yes = !e.yes; break;
    default: break;
    }
    DrawMarks();
}

void PromptLine(const SubWindow& w, char* line, std::size_t size) {
    if (!line || size == 0) return;
    std::memset(line, 0, size);
    const std::uint16_t messageRow = state.form.messageRow;
    std::uint16_t promptRow = messageRow;
    state.form.locateCode = 15;
    Locate(15, 0, messageRow);
    form::ClearToEndOfLine();
    if (!w.showHelp) {
        state.form.locateCode = 17;
        Locate(17, 0, messageRow);
        WriteBlanks(40);
    } else {
        state.form.locateCode = 16;
        Locate(16, 0, messageRow);
        WriteText(w.helpText);
        form::NewLine();
        WriteBlanks(40);
        promptRow = U16(messageRow + 1);
    }
    state.form.locateCode = 18;
    Locate(18, 0, promptRow);
    WriteText(w.label);
    WriteText(" ");
    Locate(18, U16(w.label.Length() + 1), promptRow);
    platform::keyboard::ReadLine(line, size);
    form::NewLine();
    state.form.locateCode = 22;
    Locate(22, 0, messageRow);
    form::ClearToEndOfLine();
    state.form.locateCode = 14;
    Locate(14, 0, promptRow);
    form::ClearToEndOfLine();
}

bool ReadRealEntry(const SubWindow& w, double& value) {
    char line[kRealLineSize];
    PromptLine(w, line, sizeof line);
    const std::string_view text(line, platform::TextLength(line, sizeof line));
    if (text.empty()) return false;
    if (platform::numbers::TextToReal(text, value)) return true;
    value = 0;
    return false;
}

bool ReadIntegerEntry(const SubWindow& w, std::int16_t& value) {
    char line[kIntegerLineSize];
    PromptLine(w, line, sizeof line);
    const std::string_view text(line, platform::TextLength(line, sizeof line));
    if (text.empty()) return false;
    double real = 0;
    if (!platform::numbers::TextToReal(text, real)) real = 0;
    if (real > 32767) {
        value = 32767;
        return true;
    }
    if (real < -32768) {
        value = -32768;
        return true;
    }
    std::uint16_t n = 0;
    if (platform::numbers::TextToCardinal(text, n)) {
        value = static_cast<std::int16_t>(n);
        return true;
    }
    value = 0;
    return false;
}

bool SplitPair(std::string_view line, Text<81>& name, Text<81>& textPart, double& value) {
    line = platform::UpToZero(line);
    if (line.empty()) return false;
    const std::size_t sep = line.find_first_of(" ,:;");
    if (sep == std::string_view::npos) {
        // No separator: the whole line is the name, the text part is empty.
        name.Assign(line);
        textPart.Clear();
        return false;
    }
    name.Assign(line.substr(0, sep));
    std::size_t from = sep;
    while (from < line.size() && line[from] == ' ') ++from;
    textPart.Assign(line.substr(from));
    if (platform::numbers::TextToReal(textPart.View(), value)) return true;
    value = 0;
    return false;
}

}  // namespace form
