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

void Send(std::string_view bytes) {
    if (!state.sink) {
        state.sent.append(bytes);
        return;
    }
    // One passage to the host side for all of them.
    fpu::HostSide hostSide;
    for (char c : bytes) {
        state.sent.push_back(c);
        state.sink->Byte(static_cast<std::uint8_t>(c));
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
