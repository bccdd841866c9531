/*
 * Starts and stops a tone on the current host, counting each start and tracing it even when no
 * host is present. Without a host, Delay returns at once.
 */
#include "platform/speaker.h"

#include "platform/fpu.h"
#include "platform/host_interface.h"
#include "platform/trace.h"

namespace platform::speaker {

namespace {
struct SpeakerState {
    int tones = 0;
    bool on = false;
};
SpeakerState state;
}  // namespace

void Reset() { state = SpeakerState{}; }

void Sound(int frequency_hz) {
    ++state.tones;
    state.on = true;
    trace::Line("beep");
    if (Host* h = CurrentHost()) {
        fpu::HostSide hostSide;
        h->ToneOn(frequency_hz);
    }
}

void Delay(int duration_ms) {
    if (Host* h = CurrentHost()) {
        fpu::HostSide hostSide;
        h->Delay(duration_ms);
    }
}

void NoSound() {
    state.on = false;
    if (Host* h = CurrentHost()) {
        fpu::HostSide hostSide;
        h->ToneOff();
    }
}

int ToneCount() { return state.tones; }

// ToneOn is given no duration, so Delay sets the length and NoSound must follow it.
void Beep() {
    Sound(1000);
    Delay(200);
    NoSound();
}

}  // namespace platform::speaker
