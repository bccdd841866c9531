#include "hosts/web/web_host.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/browser_keys.h"
#include "hosts/page_picture.h"
#include "hosts/page_svg.h"
#include "hosts/paste_text.h"
#include "hosts/printed_pages.h"
#include "hosts/text_keystrokes.h"
#include "hosts/web/page_bridge.h"
#include "platform/console.h"
#include "platform/dos_process.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/page_record.h"
#include "platform/printer.h"
#include "platform/vga.h"

namespace hosts::web {

namespace {

constexpr int kWidth = platform::vga::kWidth;
constexpr int kHeight = platform::vga::kHeight;

// Keystrokes typed while the program does not wait for a key are kept, as
// many as the keyboard buffer of a PC holds (the window's rule); a paste or
// a text from the input method is kept whole, up to kPasteLimit.
constexpr std::size_t kTypeAhead = 15;

// How the program is started: its settings file (none: KURVIX.FX or the
// built-in defaults) and the mouse (the parameter M).
struct Start {
    std::string file;
    bool mouse = false;
};

class WebHost : public platform::Host {
public:
    WebHost() : rgba_(static_cast<std::size_t>(kWidth) * kHeight * 4, 255) {}

    void Idle() override;
    void ToneOn(int frequency_hz) override { page::ToneOn(frequency_hz); }
    void ToneOff() override { page::ToneOff(); }
    void Delay(int duration_ms) override;
    void MouseCursor(bool shown, int x, int y) override;
    bool ReadPointer(platform::PointerState& state) override;

    // --- what the page's script hands in ---
    // A keydown: what the page is to do with it (KeyAnswer).
    int Key(std::string_view key, std::string_view code, unsigned modifiers);
    void Text(std::string_view utf8);
    int Paste(std::string_view utf8);
    void Composition(std::string_view utf8);
    void Pointer(int x, int y, unsigned buttons);
    void Restart(std::string file, bool mouse);
    // The date and time the program reads from the next start on (none: the
    // real one).
    void FixClock(std::optional<platform::clock::DateTime> clock) { clock_ = clock; }

    // --- a run ---
    void Run(ProgramEntry entry);
    PrintedPages& Printed() { return *printed_; }

private:
    void Queue(const platform::keyboard::Keystroke& key);
    void QueueAll(const std::vector<platform::keyboard::Keystroke>& keys);
    void WaitAfterEnd();
    void NotePrinting();
    void PlaceInputMethod();
    void PresentIfChanged();
    void Present();

    PagePicture picture_;
    std::vector<std::uint8_t> rgba_;
    std::deque<platform::keyboard::Keystroke> pending_;
    Start start_;
    std::optional<platform::clock::DateTime> clock_;
    std::optional<Start> next_;      // a new start asked for
    bool running_ = false;
    bool keyAfterEnd_ = false;       // a key after the run ended: start again
    std::unique_ptr<PrintedPages> printed_ = std::make_unique<PrintedPages>();
    std::uint64_t printedBytes_ = 0;

    std::uint64_t presentedChange_ = 0;
    bool mustPresent_ = true;
    CompositionBox inputBox_{-1, -1, 0, 0};

