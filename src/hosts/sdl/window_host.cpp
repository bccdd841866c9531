#include "hosts/sdl/window_host.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "hosts/key_script.h"
#include "hosts/sdl/window_keys.h"
#include "hosts/session.h"
#include "hosts/text_keystrokes.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/dos_process.h"
#include "platform/vga.h"

namespace hosts::sdl {

namespace {

constexpr int kWidth = platform::vga::kWidth;
constexpr int kHeight = platform::vga::kHeight;
constexpr int kMaxScale = 3;

// Keystrokes typed while the program does not wait for a key are kept, as
// many as the keyboard buffer of a PC holds; further ones are lost.
constexpr std::size_t kTypeAhead = 15;

// The speaker: a square wave.  Audio is started for a tone and stopped again
// once it has been silent for a while, so that an idle window has no audio
// thread (nor a device watch) waking it.
constexpr int kSampleRate = 48000;
constexpr Sint16 kToneLevel = 6000;
constexpr Uint32 kAudioKeptMs = 2000;

// The arrow of the mouse cursor, hot spot at the top left: 'X' black
// outline, '.' white fill.
constexpr const char* kArrow[] = {
    "X           ", "XX          ", "X.X         ", "X..X        ", "X...X       ",
    "X....X      ", "X.....X     ", "X......X    ", "X.......X   ", "X........X  ",
    "X.....XXXXX ", "X..X..X     ", "X.X X..X    ", "XX  X..X    ", "X    X..X   ",
    "     X..X   ", "      XX    ",
};

class WindowHost : public platform::Host {
public:
    explicit WindowHost(const Options& options) : options_(options) {}
    ~WindowHost() override { Close(); }
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    bool Open(std::string& error);
    void Close();

    void Idle() override;
    void ToneOn(int frequency_hz) override;
    void ToneOff() override;
    void Delay(int duration_ms) override;
    void MouseCursor(bool shown, int x, int y) override;
    bool ReadPointer(platform::PointerState& state) override;

private:
    int ChooseScale() const;
    bool WaitEvent(SDL_Event& e, int presentDueMs);
    void HandleEvents(const SDL_Event& first);
    void Handle(const SDL_Event& e);
    void Queue(const Keystroke& key);
    void PlaceInputMethod();
    int PresentIfChanged();
    void Present();
    void OpenAudio();
    void CloseAudio();
    static void AudioCallback(void* self, Uint8* stream, int length);

    const Options& options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool videoUp_ = false;

    std::deque<Keystroke> pending_;
    int imeColumn_ = -1, imeRow_ = -1;   // where the input method shows what is being composed

    // The page is presented when it changed, at most once a frame of the
    // display.
    std::uint64_t presentedChange_ = 0;
    bool mustPresent_ = true;
    Uint64 lastPresent_ = 0;
    Uint32 frameMs_ = 16;

    // The mouse driver's arrow (page pixels) and the real pointer.
    bool cursorShown_ = false;
    int cursorX_ = kWidth / 2, cursorY_ = kHeight / 2;
    int pointerX_ = kWidth / 2, pointerY_ = kHeight / 2;
    Uint32 buttons_ = 0;

    bool audioFailed_ = false;  // no sound to be had: no more tries
    SDL_AudioDeviceID audio_ = 0;
    Uint64 silentSince_ = 0;
    std::atomic<int> toneHz_{0};
    double phase_ = 0;          // audio thread only
};

int WindowHost::ChooseScale() const {
    if (options_.scale > 0) return options_.scale;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    // Room for the window's title bar.
    const int height = usable.h - 32;
    for (int k = kMaxScale; k > 1; --k) {
        if (kWidth * k <= usable.w && kHeight * k <= height) return k;
    }
    return 1;
}

// The video drivers that show a window to a person, in SDL's order.  SDL
// would otherwise fall back to a driver that draws into memory only, and the
// program would run where no one sees it.  Wayland needs XDG_RUNTIME_DIR (and
// only complains without it).  Empty when there is none.
std::string DisplayDrivers() {
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        if (name == "wayland" && !SDL_getenv("XDG_RUNTIME_DIR")) continue;
        if (!list.empty()) list += ',';
        list += name;
    }
    return list;
}

bool WindowHost::Open(std::string& error) {
    // SDL_VIDEODRIVER, when set, is the user's choice.
    const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (chosen == nullptr || *chosen == 0) {
        const std::string drivers = DisplayDrivers();
        if (drivers.empty()) {
            error = "no video driver for a display";
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The page is drawn by SDL's software renderer straight into the window
    // (X11's shared memory images): a 640 x 480 page of 16 colours needs no
    // GPU, and a GL renderer would load the driver's shader compiler, about
    // 90 MB resident and 60 ms more before the first frame.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    videoUp_ = true;
    const int scale = ChooseScale();
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Kurvix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * scale,
                               kHeight * scale, flags);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = SDL_GetError();
        return false;
    }
    // The page in page pixels, shown at the largest whole factor the window
    // holds (the chosen one, or what a full screen allows); mouse events
    // arrive in page pixels.
    SDL_RenderSetLogicalSize(renderer_, kWidth, kHeight);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    if (!texture_) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_StartTextInput();
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 && mode.refresh_rate > 0)
        frameMs_ = static_cast<Uint32>(1000 / mode.refresh_rate);
    Present();
    return true;
}

