/*
 * Draws the form from the window table onto the console. A full redraw erases the marks, writes
 * the window lines, lays the open panel over them and puts the marks back last, since the blanks
 * written for a line would wipe them. Window lines and panel entries share one value drawer, which
 * works back from a last column by the length of the text. The locate code kept in the form state
 * goes with a placement and shows up in the report of a cell beyond the console.
 */
#include "form/form_display.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/console.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "form/cursor_text.h"
#include "form/screen_control.h"

namespace form {

namespace {

// The open panel: level 1 and a current window that owns a panel.
SubWindowBlock* OpenPanel() {
    WindowRecord* w = CurrentWindow();
    // At level 0 there is no open panel even if the current window owns one, so callers must be
    // ready for null.
    if (Form().level != 1 || !w || !w->hasSubWindows) return nullptr;
    return w->subWindows;
}

int LastEntry(const SubWindowBlock& b) {
    // The clamp keeps loops over the entries inside the array when a block claims more than it can
    // hold.
    return b.lastIndex < kSubWindowCount ? b.lastIndex : kSubWindowCount - 1;
}

// The value of a line at (c, r); `sub` selects the sub-window rules.
void DrawValue(const SubWindow& w, Position at, bool sub) {
    // Column of the value's last character: a line at column 10 with width 20 ends its value at
    // column 30.
    const std::uint16_t e = U16(at.column + w.width);
    switch (w.kind) {
    case RealField:
        ShowReal(e, at.row, w.realValue);
        break;
    case IntegerField:
        ShowInteger(e, at.row, w.intValue);
        break;
    case TextField:
        // A form text is right-aligned only if label, text and one blank take less than the width:
        // label 5 and text 10 make 16, which fits a width of 20. With a width of 16 the text
        // starts right after the label instead, so a long one runs on to the right and does not
        // overwrite the label.
        if (sub || static_cast<long>(w.label.Length() + w.text.Length() + 1) < w.width) {
            ShowRightAligned(e, at.row, w.text);
        } else {
            Locate(Form().locateCode, U16(at.column + w.label.Length() + 1), at.row);
            WriteText(w.text);
        }
        break;
    case YesNoField:
        SetLocateCode(sub ? 7 : 13);
        // Both texts are three characters wide, so starting two columns early ends them on column
        // e, and one fully covers the other.
        Locate(Form().locateCode, U16(e - 2), at.row);
        WriteText(w.yes ? "Yes" : " No");
        break;
    case PairField:
        Locate(Form().locateCode, U16(at.column + w.label.Length() + 1), at.row);
        WriteText(w.pairName);
        WriteText(" ");
        WriteText(w.pairText);
        break;
    default:
        break;
    }
}

void EraseSubWindowMark() {
    Position p = SubWindowPosition(Form().currentSubWindow);
    Locate(Form().locateCode, p.column, p.row);
    WriteText(" ");
}

// Decimals of the fixed form, or -1 for the exponent form.
int RealDecimals(double v) {
    // The tests run from large to small, so a limit serves as the lower bound of its band: 12.5
    // gets 1 decimal, 0.5 gets 3, and 0.005 falls through to the exponent form.
    const double a = std::fabs(v);
    if (a > 100000) return -1;
    if (a >= 99.999) return 0;
    if (a >= 9.99) return 1;
    if (a >= 0.999) return 2;
    if (a >= 0.0999) return 3;
    if (a >= 0.00999) return 4;
    return -1;   // also for a value that is not a number
}

}  // namespace

// The block is passed in and the level is not looked at, so a panel can still be blanked after the
// level has gone back to 0.
void BlankPanel(const SubWindowBlock& block) {
    for (int k = 0; k <= LastEntry(block); ++k) {
        Position p = SubWindowPosition(U16(k));
        Locate(Form().locateCode, p.column, p.row);
        WriteBlanks(block.columnWidth + 2);
    }
}

void DrawForm(bool marksOnly) {
    EraseMarks();
    if (!marksOnly) {
        form::HideCursor();
        const int blanks = Form().columnWidth >= 2 ? Form().columnWidth - 1 : 0;
        for (int i = 0; i <= LastFormWindow(); ++i) {
            const WindowRecord* w = Window(U16(i));
            if (!w) continue;
            const Position p = WindowPosition(U16(i));
            SetLocateCode(10);
            Locate(10, p.column, p.row);
            // Done before the label is written and while no other window line of this pass stands
            // on the row, as it wipes everything to the right.
            if (i == 0) form::ClearToEndOfLine();
            WriteBlanks(blanks);
            SetLocateCode(11);
            Locate(11, U16(p.column + 1), p.row);
            WriteText(w->label);
            SetLocateCode(12);
            Locate(12, U16(p.column + w->width), p.row);
            DrawValue(*w, p, false);
        }
        DrawSubWindows();
    }
    DrawMarks();
}

// Works on the current selection, so it has to run before the window, sub-window or level changes;
// otherwise the old mark stays on the screen.
void EraseMarks() {
    const Position p = WindowPosition(Form().currentWindow);
    Locate(Form().locateCode, p.column, p.row);
    WriteText(" ");
    if (Form().level == 1) EraseSubWindowMark();
}

void DrawMarks() {
    const auto colour = static_cast<std::uint8_t>(Form().markColour);
    const Position p = WindowPosition(Form().currentWindow);
    // WriteStringAt colours the one cell and leaves the console cursor where it was.
    form::WriteStringAt(static_cast<std::uint8_t>(p.column), static_cast<std::uint8_t>(p.row), "*", colour);
    if (Form().level == 1) {
        const Position s = SubWindowPosition(Form().currentSubWindow);
        form::WriteStringAt(static_cast<std::uint8_t>(s.column), static_cast<std::uint8_t>(s.row), "#", colour);
    }
}

void DrawSubWindows() {
    const SubWindowBlock* b = OpenPanel();
    if (!b) return;
    KeepPanelLayout(*b);
    SetLocateCode(4);
    EraseSubWindowMark();
    const int columnBlanks = b->columnWidth >= 2 ? b->columnWidth - 1 : 0;
    for (int k = 0; k <= LastEntry(*b); ++k) {
        const SubWindow& e = b->entries[k];
        const Position p = SubWindowPosition(U16(k));
        SetLocateCode(4);
        Locate(4, p.column, p.row);
        // Every cell up to the value's last column, so that the panel shows
        // the value alone: nothing of a longer value before it, nothing of
        // the form line under the panel.
        WriteBlanks(std::max(columnBlanks, e.width + 1));
        SetLocateCode(5);
        Locate(5, U16(p.column + 1), p.row);
        WriteText(e.label);
        SetLocateCode(6);
        Locate(6, U16(p.column + e.width), p.row);
        DrawValue(e, p, true);
    }
}

void ClearSubWindows() {
    // Call this while the level is still 1; at level 0 OpenPanel gives null and nothing is
    // blanked.
    const SubWindowBlock* b = OpenPanel();
    if (!b) return;
    SetLocateCode(4);
    EraseSubWindowMark();
    BlankPanel(*b);
}

void ShowReal(std::uint16_t lastColumn, std::uint16_t row, double value) {
    // Zero is tested apart because RealDecimals returns -1 for it, which would pick the exponent
    // form.
    if (value != 0 && RealDecimals(value) < 0) {
        // The exponent form fills 8 columns, so it starts 7 before the last one.
        Locate(Form().locateCode, U16(lastColumn - 7), row);
        platform::console::WriteReal(value, 2, 8);
        return;
    }
    const std::string text = RealText(value);
    SetLocateCode(2);
    // A text of 4 characters with last column 30 starts at 27 and fills 27 to 30.
    Locate(2, U16(lastColumn - static_cast<long>(text.size()) + 1), row);
    WriteText(text);
}

std::string RealText(double value) {
    if (value == 0) return "0";
    const int decimals = RealDecimals(value);
    if (decimals < 0) return platform::numbers::FormatExponent(value, 2, 8);
    const std::string digits = platform::numbers::ShortestFixed(std::fabs(value), decimals);
    return value < 0 ? "-" + digits : digits;
}

void ShowInteger(std::uint16_t lastColumn, std::uint16_t row, std::int16_t value) {
    const std::string text = std::to_string(value);
    SetLocateCode(3);
    Locate(3, U16(lastColumn - static_cast<long>(text.size()) + 1), row);
    WriteText(text);
}

void ShowRightAligned(std::uint16_t lastColumn, std::uint16_t row, std::string_view text) {
    text = platform::UpToZero(text);
    // An empty text leaves both the screen and the locate code as they were.
    if (text.empty()) return;
    SetLocateCode(1);
    Locate(1, U16(lastColumn - static_cast<long>(text.size()) + 1), row);
    WriteText(text);
}

}  // namespace form
