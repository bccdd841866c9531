#include "hosts/sdl/window_host.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/messages.h"
#include "hosts/page_picture.h"
#include "hosts/paste_text.h"
#include "hosts/sdl/x11_errors.h"
#include "hosts/sdl/window_actions.h"
#include "hosts/sdl/window_keys.h"
#include "hosts/sdl/window_sound.h"
#include "hosts/sdl/window_view.h"
#include "hosts/session.h"
#include "hosts/text_keystrokes.h"
#include "hosts/window_layout.h"
#include "hosts/window_title.h"
#include "platform/console.h"
#include "platform/dos_process.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "platform/vga.h"

namespace hosts::sdl {

namespace {

constexpr int kWidth = platform::vga::kWidth;
constexpr int kHeight = platform::vga::kHeight;

// Keystrokes typed while the program does not wait for a key are kept, as
// many as the keyboard buffer of a PC holds; further ones are lost.  A paste
// or a long text from the input method is kept whole, up to kPasteLimit.
constexpr std::size_t kTypeAhead = 15;

// Whether the program is running (inside RunSession): a lost display then
// ends the run.
bool runInProgress = false;
bool InsideRun() { return runInProgress; }

class WindowHost : public platform::Host {
public:
    explicit WindowHost(const Options& options) : options_(options), sound_(options.mute) {}
    ~WindowHost() override { Close(); }
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    bool Open(std::string& error);
    void Close();

    // After an error end: whether nobody has answered the message yet, and
    // the wait for a key (or the close button) that does.
    bool ErrorUnanswered() const { return !errorAnswered_ && !closed_; }
    void HoldAfterError();

    void Idle() override;
    void ToneOn(int frequency_hz) override { sound_.ToneOn(frequency_hz); }
    void ToneOff() override { sound_.ToneOff(); }
    void Delay(int duration_ms) override;
    void MouseCursor(bool shown, int x, int y) override;
    bool ReadPointer(platform::PointerState& state) override;

private:
    bool WaitEvent(SDL_Event& e, int presentDueMs);
    void HandleEvents(const SDL_Event& first);
    void Handle(const SDL_Event& e);
    void HandleKey(const SDL_KeyboardEvent& key);
    void CloseButton();
    void DoHostKey(HostKey key);
    void Queue(const Keystroke& key);
    void QueueAll(const std::vector<Keystroke>& keys);
    void Paste(bool selectionFirst);
    void SaveSettings();
    void SetComposition(std::string_view text);
    void NotePrinting();
    void UpdateTitle();
    void PlaceInputMethod();
    void PointerAt(int windowX, int windowY);
    int PresentIfChanged();
    void Present();

    const Options& options_;
    WindowView view_;
    WindowSound sound_;
    WindowTitle title_;

    PagePicture picture_;
    std::deque<Keystroke> pending_;
    SDL_Rect inputRect_{-1, -1, 0, 0};    // where the input method was told the text is
    PagePlace inputPlace_;