void WindowHost::Close() {
    CloseAudio();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (videoUp_) SDL_Quit();
    videoUp_ = false;
}

// --- speaker ---

void WindowHost::OpenAudio() {
    if (audio_ != 0 || options_.mute || audioFailed_) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        audioFailed_ = true;
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &WindowHost::AudioCallback;
    want.userdata = this;
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioFailed_ = true;
        return;
    }
    SDL_PauseAudioDevice(audio_, 0);
}

void WindowHost::CloseAudio() {
    if (audio_ == 0) return;
    SDL_CloseAudioDevice(audio_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_ = 0;
}

void WindowHost::AudioCallback(void* self, Uint8* stream, int length) {
    auto* host = static_cast<WindowHost*>(self);
    auto* out = reinterpret_cast<Sint16*>(stream);
    const int n = length / static_cast<int>(sizeof(Sint16));
    const int hz = host->toneHz_.load();
    for (int i = 0; i < n; ++i) {
        if (hz <= 0) {
            out[i] = 0;
            continue;
        }
        host->phase_ += static_cast<double>(hz) / kSampleRate;
        if (host->phase_ >= 1.0) host->phase_ -= 1.0;
        out[i] = host->phase_ < 0.5 ? kToneLevel : static_cast<Sint16>(-kToneLevel);
    }
    if (hz <= 0) host->phase_ = 0;
}

void WindowHost::ToneOn(int frequency_hz) {
    if (frequency_hz <= 0) return;
    OpenAudio();
    toneHz_ = frequency_hz;
}

void WindowHost::ToneOff() {
    toneHz_ = 0;
    silentSince_ = SDL_GetTicks64();
}

void WindowHost::Delay(int duration_ms) {
    // The program waits; the window keeps answering (and can be closed) in
    // the meantime.
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(duration_ms > 0 ? duration_ms : 0);
    for (;;) {
        const int due = PresentIfChanged();
        const Uint64 now = SDL_GetTicks64();
        if (now >= end) break;
        int wait = static_cast<int>(end - now);
        if (due >= 0 && due < wait) wait = due;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, wait) == 1) HandleEvents(e);
    }
}

// --- keyboard ---

void WindowHost::Queue(const Keystroke& key) {
    if (pending_.size() < kTypeAhead) pending_.push_back(key);
}

// Waits for the next event, at most until a deferred present is due (-1: none)
// or the silent audio device is to be closed.
// The input method composes at the console's cursor cell.
void WindowHost::PlaceInputMethod() {
    const int column = platform::console::CursorColumn();
    const int row = platform::console::CursorRow();
    if (column == imeColumn_ && row == imeRow_) return;
    imeColumn_ = column;
    imeRow_ = row;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    SDL_RenderLogicalToWindow(renderer_, static_cast<float>(column * 8), static_cast<float>(row * 16), &x0, &y0);
    SDL_RenderLogicalToWindow(renderer_, static_cast<float>(column * 8 + 8), static_cast<float>(row * 16 + 16), &x1,
                              &y1);
    SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    SDL_SetTextInputRect(&rect);
}

bool WindowHost::WaitEvent(SDL_Event& e, int presentDueMs) {
    int timeout = presentDueMs;
    if (audio_ != 0 && toneHz_ == 0) {
        const Uint64 close = silentSince_ + kAudioKeptMs;
        const Uint64 now = SDL_GetTicks64();
        if (now >= close) {
            CloseAudio();
        } else if (timeout < 0 || close - now < static_cast<Uint64>(timeout)) {
            timeout = static_cast<int>(close - now);
        }
    }
    if (timeout >= 0) return SDL_WaitEventTimeout(&e, timeout) == 1;
    if (SDL_WaitEvent(&e) == 1) return true;
    SDL_Delay(10);   // the event queue failed: do not spin
    return false;
}

void WindowHost::Idle() {
    for (;;) {
        if (!pending_.empty()) {
            if (platform::keyboard::BufferEmpty()) {
                const Keystroke key = pending_.front();
                pending_.pop_front();
                platform::keyboard::Type(key);
            }
            return;
        }
        const int due = PresentIfChanged();
        PlaceInputMethod();
        SDL_Event e;
        if (WaitEvent(e, due)) HandleEvents(e);
    }
}

void WindowHost::HandleEvents(const SDL_Event& first) {
    Handle(first);
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
}

// The window was closed: the program ends at once.  While it waits for the key
// that ends it after one of its own error messages, that is the error end.
[[noreturn]] void EndByClosing() {
    platform::process::EndRun(platform::process::ErrorEndMarked() ? platform::process::EndKind::Error
                                                                  : platform::process::EndKind::Quit);
}

