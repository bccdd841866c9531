// The window table: the 26 window records of the one form, their sub-window
// blocks, the form's layout and the form's state (selection, level, message
// row, locate code, the open panel's layout).
//
// InitWindows runs before anything else of the form system; it allocates the
// records, which then live until the program ends.  The records are the
// application's to fill (through Window); the form's state is read through
// Form() and changed only through the setters below.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace form {

using platform::Text;

enum WindowKind : std::uint8_t {
    RealField = 0, IntegerField = 1, TextField = 2, YesNoField = 3, PairField = 4,
};

constexpr int kWindowCount = 26;
constexpr int kSubWindowCount = 16;

// A line of a panel: a window record without sub-windows.
struct SubWindow {
    Text<21> label;
    std::uint8_t kind = IntegerField;
    double realValue = 0;
    double realMin = 0;
    double realMax = 0;
    std::int16_t intValue = 0;
    std::int16_t intMin = 0;
    std::int16_t intMax = 0;
    Text<81> text;
    Text<81> pairName;
    Text<81> pairText;
    bool yes = false;
    Text<81> helpText;
    bool showHelp = false;
    bool editable = false;
    std::uint16_t width = 0;
    bool action = false;
    bool closesSubLevel = false;
};

struct SubWindowBlock {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t rowsPerColumn = 0;
    std::uint16_t columnWidth = 0;
    std::uint16_t lastIndex = 0;
    SubWindow entries[kSubWindowCount];
};

struct WindowRecord : SubWindow {
    bool hasSubWindows = false;
    SubWindowBlock* subWindows = nullptr;
};

struct Position {
    std::uint16_t column;
    std::uint16_t row;
};

// The form's state, one for the program.
struct FormState {
    std::uint16_t lastWindow = 25;
    std::uint16_t formLeft = 25;
    std::uint16_t formTop = 1;
    std::uint16_t rowsPerColumn = 10;
    std::uint16_t columnWidth = 20;
    std::uint16_t messageRow = 15;
    std::uint16_t markColour = 10;
    std::uint8_t level = 0;
    std::uint16_t currentWindow = 0;
    std::uint16_t currentSubWindow = 0;
    std::int16_t messageX = 0;
    std::int16_t messageY = 0;
    std::uint16_t locateCode = 0;
    std::uint16_t panelRowsPerColumn = 0;
    std::uint16_t panelColumnWidth = 0;
    std::uint16_t panelLastIndex = 0;
};

// Allocates the 26 records with their defaults and resets the form's state;
// a second call releases what the first one allocated.
void InitWindows();
// Gives the window a new sub-window block (the old one is released); the
// caller sets hasSubWindows.
void CreateSubWindows(std::uint16_t window);
// Fills the window's block with the defaults and puts it at (x, y).
void InitSubWindows(std::uint16_t window, std::uint16_t x, std::uint16_t y);
void SetFormLayout(std::uint16_t left, std::uint16_t top, std::uint16_t rows,
                   std::uint16_t columnWidth, std::uint16_t messageRow);
// Copies source into target, cut at 81 bytes.
void SetWindowText(Text<81>& target, std::string_view source);
// Where a window and a sub-window of the current window's block stand: three
// columns at most, the third growing downwards.
Position WindowPosition(std::uint16_t index);
Position SubWindowPosition(std::uint16_t index);

// The record in a slot; none past the table or before InitWindows.
WindowRecord* Window(std::uint16_t index);
WindowRecord* CurrentWindow();
// The current window's sub-window block, if it has one.
SubWindowBlock* CurrentBlock();
// The index of the last window in use, kept inside the table.
int LastFormWindow();

// The form's state and the only ways to change it.
const FormState& Form();
void SetLastWindow(std::uint16_t window);
void SetLevel(std::uint8_t level);
void SetCurrentWindow(std::uint16_t window);
void SetCurrentSubWindow(std::uint16_t subWindow);
// The number each drawing step passes to Locate (shown by its diagnostic).
void SetLocateCode(std::uint16_t code);
// The layout of the open panel, kept from its block each time it is drawn.
void KeepPanelLayout(const SubWindowBlock& block);
// Where ShowMessage writes (set through SetMessagePosition).
void KeepMessagePosition(std::int16_t column, std::int16_t row);

// A column, row or index worked out in wider arithmetic, as the 16 bits the
// form keeps.
inline std::uint16_t U16(long v) { return static_cast<std::uint16_t>(v); }

}  // namespace form
