/*
 * Answers the mouse driver calls from one shared state and passes cursor changes on to the host,
 * if there is one. Status asks the host for the pointer and remembers the answer, which later
 * calls build on. With kNoDriver set, the calls only note that they were used and leave the rest
 * of the state alone.
 */
#include "platform/mouse.h"

#include "platform/fpu.h"
#include "platform/host_interface.h"

namespace platform::mouse {

namespace {
struct MouseDriverState {
    std::int16_t buttons = 2;
    bool shown = false;
    bool used = false;
    MouseState current{false, false, false, 240, 320};
};
MouseDriverState state;
}  // namespace

void Reset() { state = MouseDriverState{}; }
void SetDriverButtons(std::int16_t buttons) { state.buttons = buttons; }

std::int16_t ResetDriver() {
    state.used = true;
    if (state.buttons == kNoDriver) return kNoDriver;
    // Unlike Reset, this keeps the configured button count and the used mark.
    state.shown = false;
    state.current = MouseState{false, false, false, 240, 320};
    return state.buttons;
}

void ShowCursor() {
    state.used = true;
    if (state.buttons == kNoDriver) return;
    state.shown = true;
    if (Host* h = CurrentHost()) {
        fpu::HostSide hostSide;
        h->MouseCursor(true, state.current.horizontal, state.current.vertical);
    }
}

MouseState Status() {
    state.used = true;
    if (state.buttons == kNoDriver) return MouseState{};
    if (Host* h = CurrentHost()) {
        PointerState pointer;
        bool read = false;
        {
            fpu::HostSide hostSide;
            read = h->ReadPointer(pointer);
        }
        // When the host has no reading, the last known state stands, including a place given by
        // SetPosition.
        if (read) {
            state.current = MouseState{pointer.left, pointer.middle, pointer.right,
                                       static_cast<std::int16_t>(pointer.y), static_cast<std::int16_t>(pointer.x)};
        }
    }
    return state.current;
}

void SetPosition(std::int16_t vertical, std::int16_t horizontal) {
    state.used = true;
    if (state.buttons == kNoDriver) return;
    state.current.vertical = vertical;
    state.current.horizontal = horizontal;
    if (Host* h = CurrentHost()) {
        fpu::HostSide hostSide;
        // The shown flag goes along, so moving a hidden cursor does not reveal it.
        h->MouseCursor(state.shown, horizontal, vertical);
    }
}

bool CursorShown() { return state.shown; }
bool Used() { return state.used; }
MouseState Current() { return state.current; }

}  // namespace platform::mouse
