/*
 * Shows the emulated page in an SDL window and turns SDL's events into keystrokes and pointer
 * state for the program. RunWindow opens the window, hands the host to PrepareMachine and runs the
 * program, which then calls back into the host. Idle and Delay take events off SDL's queue and
 * pass them to Handle; Present redraws the window when the page or the cursor has changed. The
 * tone frequency is shared with SDL's audio callback, which makes the sound on its own.
 */
#include "platform/host/sdl/sdl_host.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/host/session.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/text.h"
#include "platform/vga.h"

namespace host::sdl {

namespace {

constexpr int kToneSampleRate = 48000;

// The arrow of the mouse cursor: 'X' black outline, '.' white fill.
constexpr const char* kArrow[] = {
    "X           ", "XX          ", "X.X         ", "X..X        ", "X...X       ",
    "X....X      ", "X.....X     ", "X......X    ", "X.......X   ", "X........X  ",
    "X.....XXXXX ", "X..X..X     ", "X.X X..X    ", "XX  X..X    ", "X    X..X   ",
    "     X..X   ", "      XX    ",
};

// PC keyboard scan codes of the keys that arrive as extended keys.
int ExtendedScan(SDL_Keycode key) {
    switch (key) {
    case SDLK_UP: return 0x48;
    case SDLK_DOWN: return 0x50;
    case SDLK_LEFT: return 0x4B;
    case SDLK_RIGHT: return 0x4D;
    case SDLK_DELETE: return 0x53;
    case SDLK_INSERT: return 0x52;
    case SDLK_HOME: return 0x47;
    case SDLK_END: return 0x4F;
    case SDLK_PAGEUP: return 0x49;
    case SDLK_PAGEDOWN: return 0x51;
    case SDLK_F11: return 0x85;
    case SDLK_F12: return 0x86;
    default: break;
    }
    // SDL numbers F1 to F10 consecutively, as the scan codes are: F3 gives 3Bh + 2 = 3Dh. F11 and
    // F12 lie outside that run of scan codes and are handled in the switch.
    if (key >= SDLK_F1 && key <= SDLK_F10) return 0x3B + (key - SDLK_F1);
    return -1;
}

class WindowHost : public platform::Host {
public:
    explicit WindowHost(const Options& options) : options_(options) {}
    ~WindowHost() override { Close(); }

    bool Open(std::string& error);
    void Close();

    void Idle() override;
    void ToneOn(int frequency_hz) override;
    void ToneOff() override;
    void Delay(int duration_ms) override;
    void MouseCursor(bool shown, int x, int y) override;
    bool MouseStatus(platform::mouse::MouseState& state) override;

private:
    void Handle(const SDL_Event& e);
    void Present(bool force);
    void TypeText(const char* utf8);
    static void AudioCallback(void* self, Uint8* stream, int length);

    // Held by reference, so the options must outlive the host.
    const Options& options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_AudioDeviceID audio_ = 0;
    int scale_ = 1;
    // The page's change count at the last Present; an equal count lets an unforced Present return
    // early.
    std::uint64_t presentedChange_ = ~0ull;
    bool cursorShown_ = false;
    int cursorX_ = 320, cursorY_ = 240;
    Uint32 buttons_ = 0;
    bool cursorMoved_ = false;
    // Written by the program's calls and read on SDL's audio thread, hence atomic; zero or less
    // means silence.
    std::atomic<int> toneHz_{0};
    // Position within the current wave period, from 0 to below 1. It is kept between callbacks so
    // that the wave runs on smoothly from one buffer to the next.
    double phase_ = 0;
};

// On failure, whatever was already created stays in the members, and the destructor releases it
// through Close. Sound is optional: when no audio device opens, the host stays silent and Open
// still succeeds.
bool WindowHost::Open(std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    scale_ = options_.scale;
    // Without a given scale, takes the largest of 3, 2 and 1 at which the page fits the usable
    // desktop. With 1920 x 1040 usable, 3 needs 1440 rows and fails, 2 needs 960 and is taken. If
    // none fits, the scale stays 1.
    if (scale_ <= 0) {
        scale_ = 1;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            for (int k = 3; k >= 1; --k) {
                if (640 * k <= usable.w && 480 * k <= usable.h) { scale_ = k; break; }
            }
        }
    }
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Kurvix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               640 * scale_, 480 * scale_, flags);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // SDL reports mouse motion in these logical units, whatever the real window size; Handle
    // relies on that when it divides by scale_.
    SDL_RenderSetLogicalSize(renderer_, 640 * scale_, 480 * scale_);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 480);
    if (!texture_) {
        error = SDL_GetError();
        return false;
    }
    SDL_ShowCursor(SDL_DISABLE);   // the driver's arrow is drawn on the page
    SDL_StartTextInput();

    if (!options_.mute && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{}, have{};
        want.freq = kToneSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = &WindowHost::AudioCallback;
        want.userdata = this;
        // No deviation from the wanted format is allowed, so SDL converts where the device differs
        // and the callback can count on 16-bit mono at kToneSampleRate.
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        // A device opens paused; the callback runs only from here on.
        if (audio_ != 0) SDL_PauseAudioDevice(audio_, 0);
    }
    Present(true);
    return true;
}

