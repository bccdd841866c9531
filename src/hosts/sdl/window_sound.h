// The window's sound: the PC speaker's square wave, and a short beep of the
// window's own (a paste that left characters out).
//
// The audio device is opened at the first tone and closed again once it has
// been silent for a while, so that an idle window has no audio thread (nor a
// device watch) waking it.  Without a device nothing is printed but one line,
// at the first beep that cannot sound; the sound libraries' own messages are
// kept off standard error.
#pragma once

#include <SDL.h>

#include <atomic>

namespace hosts::sdl {

class WindowSound {
public:
    explicit WindowSound(bool mute) : mute_(mute) {}
    ~WindowSound() { Close(); }
    WindowSound(const WindowSound&) = delete;
    WindowSound& operator=(const WindowSound&) = delete;

    void ToneOn(int frequencyHz);
    void ToneOff();
    // 1000 Hz for 200 ms, without waiting for it.
    void Beep();

    // Closes a device that has been silent long enough; returns the
    // milliseconds until it is to be closed (-1: nothing to wait for).
    int CloseWhenSilent();
    void Close();

private:
    bool Open();
    static void Callback(void* self, Uint8* stream, int length);

    bool mute_;
    bool failed_ = false;   // no sound to be had: no more tries
    SDL_AudioDeviceID device_ = 0;
    Uint64 silentSince_ = 0;
    std::atomic<int> toneHz_{0};
    std::atomic<int> beepSamples_{0};   // of the window's own beep still to sound
    double phase_ = 0;                  // audio thread only
};

}  // namespace hosts::sdl