    std::uint64_t printedBytes_ = 0;
    bool errorAnswered_ = false;   // a key reached the program after its error message
    bool closed_ = false;          // the close button ended the run
    bool holding_ = false;         // HoldAfterError waits
    bool holdEnded_ = false;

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
};

// --- opening and closing ---

bool WindowHost::Open(std::string& error) {
    if (!view_.OpenVideo(error)) return false;
    if (view_.OnX11()) WatchX11Errors(&InsideRun);
    const ScaleFilter filter = options_.smoothScale ? ScaleFilter::Smooth : ScaleFilter::Whole;
    if (!view_.OpenWindow(options_.scale, options_.fullscreen, filter, error)) return false;
    title_.SetFile(SettingsFileName(options_));
    UpdateTitle();
    frameMs_ = view_.FrameMs();
    Present();
    return true;
}

void WindowHost::Close() {
    sound_.Close();
    if (DisplayWasLost()) {
        view_.Abandon();   // nothing more is asked of a display that is gone
        return;
    }
    try {
        view_.Close();
    } catch (const DisplayLost&) {
        view_.Abandon();
    }
}

// --- waiting ---

// Waits for the next event, at most until a deferred present is due (-1:
// none), the silent audio device is to be closed or the title changes.
bool WindowHost::WaitEvent(SDL_Event& e, int presentDueMs) {
    int timeout = presentDueMs;
    for (const int due : {sound_.CloseWhenSilent(), title_.ChangesInMs(SDL_GetTicks64())}) {
        if (due >= 0 && (timeout < 0 || due < timeout)) timeout = due;
    }
    if (timeout >= 0) return SDL_WaitEventTimeout(&e, timeout) == 1;
    if (SDL_WaitEvent(&e) == 1) return true;
    SDL_Delay(10);   // the event queue failed: do not spin
    return false;
}

void WindowHost::Idle() {
    for (;;) {
        NotePrinting();
        UpdateTitle();
        if (!pending_.empty()) {
            if (platform::keyboard::BufferEmpty()) {
                const Keystroke key = pending_.front();
                pending_.pop_front();
                if (platform::process::ErrorEndMarked()) errorAnswered_ = true;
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

void WindowHost::Delay(int duration_ms) {
    // The program waits; the window keeps answering (and can be closed) in
    // the meantime.
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(duration_ms > 0 ? duration_ms : 0);
    for (;;) {
        UpdateTitle();
        const int due = PresentIfChanged();
        const Uint64 now = SDL_GetTicks64();
        if (now >= end) break;
        int wait = static_cast<int>(end - now);
        if (due >= 0 && due < wait) wait = due;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, wait) == 1) HandleEvents(e);
    }
}

void WindowHost::HoldAfterError() {
    holding_ = true;
    title_.SetErrorEnd();
    pending_.clear();
    while (!holdEnded_) {
        UpdateTitle();
        const int due = PresentIfChanged();
        SDL_Event e;
        if (WaitEvent(e, due)) HandleEvents(e);
    }
}

// --- events ---

void WindowHost::HandleEvents(const SDL_Event& first) {
    Handle(first);
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
}

// The close button: the program ends at once.  While it waits for the key
// that ends it after one of its own error messages, that is the error end.
void WindowHost::CloseButton() {
    if (holding_) {
        holdEnded_ = true;
        return;
    }
    closed_ = true;
    platform::process::EndRun(platform::process::ErrorEndMarked() ? platform::process::EndKind::Error
                                                                  : platform::process::EndKind::Quit);
}

void WindowHost::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: CloseButton(); break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: CloseButton(); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: mustPresent_ = true; break;
        default: break;
        }
        break;
    case SDL_TEXTEDITING: SetComposition(e.edit.text); break;
    case SDL_TEXTEDITING_EXT:
        SetComposition(e.editExt.text != nullptr ? e.editExt.text : "");
        SDL_free(e.editExt.text);
        break;
    case SDL_TEXTINPUT: {
        SetComposition("");
        if (holding_) break;
        std::vector<Keystroke> keys;
        AppendTextKeystrokes(e.text.text, Untypable::Skip, keys);
        // One character is a key typed; more at once come from the input
        // method, whole.
        if (keys.size() == 1) Queue(keys[0]);
        else QueueAll(keys);
        break;
    }
    case SDL_KEYDOWN: HandleKey(e.key); break;
    case SDL_MOUSEMOTION:
        PointerAt(e.motion.x, e.motion.y);
        buttons_ = e.motion.state & ~SDL_BUTTON_MMASK;
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_MIDDLE) {
            if (!holding_) Paste(true);
        } else {
            buttons_ |= SDL_BUTTON(e.button.button);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_MIDDLE) buttons_ &= ~SDL_BUTTON(e.button.button);
        break;
    default: break;
    }
}

void WindowHost::HandleKey(const SDL_KeyboardEvent& key) {
    const HostKey host = HostKeyOf(key.keysym);
    if (host != HostKey::None) {
        if (key.repeat == 0) DoHostKey(host);
        return;
    }
    if (holding_) {
        // Any key but Shift, Ctrl, Alt and the like alone answers the message.
        const SDL_Keycode k = key.keysym.sym;
        const bool modifier = (k >= SDLK_LCTRL && k <= SDLK_RGUI) || k == SDLK_CAPSLOCK || k == SDLK_NUMLOCKCLEAR ||
                              k == SDLK_SCROLLLOCK || k == SDLK_MODE;
        if (!modifier) holdEnded_ = true;
        return;
    }
    Keystroke keystroke;
    if (KeyKeystroke(key.keysym, keystroke)) Queue(keystroke);
}

void WindowHost::Queue(const Keystroke& key) {
    if (pending_.size() < kTypeAhead) pending_.push_back(key);
}

void WindowHost::QueueAll(const std::vector<Keystroke>& keys) {
    for (const Keystroke& key : keys) {
        if (pending_.size() >= kPasteLimit) break;
        pending_.push_back(key);
    }
}

void WindowHost::SetComposition(std::string_view text) {
    if (picture_.SetComposition(text)) mustPresent_ = true;
}

// --- the window's own keys ---

void WindowHost::DoHostKey(HostKey key) {
    switch (key) {
    case HostKey::Fullscreen:
        view_.ToggleFullscreen();
        mustPresent_ = true;
        break;
    case HostKey::Screenshot: title_.Note(SaveScreenshot(), SDL_GetTicks64()); break;
    case HostKey::Paste:
        if (!holding_) Paste(false);
        break;
    case HostKey::SaveSettings: SaveSettings(); break;
    case HostKey::None: break;
    }
}

// The clipboard's text typed as keys.
void WindowHost::Paste(bool selectionFirst) {
    const std::size_t room = pending_.size() < kPasteLimit ? kPasteLimit - pending_.size() : 0;
    const PastedText pasted = PasteKeystrokes(ClipboardText(selectionFirst), room);
    QueueAll(pasted.keys);
    if (pasted.dropped > 0) {
        sound_.Beep();
        title_.Note(Format(Tr("characters of the paste left out: %s"), {std::to_string(pasted.dropped)}),
                    SDL_GetTicks64());
    }
}