// The audio device goes first because its callback uses this object. The handles are cleared so
// that a later call, such as the destructor's, does not destroy them again.
void WindowHost::Close() {
    if (audio_) SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
}

void WindowHost::AudioCallback(void* self, Uint8* stream, int length) {
    auto* host = static_cast<WindowHost*>(self);
    auto* out = reinterpret_cast<Sint16*>(stream);
    // The length is in bytes and a sample takes two.
    const int n = length / 2;
    const int hz = host->toneHz_.load();
    for (int i = 0; i < n; ++i) {
        if (hz <= 0) {
            out[i] = 0;
            continue;
        }
        // A square wave: at 480 Hz the phase grows by 0.01 a sample, so a period lasts 100
        // samples, half of them high and half low. The frequency is read once per buffer, so a
        // change is heard from the next buffer on.
        host->phase_ += static_cast<double>(hz) / kToneSampleRate;
        if (host->phase_ >= 1.0) host->phase_ -= 1.0;
        out[i] = host->phase_ < 0.5 ? 6000 : -6000;
    }
}

void WindowHost::ToneOn(int frequency_hz) { toneHz_ = frequency_hz; }
void WindowHost::ToneOff() { toneHz_ = 0; }

void WindowHost::Delay(int duration_ms) {
    // The program waits; the window keeps answering in the meantime.
    const Uint32 end = SDL_GetTicks() + static_cast<Uint32>(duration_ms);
    Present(false);
    for (;;) {
        // The signed difference stays right when the tick counter wraps: with end at 5 and the
        // counter at FFFFFFFBh, 10 ms are left.
        const Sint32 left = static_cast<Sint32>(end - SDL_GetTicks());
        if (left <= 0) break;
        SDL_Event e;
        // An event ends the wait early, so the loop works out the remaining time again after each
        // one.
        if (SDL_WaitEventTimeout(&e, left)) Handle(e);
    }
}

void WindowHost::MouseCursor(bool shown, int x, int y) {
    cursorShown_ = shown;
    cursorX_ = x;
    cursorY_ = y;
    cursorMoved_ = true;
    // The real pointer is moved only while it is over this window, so that it is not pulled away
    // from elsewhere on the desktop.
    if (window_ && SDL_GetMouseFocus() == window_) SDL_WarpMouseInWindow(window_, x * scale_, y * scale_);
}

bool WindowHost::MouseStatus(platform::mouse::MouseState& state) {
    SDL_PumpEvents();
    state.left = buttons_ & SDL_BUTTON_LMASK;
    state.middle = buttons_ & SDL_BUTTON_MMASK;
    state.right = buttons_ & SDL_BUTTON_RMASK;
    state.horizontal = static_cast<std::int16_t>(cursorX_);
    state.vertical = static_cast<std::int16_t>(cursorY_);
    return true;
}

void WindowHost::TypeText(const char* utf8) {
    // One keystroke per character: ASCII as its byte, others as Shift-JIS.
    std::string_view s(utf8);
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the UTF-8 character: E3h 81h 82h is taken as three
        // bytes and becomes the two Shift-JIS bytes 82h A0h.
        std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A character cut off at the end of the text is dropped.
        if (i + n > s.size()) break;
        std::string sjis;
        // A character that does not convert is skipped, and the rest of the text is still typed.
        if (platform::Utf8ToSjis(s.substr(i, n), sjis) && !sjis.empty()) {
            if (sjis.size() == 1) platform::keyboard::TypeByte(static_cast<std::uint8_t>(sjis[0]));
            else platform::keyboard::TypeText(sjis);
        }
        i += n;
    }
}

