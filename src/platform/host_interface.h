// The host behind the emulated PC: what a person or a script sees and does.
// Implemented by the headless host (key scripts) and the SDL window.
//
// Order of calls: the machine is reset with the host in place; then, while
// the program runs, Idle whenever it waits for a key and the buffer is empty;
// Tone/Delay for the speaker; Mouse* for the driver.  After RunProgram
// returns, the host writes its outputs.
#pragma once

#include "platform/mouse.h"

namespace platform {

class Host {
public:
    virtual ~Host() = default;
    // The program waits for a key and none is waiting.  The host delivers
    // keystrokes (keyboard::Type*) or ends the run (process::EndRun).  It may
    // also return with nothing delivered (the program polls again).
    virtual void Idle() = 0;
    virtual void ToneOn(int /*frequency_hz*/) {}
    virtual void ToneOff() {}
    virtual void Delay(int /*duration_ms*/) {}
    // The driver's cursor was shown or moved (screen pixels).
    virtual void MouseCursor(bool /*shown*/, int /*x*/, int /*y*/) {}
    // The real pointer, when the host has one.
    virtual bool MouseStatus(mouse::MouseState& /*state*/) { return false; }
};

void SetHost(Host* host);   // nullptr: an empty key script
Host* CurrentHost();

}  // namespace platform