// The form's settings saved: into the --save-settings PATH when one was
// given, else into a new file of the current folder (KURVIX.FX when there is
// none yet, else KURVIX-2.FX, KURVIX-3.FX, ...): no file is overwritten but
// the one the user named.  The title says where it went.
void WindowHost::SaveSettings() {
    const std::string path =
        options_.saveSettingsPath.empty() ? NewSettingsFilePath() : options_.saveSettingsPath;
    if (path.empty()) {
        title_.Note(Tr("settings not saved: no free file name in the current folder"), SDL_GetTicks64());
        return;
    }
    std::string reason;
    const std::string shown = ShownName(AbsolutePath(path), kShownPathLength);
    if (SaveSettingsFile(options_, path, &reason)) {
        title_.Note(Format(Tr("settings saved to %s"), {shown}), SDL_GetTicks64());
    } else {
        title_.Note(Format(Tr("settings not saved to %s: %s"), {shown, reason}), SDL_GetTicks64());
    }
}

// A HardCopy sends bytes to the printer: the title says where they went.
void WindowHost::NotePrinting() {
    const std::uint64_t sent = platform::printer::BytesSent();
    if (sent == printedBytes_) return;
    printedBytes_ = sent;
    title_.Note(Format(Tr("printed to %s"), {ShownName(AbsolutePath(options_.printerPath), kShownPathLength)}),
                SDL_GetTicks64());
}

void WindowHost::UpdateTitle() {
    if (platform::process::ErrorEndMarked()) title_.SetErrorEnd();
    view_.SetTitle(title_.Text(SDL_GetTicks64()));
}

// The input method composes at the console's cursor cell, or where its
// composition is drawn.
void WindowHost::PlaceInputMethod() {
    CompositionBox box{platform::console::CursorColumn() * 8, platform::console::CursorRow() * 16, 8, 16};
    if (picture_.Composing() && picture_.Composed().width > 0) box = picture_.Composed();
    const PagePlace place = view_.Place();
    const SDL_Rect rect{box.x, box.y, box.width, box.height};
    if (rect.x == inputRect_.x && rect.y == inputRect_.y && rect.w == inputRect_.w && rect.h == inputRect_.h &&
        place.x == inputPlace_.x && place.y == inputPlace_.y && place.width == inputPlace_.width) {
        return;
    }
    inputRect_ = rect;
    inputPlace_ = place;
    view_.PlaceTextInput(box.x, box.y, box.width, box.height);
}

// --- mouse ---

void WindowHost::PointerAt(int windowX, int windowY) {
    WindowToPage(view_.Place(), windowX, windowY, pointerX_, pointerY_);
    if (cursorShown_ && (pointerX_ != cursorX_ || pointerY_ != cursorY_)) mustPresent_ = true;
    cursorX_ = pointerX_;
    cursorY_ = pointerY_;
}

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
    if (view_.Window() && SDL_GetMouseFocus() == view_.Window()) {
        // The centre of the page pixel, so that the pointer reads back as x, y.
        const PagePlace pixel = PageToWindow(view_.Place(), x, y, 1, 1);
        SDL_WarpMouseInWindow(view_.Window(), pixel.x + pixel.width / 2, pixel.y + pixel.height / 2);
    }
}

bool WindowHost::ReadPointer(platform::PointerState& state) {
    // Brings the pointer up to date; keys typed meanwhile stay queued.
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    state.left = (buttons_ & SDL_BUTTON_LMASK) != 0;
    state.middle = false;   // the middle button pastes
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
    picture_.SetArrow(cursorShown_, cursorX_, cursorY_);
    view_.Show(picture_.Compose(platform::console::CursorColumn(), platform::console::CursorRow()));
}

}  // namespace

int RunWindow(const Options& options, ProgramEntry entry) {
    WindowHost window(options);
    std::string error;
    try {
        if (!window.Open(error)) {
            std::fprintf(
                stderr, "kurvix: %s\n",
                Format(Tr("no display to open a window on (%s); run with --headless to work without one"),
                       {error})
                    .c_str());
            return 1;
        }
    } catch (const DisplayLost&) {
        std::fprintf(stderr, "kurvix: %s\n", Tr("the display went away while the window opened"));
        return 1;
    }
    runInProgress = true;
    const platform::RunResult result = RunSession(options, window, entry);
    runInProgress = false;
    if (result.kind == platform::process::EndKind::Lost) {
        std::fprintf(stderr, "kurvix: %s\n", Tr("the window's display went away; the program ended there"));
        return result.status;
    }
    if (result.kind == platform::process::EndKind::Error && window.ErrorUnanswered()) {
        try {
            window.HoldAfterError();
        } catch (const DisplayLost&) {
        }
    }
    return result.status;
}

}  // namespace hosts::sdl
