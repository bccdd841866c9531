// Drawing the form: every window's line (a mark column, the label from the
// next column, the value ending at the window's column plus its width), the
// open panel of sub-windows, the selection marks ("*" at the current window,
// "#" at the current sub-window, in the mark colour) and the value texts.
// Nothing is saved under the form: lines are blanked with spaces and drawn
// over whatever stands there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "form/window_table.h"

namespace form {

// Redraws the marks; unless marksOnly, first every window's line and the
// open panel.
void DrawForm(bool marksOnly);
void DrawMarks();
void EraseMarks();
// The open panel (level 1, a current window that owns one): drawn, or
// blanked with its sub-window mark.
void DrawSubWindows();
void ClearSubWindows();
// Blanks the lines of a panel, two columns wider than its column width.
void BlankPanel(const SubWindowBlock& block);
// A value that ends at lastColumn of the row.
void ShowReal(std::uint16_t lastColumn, std::uint16_t row, double value);
void ShowInteger(std::uint16_t lastColumn, std::uint16_t row, std::int16_t value);
void ShowRightAligned(std::uint16_t lastColumn, std::uint16_t row, std::string_view text);
// The text ShowReal writes so that it ends at the last column: "0", the
// fixed form, or the 8-character exponent form.
std::string RealText(double value);

}  // namespace form
