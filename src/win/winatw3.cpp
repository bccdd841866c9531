/*
 * Holds the form state and the window table, and answers the form calls with fixed results.
 * Drawing and layout calls have no effect; SetWindowText is the one that stores what it is given.
 */
#include "win/winatw3.h"
// TODO(stub)
namespace winatw3 {
FormState formState;
// Starts out as null pointers, and InitWindows does not fill it, so check an entry before
// following it.
WindowRecord* windowTable[kWindowCount];
void InitWindows() {}
void CreateSubWindows(std::uint16_t) {}
void InitSubWindows(std::uint16_t, std::uint16_t, std::uint16_t) {}
void SetFormLayout(std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t) {}
void SetWindowText(Text<81>& target, std::string_view source) { target.Assign(source); }
Position WindowPosition(std::uint16_t) { return {0, 0}; }
Position SubWindowPosition(std::uint16_t) { return {0, 0}; }
void DrawForm(bool) {}
void DrawMarks() {}
void EraseMarks() {}
void DrawSubWindows() {}
void ClearSubWindows() {}
void ShowReal(std::uint16_t, std::uint16_t, double) {}
void ShowInteger(std::uint16_t, std::uint16_t, std::int16_t) {}
void ShowRightAligned(std::uint16_t, std::uint16_t, std::string_view) {}
// Fills the selection with 25 and 0 at once, without reading a key.
void RunForm(FormSelection& s) { s = FormSelection{25, 0}; }
void SelectWindow(std::uint16_t) {}
void ReadFormKey(std::uint8_t& key, FormEvent& event) { key = 0; event = None; }
void MoveSelection(int) {}
void SetMessagePosition(std::int16_t, std::int16_t) {}
void ShowMessage(std::string_view) {}
void ShowStatusLine(std::string_view, std::string_view, char*, std::size_t) {}
void Locate(std::uint16_t, std::uint16_t, std::uint16_t) {}
void WriteText(std::string_view) {}
// Reports an escape and leaves the caller's buffer as it was.
void EditLine(int, std::string_view, bool& escaped, std::uint16_t, std::uint16_t, char*, std::size_t) { escaped = true; }
void EditWindow(std::uint16_t) {}
void EditSubWindow(SubWindow&) {}
// Returns false with the output arguments untouched, so they hold no result.
bool SplitPair(std::string_view, Text<81>&, Text<81>&, double&) { return false; }
}
