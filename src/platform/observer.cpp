#include "platform/observer.h"

namespace platform::observer {

namespace {
Listener* listener = nullptr;
}

void SetListener(Listener* l) { listener = l; }
void Notice(std::string_view sjis) { if (listener) listener->Notice(sjis); }
void Sample(int index, double x, double y, bool ok, bool visible, std::uint8_t bits) {
    if (listener) listener->Sample(index, x, y, ok, visible, bits);
}
void DrawStarted() { if (listener) listener->DrawStarted(); }
void DrawEnded(bool drawnToEnd) { if (listener) listener->DrawEnded(drawnToEnd); }
void FormWaiting() { if (listener) listener->FormWaiting(); }

}  // namespace platform::observer
