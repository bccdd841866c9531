#include "platform/printer.h"

#include "platform/fpu.h"

namespace platform::printer {

namespace {
struct PrinterState {
    Sink* sink = nullptr;
    std::string sent;
};
PrinterState state;
}  // namespace

void Reset() { state = PrinterState{}; }
void SetSink(Sink* sink) { state.sink = sink; }

void SendByte(std::uint8_t b) {
    state.sent.push_back(static_cast<char>(b));
    if (state.sink) {
        fpu::HostSide hostSide;
        state.sink->Byte(b);
    }
}

void Flush() {
    if (state.sink) {
        fpu::HostSide hostSide;
        state.sink->Flush();
    }
}

const std::string& Sent() { return state.sent; }

}  // namespace platform::printer
