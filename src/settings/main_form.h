// The main form: the 26 lines of the form and its two panels, built from what
// the settings file gave (or the built-in defaults) and collected into the
// plot settings before every command that needs them.
#pragma once

#include <cstdint>
#include <string_view>

namespace settings {

// The lines of the main form, by window number.  Sixteen coefficient rows
// follow the first one.
enum MainFormLine : std::uint16_t {
    kFormulaLine = 0,
    kNameLine = 1,
    kAreaLine = 2,              // opens the axis panel
    kFirstCoefficientLine = 3,
    kDrawLine = 19,
    kEraseLine = 20,
    kColorLine = 21,
    kGuideLine = 22,
    kPrinterLine = 23,          // opens the printer panel
    kHardCopyLine = 24,
    kQuitLine = 25,
    kLastLine = kQuitLine,
};

// The lines of the axis panel.
enum AxisPanelLine : std::uint16_t {
    kXHighEntry = 0,
    kXLowEntry = 1,
    kXTickEntry = 2,
    kXNameEntry = 3,
    kYHighEntry = 4,
    kYLowEntry = 5,
    kYTickEntry = 6,
    kYNameEntry = 7,
    kAxisQuitEntry = 8,
};

// The lines of the printer panel.
enum PrinterPanelLine : std::uint16_t {
    kGridEntry = 0,
    kOffsetEntry = 1,
    kPrinterX2Entry = 2,
    kInitEntry = 3,
    kPrinterQuitEntry = 4,
};

// Without a settings file the coefficient rows hold placeholders: row k
// (from 0) is named "C" and the character 48 + k ("C0" ... "C9", "C:" ...
// "C?") with the text "2.0".
std::string_view DefaultCoefficientName(int k);
constexpr std::string_view kDefaultCoefficientText = "2.0";

// Fills the 26 windows and the two panels; with initial the Name window too.
void BuildMainForm(bool initial);
// Copies the form into the plot settings.
void CollectSettings();

}  // namespace settings
