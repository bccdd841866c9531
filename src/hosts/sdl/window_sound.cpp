/*
 * Plays the speaker's tones and a short beep as a square wave through an SDL audio device. ToneOn
 * and Beep open the device on demand and set a frequency or a sample count; SDL's audio thread
 * reads these in Callback and makes the samples. CloseWhenSilent has to be called regularly by the
 * waiting loop, since it both closes the idle device and tells how long until that is due.
 */
#include "hosts/messages.h"
#include "hosts/sdl/window_sound.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>

namespace hosts::sdl {

namespace {

constexpr int kSampleRate = 48000;
constexpr Sint16 kToneLevel = 6000;
// The device outlives the last sound by this long, so a run of short tones does not reopen it each
// time.
constexpr Uint32 kKeptMs = 2000;
constexpr int kBeepHz = 1000;
constexpr int kBeepSamples = kSampleRate / 5;   // 200 ms

// ALSA's library reports what it does not find (no card, no "default" PCM)
// on standard error, eight lines at a time, through a handler that a program
// may replace.  SDL loads the library with itself: the handler is replaced in
// that same copy.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceSoundLibraries() {
    static bool done = false;
    if (done) return;
    done = true;
    // RTLD_NOLOAD gives a handle only if the library is already in the process; nothing is loaded
    // just to be silenced.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (alsa == nullptr) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsa);
    dlclose(alsa);   // SDL keeps its own reference
}

}  // namespace

bool WindowSound::Open() {
    if (device_ != 0) return true;
    // A failure is remembered, so the message below appears once and later tones do not try again.
    if (mute_ || failed_) return false;
    SilenceSoundLibraries();
    const char* why = nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
    } else {
        SDL_AudioSpec want{}, have{};
        want.freq = kSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = &WindowSound::Callback;
        want.userdata = this;
        // With 0 for the allowed changes SDL converts to the device's own format, so Callback can
        // rely on 16-bit mono at kSampleRate.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            why = SDL_GetError();
            // Undone here because Close returns early while device_ is 0.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (device_ == 0) {
        failed_ = true;
        std::fprintf(stderr, "kurvix: %s\n",
                     Format(Tr("no sound device (%s): beeps are not heard"),
                            {why != nullptr && *why != 0 ? why : Tr("none found")})
                         .c_str());
        std::fflush(stderr);
        return false;
    }
    // SDL opens audio devices paused.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void WindowSound::Close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
}

void WindowSound::Callback(void* self, Uint8* stream, int length) {
    auto* sound = static_cast<WindowSound*>(self);
    auto* out = reinterpret_cast<Sint16*>(stream);
    const int n = length / static_cast<int>(sizeof(Sint16));
    const int hz = sound->toneHz_.load();
    const int beepLeft = sound->beepSamples_.load();
    const int beeping = beepLeft < 0 ? 0 : beepLeft < n ? beepLeft : n;
    for (int i = 0; i < n; ++i) {
        // A tone takes precedence; a beep falling under it still uses up its samples, unheard.
        const int now = hz > 0 ? hz : i < beeping ? kBeepHz : 0;
        if (now <= 0) {
            out[i] = 0;
            sound->phase_ = 0;
            continue;
        }
        // The phase is the fraction of a period, kept between calls so that the wave runs on
        // across buffers. At 1000 Hz a period is 48 samples, half high and half low.
        sound->phase_ += static_cast<double>(now) / kSampleRate;
        if (sound->phase_ >= 1.0) sound->phase_ -= 1.0;
        out[i] = sound->phase_ < 0.5 ? kToneLevel : static_cast<Sint16>(-kToneLevel);
    }
    // Never takes more than was left: with buffers of 512 the 9600 samples last 18 full buffers
    // and 384 samples of the next.
    sound->beepSamples_ -= beeping;
}

void WindowSound::ToneOn(int frequencyHz) {
    if (frequencyHz <= 0 || !Open()) return;
    toneHz_ = frequencyHz;
}

void WindowSound::ToneOff() {
    toneHz_ = 0;
    silentSince_ = SDL_GetTicks64();
}

void WindowSound::Beep() {
    if (!Open()) return;
    beepSamples_ = kBeepSamples;
    // Dated ahead to the beep's end, so the silence is not counted from its start.
    silentSince_ = SDL_GetTicks64() + 200;
}

int WindowSound::CloseWhenSilent() {
    if (device_ == 0 || toneHz_ != 0) return -1;
    // After a Beep at 10000 ms, silence counts from 10200 and the device closes from 12200 on; a
    // call at 11000 returns 1200.
    const Uint64 close = silentSince_ + kKeptMs;
    const Uint64 now = SDL_GetTicks64();
    if (now >= close) {
        Close();
        return -1;
    }
    return static_cast<int>(close - now);
}

}  // namespace hosts::sdl
