#include "platform/printer.h"

namespace platform::printer {

namespace {
struct PrinterState {
    Sink* sink = nullptr;
    std::string sent;
    std::uint64_t count = 0;
};
PrinterState state;
}  // namespace

void Reset() { state = PrinterState{}; }
void SetSink(Sink* sink) { state.sink = sink; }

void SendByte(std::uint8_t b) {
    state.sent.push_back(static_cast<char>(b));
    ++state.count;
    if (state.sink) state.sink->Byte(b);
}

void Flush() {
    if (state.sink) state.sink->Flush();
}

const std::string& Sent() { return state.sent; }
std::uint64_t SentCount() { return state.count; }

}  // namespace platform::printer
