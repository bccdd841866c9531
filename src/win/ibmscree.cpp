/*
 * The screen and keyboard calls here have empty bodies: nothing is drawn, and WaitKey returns
 * immediately.
 */
#include "win/ibmscree.h"
// TODO(stub)
namespace ibmscree {
void GotoXY(std::uint16_t, std::uint16_t) {}
void ClearScreen() {}
void ClearToEndOfLine() {}
void NewLine() {}
void WriteChar(char) {}
void Beep() {}
void WaitKey() {}
void HideCursor() {}
void WriteStringAt(std::uint8_t, std::uint8_t, std::string_view, std::uint8_t) {}
}