    bool cursorShown_ = false;
    int cursorX_ = kWidth / 2, cursorY_ = kHeight / 2;
    unsigned buttons_ = 0;
};

WebHost& TheHost() {
    static WebHost host;
    return host;
}

// --- waiting ---

void WebHost::Idle() {
    for (;;) {
        NotePrinting();
        // A new start ends this run; nothing is lost, the program writes no
        // file but the printer's, which the page keeps until the next start.
        if (next_) platform::process::EndRun(platform::process::EndKind::Quit);
        if (!pending_.empty()) {
            if (platform::keyboard::BufferEmpty()) {
                const platform::keyboard::Keystroke key = pending_.front();
                pending_.pop_front();
                platform::keyboard::Type(key);
            }
            return;
        }
        PresentIfChanged();
        PlaceInputMethod();
        page::Wait(-1);
    }
}

void WebHost::Delay(int duration_ms) {
    // The program pauses; the page keeps answering meanwhile (keys are kept).
    PresentIfChanged();
    const double end = page::Now() + (duration_ms > 0 ? duration_ms : 0);
    for (double now = page::Now(); now < end; now = page::Now()) {
        page::Wait(static_cast<int>(end - now) + 1);
        PresentIfChanged();
    }
}

// --- keys and text ---

// What the page does with a keydown: let the browser have it, or not (the
// program took it), or one of the page's own keys.
enum KeyAnswer : int {
    kBrowsersKey = 0,
    kTaken = 1,
    kScreenshotKey = 2,
    kSaveSettingsKey = 3,
    kPasteKey = 4,
    kFullscreenKey = 5,
};

int WebHost::Key(std::string_view key, std::string_view code, unsigned modifiers) {
    const BrowserKey k = BrowserKeyOf(key, code, modifiers);
    switch (k.kind) {
    case BrowserKey::Kind::None: return kBrowsersKey;
    case BrowserKey::Kind::Keystroke: Queue(k.keystroke); break;
    case BrowserKey::Kind::Text: Text(k.text); break;
    case BrowserKey::Kind::Page:
        switch (k.page) {
        case PageKey::Screenshot: return kScreenshotKey;
        case PageKey::SaveSettings: return kSaveSettingsKey;
        case PageKey::Paste: return kPasteKey;
        case PageKey::Fullscreen: return kFullscreenKey;
        case PageKey::None: return kBrowsersKey;
        }
        break;
    }
    if (!running_) keyAfterEnd_ = true;
    return kTaken;
}

void WebHost::Text(std::string_view utf8) {
    std::vector<platform::keyboard::Keystroke> keys;
    AppendTextKeystrokes(utf8, Untypable::Skip, keys);
    // One character is a key typed; more at once come from the input method,
    // whole.
    if (keys.size() == 1) Queue(keys[0]);
    else QueueAll(keys);
    if (!running_ && !keys.empty()) keyAfterEnd_ = true;
}

// The text typed as a paste types it; returns the characters left out.
int WebHost::Paste(std::string_view utf8) {
    const std::size_t room = pending_.size() < kPasteLimit ? kPasteLimit - pending_.size() : 0;
    const PastedText pasted = PasteKeystrokes(utf8, room);
    QueueAll(pasted.keys);
    return static_cast<int>(pasted.dropped);
}

void WebHost::Composition(std::string_view utf8) {
    if (picture_.SetComposition(utf8)) mustPresent_ = true;
}

void WebHost::Queue(const platform::keyboard::Keystroke& key) {
    if (pending_.size() < kTypeAhead) pending_.push_back(key);
}

void WebHost::QueueAll(const std::vector<platform::keyboard::Keystroke>& keys) {
    for (const platform::keyboard::Keystroke& key : keys) {
        if (pending_.size() >= kPasteLimit) break;
        pending_.push_back(key);
    }
}

// --- mouse ---

void WebHost::Pointer(int x, int y, unsigned buttons) {
    buttons_ = buttons;
    if (x < 0) x = 0;
    if (x >= kWidth) x = kWidth - 1;
    if (y < 0) y = 0;
    if (y >= kHeight) y = kHeight - 1;
    if (cursorShown_ && (x != cursorX_ || y != cursorY_)) mustPresent_ = true;
    cursorX_ = x;
    cursorY_ = y;
}

void WebHost::MouseCursor(bool shown, int x, int y) {
    if (shown != cursorShown_) {
        page::ArrowShown(shown);
        mustPresent_ = true;
    }
    if (shown && (x != cursorX_ || y != cursorY_)) mustPresent_ = true;
    cursorShown_ = shown;
    // A page cannot move the browser's pointer: the arrow goes there, and the
    // pointer takes it along when it moves next.
    cursorX_ = x;
    cursorY_ = y;
}

bool WebHost::ReadPointer(platform::PointerState& state) {
    state.left = (buttons_ & 1) != 0;
    state.right = (buttons_ & 2) != 0;
    state.middle = false;
    state.x = cursorX_;
    state.y = cursorY_;
    return true;
}

// --- the page ---

void WebHost::NotePrinting() {
    const std::uint64_t sent = platform::printer::BytesSent();
    if (sent == printedBytes_) return;
    printedBytes_ = sent;
    page::Printed();
}

// The input method composes at the console's cursor cell, or where its
// composition is drawn.
void WebHost::PlaceInputMethod() {
    CompositionBox box{platform::console::CursorColumn() * 8, platform::console::CursorRow() * 16, 8, 16};
    if (picture_.Composing() && picture_.Composed().width > 0) box = picture_.Composed();
    if (box.x == inputBox_.x && box.y == inputBox_.y && box.width == inputBox_.width &&
        box.height == inputBox_.height)
        return;
    inputBox_ = box;
    page::PlaceInput(box.x, box.y, box.width, box.height);
}

void WebHost::PresentIfChanged() {
    if (mustPresent_ || platform::vga::ChangeCount() != presentedChange_) Present();
}

void WebHost::Present() {
    presentedChange_ = platform::vga::ChangeCount();
    mustPresent_ = false;
    picture_.SetArrow(cursorShown_, cursorX_, cursorY_);
    const platform::vga::Page& picture =
        picture_.Compose(platform::console::CursorColumn(), platform::console::CursorRow());
    std::uint8_t* out = rgba_.data();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x, out += 4) {
            const platform::vga::Rgb& c = platform::vga::kPalette[picture.pixels[y][x] & 15];
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
        }
    }
    page::Show(rgba_.data());
}

// --- runs ---

void WebHost::Restart(std::string file, bool mouse) {
    next_ = Start{std::move(file), mouse};
}

