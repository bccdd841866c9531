// The keyboard of the emulated PC as DOS shows it: a buffer of key bytes, a
// key-available test, a read without echo that waits, and buffered line input
// with echo.  An extended key is two bytes, 0 and its scan code; a key whose
// first code is E0h is delivered as 0.
//
// Keystrokes reach the buffer only from the host, and only when the program
// waits for a key (a blocking read, or a polling loop that found nothing and
// calls Idle).  A key-available test never brings a key by itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::keyboard {

void Reset();

// --- the program's side ---
bool KeyAvailable();                 // DOS function 0Bh; never waits
std::uint8_t ReadKey();              // DOS function 08h; waits (Idle) until a key comes
// The program waits for a key and none is waiting: hands control to the host,
// which may deliver the next keystroke or end the run.
void Idle();
// DOS buffered input with echo at the cursor: typed bytes are echoed, Backspace
// removes the last character (both bytes of a double-byte one), Enter ends the
// line (not stored, not echoed).  At most `size` bytes are accepted, further
// ones are dropped; a shorter line is zero-terminated.  Extended keys are
// ignored.
void ReadLine(char* buffer, std::size_t size);

// --- the host's side ---
// One keystroke: one byte, or an extended key (0 / E0h and its scan code).
void TypeByte(std::uint8_t c);
void TypeExtended(std::uint8_t scan);
// Bytes delivered as they stand, all at once (a double-byte character).
void TypeText(std::string_view bytes);
bool BufferEmpty();
std::size_t BufferedCount();

}  // namespace platform::keyboard
