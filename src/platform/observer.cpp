/*
 * Forwards each event of a run to the one registered listener through Tell, which returns at once
 * when none is set.
 */
#include "platform/observer.h"

#include "platform/fpu.h"

namespace platform::observer {

namespace {

Listener* listener = nullptr;

// The listener is host-side code: it runs to nearest.
template <class F>
void Tell(F f) {
    if (listener == nullptr) return;
    fpu::HostSide hostSide;
    f(*listener);
}

}  // namespace

// Only the pointer is kept, so the listener must live until another one or nullptr replaces it.
void SetListener(Listener* l) { listener = l; }
void Notice(std::string_view sjis) {
    Tell([&](Listener& l) { l.Notice(sjis); });
}
void Sample(int index, double x, double y, bool ok, bool visible, std::uint8_t bits) {
    Tell([&](Listener& l) { l.Sample(index, x, y, ok, visible, bits); });
}
void DrawStarted() {
    Tell([](Listener& l) { l.DrawStarted(); });
}
void DrawEnded(bool drawnToEnd) {
    Tell([&](Listener& l) { l.DrawEnded(drawnToEnd); });
}
void FormWaiting() {
    Tell([](Listener& l) { l.FormWaiting(); });
}

}  // namespace platform::observer
