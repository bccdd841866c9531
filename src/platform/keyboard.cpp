/*
 * Keeps the keys that wait for the program in one queue of bytes. The Type functions append at the
 * back; ReadKey takes from the front and, while the queue is empty, keeps calling Idle so that the
 * host can supply a key. ReadLine is built on ReadKey and echoes through the console. The queue
 * does not mark where a keystroke starts, so a reader that gets 0 has to take the scan code with a
 * second read.
 */
#include "platform/keyboard.h"

#include <deque>

#include "platform/console.h"
#include "platform/fpu.h"
#include "platform/host_interface.h"
#include "platform/printer.h"
#include "platform/dos_process.h"
#include "platform/text.h"

namespace platform::keyboard {

namespace {

struct KeyboardState {
    std::deque<std::uint8_t> buffer;
};
KeyboardState state;

}  // namespace

void Reset() { state = KeyboardState{}; }

bool KeyAvailable() { return !state.buffer.empty(); }

void Idle() {
    // Whatever the printer received is brought up to date while the program waits.
    printer::Flush();
    Host* host = CurrentHost();
    // With no host no key could ever come and ReadKey would wait forever, so the run ends here.
    if (host == nullptr) process::EndRun(process::EndKind::Keys);
    fpu::HostSide hostSide;
    host->Idle();
}

std::uint8_t ReadKey() {
    while (state.buffer.empty()) Idle();
    const std::uint8_t c = state.buffer.front();
    state.buffer.pop_front();
    return c;
}

void ReadLine(char* buffer, std::size_t size) {
    std::size_t length = 0;
    // Character starts, so that Backspace removes a whole double-byte character.
    auto lastCharSize = [&]() -> std::size_t {
        // The walk starts at the front because a Shift-JIS trail byte can have the value of a lead
        // byte, so the last bytes alone do not tell the width.
        std::size_t i = 0, last = 0;
        while (i < length) {
            last = (IsSjisLead(static_cast<std::uint8_t>(buffer[i])) && i + 1 < length) ? 2 : 1;
            i += last;
        }
        return last;
    };
    for (;;) {
        const std::uint8_t c = ReadKey();
        if (c == 0) {           // extended key: its scan code follows
            // Left unread, the scan code would enter the line as text: Left is 4Bh, the letter K.
            ReadKey();
            continue;
        }
        if (c == 0x0D) break;
        if (c == 0x08) {
            if (length == 0) continue;
            const std::size_t n = lastCharSize();
            length -= n;
            for (std::size_t k = 0; k < n; ++k) console::WriteString("\x08 \x08");
            continue;
        }
        if (c < 0x20 || c == 0x7F) continue;
        if (length >= size) continue;
        buffer[length++] = static_cast<char>(c);
        console::WriteByte(c);
    }
    if (length < size) buffer[length] = 0;
}

void Type(const Keystroke& key) {
    switch (key.kind) {
    case Keystroke::Kind::Byte: TypeByte(key.first); break;
    case Keystroke::Kind::Extended: TypeExtended(key.first); break;
    case Keystroke::Kind::DoubleByte:
        // Pushed directly, since TypeByte would turn a lead byte of E0h into 0.
        state.buffer.push_back(key.first);
        state.buffer.push_back(key.second);
        break;
    }
}

void TypeByte(std::uint8_t c) {
    // A key whose first code is E0h is read as 0, like any extended key.
    state.buffer.push_back(c == 0xE0 ? 0 : c);
}

void TypeExtended(std::uint8_t scan) {
    state.buffer.push_back(0);
    state.buffer.push_back(scan);
}

void TypeText(std::string_view bytes) {
    for (char c : bytes) state.buffer.push_back(static_cast<std::uint8_t>(c));
}

bool BufferEmpty() { return state.buffer.empty(); }
std::size_t BufferedCount() { return state.buffer.size(); }

}  // namespace platform::keyboard