void WebHost::Run(ProgramEntry entry) {
    if (next_) start_ = *next_;
    next_.reset();
    pending_.clear();
    keyAfterEnd_ = false;
    // The printed pages stay until the next start.
    platform::printer::SetSink(nullptr);
    printed_ = std::make_unique<PrintedPages>();
    printedBytes_ = 0;
    platform::MachineConfig config;
    if (!start_.file.empty()) config.parameters.push_back(start_.file);
    if (start_.mouse) config.parameters.push_back("M");
    config.clock = clock_;
    config.host = this;
    config.printerSink = printed_.get();
    platform::ResetMachine(config);
    // The page can be saved as SVG at any time: its record is always kept.
    platform::page_record::SetEnabled(true);
    cursorShown_ = false;
    mustPresent_ = true;
    running_ = true;
    page::Started();
    const platform::RunResult result = platform::RunProgram(entry);
    running_ = false;
    platform::SetHost(nullptr);
    NotePrinting();
    if (next_) return;
    Present();
    page::Ended(result.kind == platform::process::EndKind::Error ? 1 : 0);
    WaitAfterEnd();
}

// After the end: the last page stays until a key or a new start.
void WebHost::WaitAfterEnd() {
    pending_.clear();
    while (!next_ && !keyAfterEnd_) {
        PresentIfChanged();
        page::Wait(-1);
    }
}

struct Exports {
    SettingsText settingsText = nullptr;
    std::string result;   // the bytes the page asked for last
    int resultWidth = 0, resultHeight = 0;
};
Exports exports;

}  // namespace

void RunPage(ProgramEntry entry, SettingsText settingsText) {
    exports.settingsText = settingsText;
    for (;;) TheHost().Run(entry);
}

}  // namespace hosts::web

// ---- What the page's script calls (exported under these names).
using hosts::web::TheHost;
using hosts::web::exports;

extern "C" {

int kurvix_key(const char* key, const char* code, int modifiers) {
    return TheHost().Key(key, code, static_cast<unsigned>(modifiers));
}
void kurvix_text(const char* utf8) { TheHost().Text(utf8); }
int kurvix_paste(const char* utf8) { return TheHost().Paste(utf8); }
void kurvix_composition(const char* utf8) { TheHost().Composition(utf8); }
void kurvix_pointer(int x, int y, int buttons) { TheHost().Pointer(x, y, static_cast<unsigned>(buttons)); }
void kurvix_start(const char* file, int mouse) { TheHost().Restart(file, mouse != 0); }
// The clock fixed as --clock fixes it ('YYYY-MM-DD HH:MM'; empty: the real
// one) from the next start on; 0 for a text that is no such date.
int kurvix_clock(const char* text) {
    if (*text == 0) {
        TheHost().FixClock(std::nullopt);
        return 1;
    }
    hosts::Options options;
    std::string error;
    if (!hosts::ParseOptions({"--clock", text}, options, error) || !options.clock) return 0;
    TheHost().FixClock(options.clock);
    return 1;
}

// The page's palette indices (640 x 480), as a screenshot writes them, and
// its 16 colours (red, green, blue each).
const std::uint8_t* kurvix_page_indices() { return &platform::vga::page().pixels[0][0]; }
const std::uint8_t* kurvix_palette() {
    static_assert(sizeof(platform::vga::Rgb) == 3);
    return &platform::vga::kPalette[0].r;
}

// The page as an SVG file (what `--screenshot x.svg` writes) in the result.
void kurvix_screenshot_svg() { exports.result = hosts::PageSvg(hosts::CurrentVectorPage()); }

// The settings file of the form (UTF-8 with LF, or Shift-JIS with CR LF) in
// the result; 0 with the reason (UTF-8) there when a settings file cannot
// hold the form.
int kurvix_settings(int utf8) {
    std::string bytes, fault = "the program gives no settings to save";
    const bool ok = exports.settingsText != nullptr && exports.settingsText(utf8 != 0, bytes, fault);
    exports.result = ok ? bytes : fault;
    return ok ? 1 : 0;
}

// What the printer received since the start.
int kurvix_printed_size() { return static_cast<int>(TheHost().Printed().Bytes().size()); }
void kurvix_printed_bytes() { exports.result = TheHost().Printed().Bytes(); }
int kurvix_printed_pages() { return TheHost().Printed().PageCount(); }
// Page n of the virtual printer into the result (0 white, 1 black).
void kurvix_printed_page(int n) {
    const hosts::PrintedPage page = TheHost().Printed().Page(n);
    exports.result.assign(page.indices.begin(), page.indices.end());
    exports.resultWidth = page.width;
    exports.resultHeight = page.height;
}

const char* kurvix_result_data() { return exports.result.data(); }
int kurvix_result_size() { return static_cast<int>(exports.result.size()); }
int kurvix_result_width() { return exports.resultWidth; }
int kurvix_result_height() { return exports.resultHeight; }

}  // extern "C"
