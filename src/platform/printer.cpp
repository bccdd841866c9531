#include "platform/printer.h"

namespace platform::printer {

namespace {
struct PrinterState {
    Sink* sink = nullptr;
    std::uint64_t sent = 0;
};
PrinterState state;
}  // namespace

void Reset() { state = PrinterState{}; }
void SetSink(Sink* sink) { state.sink = sink; }

void SendByte(std::uint8_t b) {
    ++state.sent;
    if (state.sink) state.sink->Byte(b);
}

void Flush() {
    if (state.sink) state.sink->Flush();
}

void Close() {
    if (state.sink) state.sink->Close();
}

std::uint64_t BytesSent() { return state.sent; }

}  // namespace platform::printer