void WindowHost::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        EndByClosing();
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: EndByClosing();
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: mustPresent_ = true; break;
        default: break;
        }
        break;
    case SDL_TEXTINPUT: {
        std::vector<Keystroke> keys;
        AppendTextKeystrokes(e.text.text, Untypable::Skip, keys);
        for (const Keystroke& key : keys) Queue(key);
        break;
    }
    case SDL_KEYDOWN: {
        Keystroke key;
        if (KeyKeystroke(e.key.keysym, key)) Queue(key);
        break;
    }
    case SDL_MOUSEMOTION:
        pointerX_ = e.motion.x < 0 ? 0 : e.motion.x >= kWidth ? kWidth - 1 : e.motion.x;
        pointerY_ = e.motion.y < 0 ? 0 : e.motion.y >= kHeight ? kHeight - 1 : e.motion.y;
        buttons_ = e.motion.state;
        if (cursorShown_ && (pointerX_ != cursorX_ || pointerY_ != cursorY_)) mustPresent_ = true;
        cursorX_ = pointerX_;
        cursorY_ = pointerY_;
        break;
    case SDL_MOUSEBUTTONDOWN:
        buttons_ |= SDL_BUTTON(e.button.button);
        break;
    case SDL_MOUSEBUTTONUP:
        buttons_ &= ~SDL_BUTTON(e.button.button);
        break;
    default:
        break;
    }
}

// --- mouse ---

void WindowHost::MouseCursor(bool shown, int x, int y) {
    if (shown != cursorShown_) {
        // The driver's arrow stands for the desktop's pointer over the window.
        SDL_ShowCursor(shown ? SDL_DISABLE : SDL_ENABLE);
        mustPresent_ = true;
    }
    if (shown && (x != cursorX_ || y != cursorY_)) mustPresent_ = true;
    cursorShown_ = shown;
    cursorX_ = x;
    cursorY_ = y;
    pointerX_ = x;
    pointerY_ = y;
    if (window_ && SDL_GetMouseFocus() == window_) {
        // The centre of the page pixel, so that the pointer reads back as x, y.
        int wx = 0, wy = 0;
        SDL_RenderLogicalToWindow(renderer_, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, &wx, &wy);
        SDL_WarpMouseInWindow(window_, wx, wy);
    }
}

bool WindowHost::ReadPointer(platform::PointerState& state) {
    // Brings the pointer up to date; keys typed meanwhile stay queued.
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    state.left = (buttons_ & SDL_BUTTON_LMASK) != 0;
    state.middle = (buttons_ & SDL_BUTTON_MMASK) != 0;
    state.right = (buttons_ & SDL_BUTTON_RMASK) != 0;
    state.x = pointerX_;
    state.y = pointerY_;
    return true;
}

// --- screen ---

// Presents the page if it changed and a frame has passed since the last
// present; otherwise returns the milliseconds until the present is due (-1:
// nothing to present).
int WindowHost::PresentIfChanged() {
    if (!mustPresent_ && platform::vga::ChangeCount() == presentedChange_) return -1;
    const Uint64 now = SDL_GetTicks64();
    if (now < lastPresent_ + frameMs_) return static_cast<int>(lastPresent_ + frameMs_ - now);
    Present();
    return -1;
}

void WindowHost::Present() {
    presentedChange_ = platform::vga::ChangeCount();
    mustPresent_ = false;
    lastPresent_ = SDL_GetTicks64();
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    Uint32 argb[16];
    for (int i = 0; i < 16; ++i) {
        const platform::vga::Rgb& c = platform::vga::kPalette[i];
        argb[i] = 0xFF000000u | static_cast<Uint32>(c.r) << 16 | static_cast<Uint32>(c.g) << 8 | c.b;
    }
    const platform::vga::Page& page = platform::vga::page();
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
        for (int x = 0; x < kWidth; ++x) row[x] = argb[page.pixels[y][x] & 15];
    }
    if (cursorShown_) {
        // Over the page only in the window: not part of the page itself.
        for (int r = 0; r < static_cast<int>(sizeof kArrow / sizeof kArrow[0]); ++r) {
            const int y = cursorY_ + r;
            if (y < 0 || y >= kHeight) continue;
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
            for (int c = 0; kArrow[r][c]; ++c) {
                const int x = cursorX_ + c;
                if (x < 0 || x >= kWidth) continue;
                if (kArrow[r][c] == 'X') row[x] = 0xFF000000u;
                else if (kArrow[r][c] == '.') row[x] = 0xFFFFFFFFu;
            }
        }
    }
    SDL_UnlockTexture(texture_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

}  // namespace

int RunWindow(const Options& options, ProgramEntry entry) {
    WindowHost window(options);
    std::string error;
    if (!window.Open(error)) {
        std::fprintf(stderr,
                     "kurvix: no display to open a window on (%s); run with --headless to work without one\n",
                     error.c_str());
        return 1;
    }
    return RunSession(options, window, entry).status;
}

}  // namespace hosts::sdl
