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

// Scan codes of the extended keys (the second byte after 0).
enum ScanCode : std::uint8_t {
    kScanShiftTab = 0x0F,
    kScanF1 = 0x3B,            // F1..F10: 3Bh..44h
    kScanHome = 0x47, kScanUp = 0x48, kScanPageUp = 0x49,
    kScanLeft = 0x4B, kScanRight = 0x4D,
    kScanEnd = 0x4F, kScanDown = 0x50, kScanPageDown = 0x51,
    kScanInsert = 0x52, kScanDelete = 0x53,
};

// One keystroke as it reaches the keyboard buffer.
struct Keystroke {
    enum class Kind : std::uint8_t {
        Byte,        // one byte (`first`)
        Extended,    // 0 and the scan code `first`
        DoubleByte,  // a Shift-JIS character: `first` lead, `second` trail
    };
    Kind kind = Kind::Byte;
    std::uint8_t first = 0;
    std::uint8_t second = 0;

    static constexpr Keystroke Of(std::uint8_t byte) { return {Kind::Byte, byte, 0}; }
    static constexpr Keystroke Ext(std::uint8_t scan) { return {Kind::Extended, scan, 0}; }
    bool operator==(const Keystroke&) const = default;
};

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
// One keystroke into the buffer, the only way keys reach the program.
void Type(const Keystroke& key);
// The same for each kind: one byte, an extended key (0 / E0h and its scan
// code).
void TypeByte(std::uint8_t c);
void TypeExtended(std::uint8_t scan);
// Bytes delivered as they stand, all at once (a double-byte character).
void TypeText(std::string_view bytes);
bool BufferEmpty();
std::size_t BufferedCount();

}  // namespace platform::keyboard
