// The host behind the emulated PC: what a person or a script sees and does.
// Implemented by the scripted host (headless runs, tests), the batch
// renderer and the SDL window.
//
// Order of calls:
//   1. ResetMachine puts the host in place (SetHost) with every service reset.
//   2. RunProgram runs the program.  While it runs, the services call the host:
//        Idle                      the keyboard: the program waits for a key
//                                  and the buffer is empty
//        ToneOn, Delay, ToneOff    the speaker
//        MouseCursor, ReadPointer  the mouse driver
//   3. The run ends (the program quits, or the program or the host ends it):
//      RunProgram returns, the run's outputs are written and the host is
//      taken away (SetHost(nullptr)).
// The program's arithmetic cuts its results toward zero; every call into the
// host (and into the printer's sink and the observer's listener) runs to
// nearest, as host-side code expects, and the program's rounding comes back
// when it returns.
#pragma once

namespace platform {

// The real pointer over the page, as a host reads it.
struct PointerState {
    bool left = false, middle = false, right = false;   // buttons held down
    int x = 0, y = 0;                                    // screen pixels
};

class Host {
public:
    virtual ~Host() = default;

    // The program waits for a key and none is waiting.  The host delivers
    // keystrokes (keyboard::Type) or ends the run (process::EndRun).  It may
    // also return with nothing delivered (the program polls again).
    virtual void Idle() = 0;

    // The speaker: a tone starts, the program pauses while it sounds, the
    // tone stops.
    virtual void ToneOn(int /*frequency_hz*/) {}
    virtual void Delay(int /*duration_ms*/) {}
    virtual void ToneOff() {}

    // The driver's cursor was shown or moved (screen pixels).
    virtual void MouseCursor(bool /*shown*/, int /*x*/, int /*y*/) {}
    // The real pointer, when the host has one (false: none).
    virtual bool ReadPointer(PointerState& /*state*/) { return false; }
};

void SetHost(Host* host);   // nullptr: an empty key script
Host* CurrentHost();

}  // namespace platform
