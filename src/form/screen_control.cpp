#include "form/screen_control.h"

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "platform/text.h"

namespace form {

namespace {

constexpr char kEscape = 0x1B;

// A number of a cursor-position sequence: the tens digit when the number is
// 10 or more, then always the units digit.  Positions on the screen stay
// below 100, so the tens are a single digit.
void WriteNumber(unsigned n) {
    if (n >= 10) WriteChar(static_cast<char>('0' + n / 10));
    WriteChar(static_cast<char>('0' + n % 10));
}

}  // namespace

void GotoXY(std::uint16_t x, std::uint16_t y) {
    WriteChar(kEscape);
    WriteChar('[');
    WriteNumber(static_cast<std::uint16_t>(y + 1));
    WriteChar(';');
    WriteNumber(static_cast<std::uint16_t>(x + 1));
    WriteChar('f');
}

void ClearScreen() {
    WriteChar(kEscape);
    WriteChar('[');
    WriteChar('2');
    WriteChar('J');
}

void ClearToEndOfLine() {
    WriteChar(kEscape);
    platform::console::WriteString("[K");
}

void NewLine() { platform::console::WriteLineEnd(); }

void WriteChar(char c) { platform::console::WriteByte(static_cast<std::uint8_t>(c)); }

void Beep() {
    platform::speaker::Beep();
}

void WaitKey() {
    // Only the first code of an extended key is taken; its scan code stays
    // in the buffer for the next reader.
    (void)platform::keyboard::ReadKey();
}

void HideCursor() { platform::console::HideCursor(); }

void WriteStringAt(std::uint8_t x, std::uint8_t y, std::string_view text, std::uint8_t attribute) {
    // The count handed to the BIOS is the length up to the terminating zero.
    if (text.empty()) return;
    std::size_t length = platform::TextLength(text.data(), text.size());
    if (length == 0) return;
    platform::console::BiosWriteString(x, y, text.substr(0, length), attribute);
}

}  // namespace form