void WindowHost::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        platform::program::EndRun(platform::program::EndKind::Quit);
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            platform::program::EndRun(platform::program::EndKind::Quit);
        // The window's contents may be lost here although the page has not changed, so the redraw
        // is forced.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            Present(true);
        break;
    case SDL_TEXTINPUT:
        TypeText(e.text.text);
        break;
    // Printable characters arrive as SDL_TEXTINPUT. Only keys that produce no text are handled
    // here; typing letters here too would enter them twice.
    case SDL_KEYDOWN: {
        const SDL_Keycode key = e.key.keysym.sym;
        const Uint16 mod = e.key.keysym.mod;
        if (const int scan = ExtendedScan(key); scan >= 0) {
            platform::keyboard::TypeExtended(static_cast<std::uint8_t>(scan));
        } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            platform::keyboard::TypeByte(0x0D);
        } else if (key == SDLK_ESCAPE) {
            platform::keyboard::TypeByte(0x1B);
        } else if (key == SDLK_BACKSPACE) {
            platform::keyboard::TypeByte(0x08);
        } else if (key == SDLK_TAB) {
            platform::keyboard::TypeByte(0x09);
        } else if ((mod & KMOD_CTRL) && key >= SDLK_a && key <= SDLK_z) {
            // Ctrl with a letter gives its control code: Ctrl+C becomes 3.
            platform::keyboard::TypeByte(static_cast<std::uint8_t>(key - SDLK_a + 1));
        }
        break;
    }
    case SDL_MOUSEMOTION:
        // From window units to page pixels: at scale 2, position 101 is pixel 50.
        cursorX_ = e.motion.x / scale_;
        cursorY_ = e.motion.y / scale_;
        buttons_ = e.motion.state;
        cursorMoved_ = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        buttons_ = SDL_GetMouseState(nullptr, nullptr);
        break;
    default:
        break;
    }
}

void WindowHost::Present(bool force) {
    const std::uint64_t change = platform::vga::ChangeCount();
    // The cursor is not part of the page, so its movement does not show in the change count and
    // needs a flag of its own.
    if (!force && change == presentedChange_ && !cursorMoved_) return;
    presentedChange_ = change;
    cursorMoved_ = false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    const auto& page = platform::vga::page();
    Uint32 argb[16];
    for (int i = 0; i < 16; ++i) {
        const auto& c = platform::vga::kPalette[i];
        argb[i] = 0xFF000000u | static_cast<Uint32>(c.r) << 16 | static_cast<Uint32>(c.g) << 8 | c.b;
    }
    // A locked streaming texture does not promise its old contents, so the whole page is written
    // each time. Rows are found through the pitch, which is in bytes and may exceed the width of a
    // row.
    for (int y = 0; y < platform::vga::kHeight; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
        // The mask keeps the index inside the 16 palette entries.
        for (int x = 0; x < platform::vga::kWidth; ++x) row[x] = argb[page.pixels[y][x] & 15];
    }
    // The arrow goes into the texture, not the page, so the program's pixels stay intact and
    // nothing has to be restored when it moves. Rows and columns beyond the page edge are left
    // out, and blanks in the pattern let the page show through.
    if (cursorShown_) {
        for (int r = 0; r < static_cast<int>(sizeof kArrow / sizeof kArrow[0]); ++r) {
            const int y = cursorY_ + r;
            if (y < 0 || y >= platform::vga::kHeight) continue;
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
            for (int c = 0; kArrow[r][c]; ++c) {
                const int x = cursorX_ + c;
                if (x < 0 || x >= platform::vga::kWidth) continue;
                if (kArrow[r][c] == 'X') row[x] = 0xFF000000u;
                else if (kArrow[r][c] == '.') row[x] = 0xFFFFFFFFu;
            }
        }
    }
    SDL_UnlockTexture(texture_);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

// Shows the latest page before sleeping until an event comes. Events already queued behind it are
// handled in the same call, so a burst of them costs one redraw, at the next Idle.
void WindowHost::Idle() {
    Present(false);
    SDL_Event e;
    if (!SDL_WaitEvent(&e)) return;
    Handle(e);
    while (SDL_PollEvent(&e)) Handle(e);
}

}  // namespace

// The host is a local object whose address the machine keeps for the run, so it must live until
// the run is over. When the window cannot open, the function returns before the machine is
// prepared and no outputs are written.
int RunWindow(const Options& options) {
    WindowHost window(options);
    std::string error;
    if (!window.Open(error)) {
        std::fprintf(stderr, "kurvix: cannot open a window (%s); use --headless to run without a display\n",
                     error.c_str());
        return 1;
    }
    PrepareMachine(options, &window);
    const platform::RunResult result = RunKurvix();
    WriteOutputs(options);
    return result.status;
}

}  // namespace host::sdl
