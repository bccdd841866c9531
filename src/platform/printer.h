// The first printer port (BIOS interrupt 17h, function 0): one byte at a time
// to the sink the host chose.
#pragma once

#include <cstdint>
#include <string>

namespace platform::printer {

// Where the bytes go.  The default sink is the file KURVIX.PRN.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void Byte(std::uint8_t b) = 0;
    // The program waits for a key: a good moment to bring outputs up to date.
    virtual void Flush() {}
};

void Reset();
void SetSink(Sink* sink);   // none: bytes are only counted
void SendByte(std::uint8_t b);
void Flush();
// Every byte sent since Reset, in order (for tests).
const std::string& Sent();
// How many bytes were sent since Reset (a host tells from it that something
// was printed).
std::uint64_t SentCount();

}  // namespace platform::printer
