/*
 * Counts printer bytes and forwards them to the sink set by SetSink, which is borrowed and not
 * deleted here. Bytes are counted even when there is no sink, and Byte and Flush on the sink run
 * inside an fpu::HostSide scope.
 */
#include "platform/printer.h"

#include "platform/fpu.h"

namespace platform::printer {

namespace {
struct PrinterState {
    Sink* sink = nullptr;
    std::uint64_t sent = 0;
};
PrinterState state;
}  // namespace

// Drops the sink as well as the count, so SetSink must follow a Reset.
void Reset() { state = PrinterState{}; }
void SetSink(Sink* sink) { state.sink = sink; }

void SendByte(std::uint8_t b) {
    ++state.sent;
    if (state.sink) {
        fpu::HostSide hostSide;
        state.sink->Byte(b);
    }
}

void Send(std::string_view bytes) {
    state.sent += bytes.size();
    if (!state.sink) return;
    // One passage to the host side for all of them.
    fpu::HostSide hostSide;
    for (char c : bytes) state.sink->Byte(static_cast<std::uint8_t>(c));
}

void Flush() {
    if (state.sink) {
        fpu::HostSide hostSide;
        state.sink->Flush();
    }
}

void Close() {
    if (state.sink) state.sink->Close();
}

std::uint64_t BytesSent() { return state.sent; }

}  // namespace platform::printer
