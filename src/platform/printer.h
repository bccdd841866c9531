// The first printer port (BIOS interrupt 17h, function 0): one byte at a time
// to the sink the host chose.  The port keeps nothing of what it sent: what
// becomes of the bytes is the sink's business.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::printer {

// Where the bytes go (the hosts' file or device, the virtual printer, a
// test's recorder).
class Sink {
public:
    virtual ~Sink() = default;
    virtual void Byte(std::uint8_t b) = 0;
    // The program waits for a key: a good moment to bring outputs up to date.
    virtual void Flush() {}
    // The run is over: what the sink holds is finished (a print command's
    // input is closed and its end awaited).  No byte follows.
    virtual void Close() { Flush(); }
};

void Reset();
void SetSink(Sink* sink);   // none: the bytes are only counted
void SendByte(std::uint8_t b);
// The bytes one after the other, as SendByte sends each.
void Send(std::string_view bytes);
void Flush();
void Close();
// Bytes sent since Reset.
std::uint64_t BytesSent();

}  // namespace platform::printer
