// The form system: one form of 26 windows (fields and commands) with
// sub-window panels, drawn on the console and worked from the keyboard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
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

struct FormSelection {
    std::uint16_t window = 0;
    std::uint16_t subWindow = 0;
};

enum FormEvent : std::uint8_t { Char = 0, None = 1, Up = 2, Down = 3, Left = 4, Right = 5, Enter = 6 };

struct Position {
    std::uint16_t column;
    std::uint16_t row;
};

// The form's state, one for the program: read through Form().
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

// The form's state; the application changes only the number of windows in use.
const FormState& Form();
void SetLastWindow(std::uint16_t window);
// The record in a slot; none past the table or before InitWindows.
WindowRecord* Window(std::uint16_t index);

// Window records and table.
// Allocates the 26 records with their defaults and resets the module state;
// a second call releases what the first one allocated.
void InitWindows();
void CreateSubWindows(std::uint16_t window);
void InitSubWindows(std::uint16_t window, std::uint16_t x, std::uint16_t y);
void SetFormLayout(std::uint16_t left, std::uint16_t top, std::uint16_t rows,
                   std::uint16_t columnWidth, std::uint16_t messageRow);
void SetWindowText(Text<81>& target, std::string_view source);
Position WindowPosition(std::uint16_t index);
Position SubWindowPosition(std::uint16_t index);

// Field display.
void DrawForm(bool marksOnly);
void DrawMarks();
void EraseMarks();
void DrawSubWindows();
void ClearSubWindows();
void ShowReal(std::uint16_t lastColumn, std::uint16_t row, double value);
void ShowInteger(std::uint16_t lastColumn, std::uint16_t row, std::int16_t value);
void ShowRightAligned(std::uint16_t lastColumn, std::uint16_t row, std::string_view text);
// The text ShowReal writes so that it ends at the last column: "0", the
// fixed form, or the 8-character exponent form.
std::string RealText(double value);

// Navigation.
void RunForm(FormSelection& selection);
void SelectWindow(std::uint16_t index);
void ReadFormKey(std::uint8_t& key, FormEvent& event);
void MoveSelection(int direction);

// Messages and status line.
void SetMessagePosition(std::int16_t column, std::int16_t row);
void ShowMessage(std::string_view text);
void ShowStatusLine(std::string_view title, std::string_view tail, char* head, std::size_t headSize);
// "YY-MM-DD HH:MM", each number as two digits.
std::string StatusStamp(const platform::clock::DateTime& t);

// Cursor placement and text output.
// Locate moves the console cursor to (column, row) with the cursor-position
// sequence; a column or row beyond the console is reported with `number`
// (PlaceCursor).  WriteText writes the bytes up to the first zero byte.
void Locate(std::uint16_t number, std::uint16_t column, std::uint16_t row);
void WriteText(std::string_view text);
// The one check and placement of the form and of the calculation notice: a
// column or row beyond the console is reported at the cursor and replaced by
// 0.  The report is "!!Locate x Over" (or y); with a number, preceded by the
// number in 3 columns and followed by the number and the value in 5 columns
// each, a "-" between them and a blank after.
void PlaceCursor(std::uint16_t column, std::uint16_t row, std::optional<std::uint16_t> number);

// Line editor.
void EditLine(int mode, std::string_view prompt, bool& escaped, std::uint16_t row,
              std::uint16_t column, char* text, std::size_t size);
void FlushKeys();

// Value entry and field editing.
void EditWindow(std::uint16_t index);
void EditSubWindow(SubWindow& e);
void PromptLine(const SubWindow& w, char* line, std::size_t size);
bool ReadRealEntry(const SubWindow& w, double& value);
bool ReadIntegerEntry(const SubWindow& w, std::int16_t& value);
bool SplitPair(std::string_view line, Text<81>& name, Text<81>& textPart, double& value);

}  // namespace form
