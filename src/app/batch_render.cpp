#include "app/batch_render.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/host_interface.h"
#include "hosts/session.h"
#include "platform/keyboard.h"
#include "platform/observer.h"
#include "platform/dos_process.h"
#include "platform/text.h"
#include "shell/shell.h"

namespace app {

namespace {

using hosts::WriteScreenshot;

constexpr std::uint8_t kScanDown = 0x50;
// Windows of the main form: the Name is selected at the first wait, Draw is
// 18 lines below it and HardCopy 5 below Draw.
constexpr int kNameToDraw = 18;
constexpr int kDrawToHardCopy = 5;
// The settings file read when the command line names none.
constexpr const char* kDefaultSettingsFile = "KURVIX.FX";

struct Keystroke {
    std::string bytes;   // one byte, or a double-byte character
    bool extended = false;
};

struct SampleLine {
    int index;
    double x, y;
    bool ok, visible;
    std::uint8_t bits;
};

std::string BitsText(std::uint8_t bits) {
    static const struct { std::uint8_t bit; const char* name; } names[] = {
        {0x01, "square root of a negative number"}, {0x02, "logarithm of a negative number"},
        {0x04, "overflow"}, {0x08, "denormal operand"}, {0x10, "division by zero"},
        {0x20, "underflow"}, {0x40, "inexact result"}, {0x80, "invalid operation"},
    };
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", bits);
    std::string text = hex;
    for (const auto& n : names) {
        if (bits & n.bit) {
            text += text.size() == 4 ? " (" : ", ";
            text += n.name;
        }
    }
    if (bits) text += ")";
    return text;
}

class BatchHost final : public platform::Host, public platform::observer::Listener {
public:
    BatchHost(const Options& options, std::string nameSjis) : options_(options), name_(std::move(nameSjis)) {}

    void Idle() override;
    void Notice(std::string_view sjis) override { notices_.push_back(platform::SjisToUtf8(sjis)); }
    void Sample(int index, double x, double y, bool ok, bool visible, std::uint8_t bits) override {
        samples_.push_back(SampleLine{index, x, y, ok, visible, bits});
    }
    void DrawStarted() override {
        notices_.clear();
        samples_.clear();
    }
    void DrawEnded(bool drawnToEnd) override {
        drawEnded_ = true;
        drawnToEnd_ = drawnToEnd;
    }
    void FormWaiting() override { formWaiting_ = true; }

    bool DrawnToEnd() const { return drawEnded_ && drawnToEnd_; }
    bool ScreenshotFailed() const { return screenshotFailed_; }
    bool WriteReport(const std::string& path) const;

private:
    enum class Phase { StartUp, TypingDraw, Drawing, TypingPrint, Printing };

    void Queue(std::string bytes) { pending_.push_back(Keystroke{std::move(bytes), false}); }
    void QueueDown(int times) {
        for (int i = 0; i < times; ++i) pending_.push_back(Keystroke{std::string(1, static_cast<char>(kScanDown)), true});
    }
    void TypeNext();
    void Answer();
    void FormIdleAfterDraw();

    const Options& options_;
    std::string name_;
    Phase phase_ = Phase::StartUp;
    std::deque<Keystroke> pending_;
    bool formWaiting_ = false;
    bool drawEnded_ = false;
    bool drawnToEnd_ = false;
    bool screenshotFailed_ = false;
    std::vector<std::string> notices_;
    std::vector<SampleLine> samples_;
};

void BatchHost::TypeNext() {
    Keystroke k = pending_.front();
    pending_.pop_front();
    if (k.extended) platform::keyboard::TypeExtended(static_cast<std::uint8_t>(k.bytes[0]));
    else if (k.bytes.size() == 1) platform::keyboard::TypeByte(static_cast<std::uint8_t>(k.bytes[0]));
    else platform::keyboard::TypeText(k.bytes);
}

// A wait for a key gets E (which ends any notice and the glyph-error wait),
// except the question after an arithmetic error, which gets Y: it is the one
// wait whose prompt stands right before the cursor.
void BatchHost::Answer() {
    // In the text grid a byte stands for a cell, so the row's bytes up to the
    // cursor are what was written last on the cursor's row.
    const std::string row = platform::console::RowText(platform::console::CursorRow());
    const std::string_view question = platform::Sj("続けますか Y/N:");
    const std::size_t cursor = static_cast<std::size_t>(platform::console::CursorColumn());
    const bool asked = cursor >= question.size() && row.size() >= cursor &&
                       row.compare(cursor - question.size(), question.size(), question) == 0;
    platform::keyboard::TypeByte(asked ? 'Y' : 'E');
}

void BatchHost::FormIdleAfterDraw() {
    if (!WriteScreenshot(options_.renderPath)) screenshotFailed_ = true;
    if (options_.printPath.empty() || screenshotFailed_) platform::process::EndRun(platform::process::EndKind::Keys);
    QueueDown(kDrawToHardCopy);
    Queue("\r");
    phase_ = Phase::TypingPrint;
    TypeNext();
}

void BatchHost::Idle() {
    const bool formWaiting = formWaiting_;
    formWaiting_ = false;
    if (!platform::keyboard::BufferEmpty()) return;
    if (platform::process::ErrorEndMarked()) {   // a start-up error waits for its key
        Answer();
        return;
    }
    switch (phase_) {
    case Phase::StartUp:
        if (!formWaiting) {
            Answer();
            return;
        }
        Queue("\r");   // edit the Name
        for (std::size_t i = 0; i < name_.size(); ++i) {
            const auto c = static_cast<std::uint8_t>(name_[i]);
            const std::size_t n = platform::IsSjisLead(c) && i + 1 < name_.size() ? 2 : 1;
            Queue(name_.substr(i, n));
            i += n - 1;
        }
        Queue("\r");
        QueueDown(kNameToDraw);
        Queue("\r");   // Draw
        phase_ = Phase::TypingDraw;
        TypeNext();
        return;
    case Phase::TypingDraw:
    case Phase::TypingPrint:
        if (!pending_.empty()) {
            TypeNext();
            return;
        }
        phase_ = phase_ == Phase::TypingDraw ? Phase::Drawing : Phase::Printing;
        [[fallthrough]];
    case Phase::Drawing:
    case Phase::Printing:
        if (!formWaiting) {
            Answer();
            return;
        }
        if (phase_ == Phase::Drawing) {
            FormIdleAfterDraw();
            return;
        }
        platform::process::EndRun(platform::process::EndKind::Keys);
    }
}

bool BatchHost::WriteReport(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (const std::string& n : notices_) out << "notice: " << n << '\n';
    char line[160];
    for (const SampleLine& s : samples_) {
        if (s.ok)
            std::snprintf(line, sizeof line, "sample %d X=%.10g Y=%.10g %s bits=", s.index, s.x, s.y,
                          s.visible ? "visible" : "hidden");
        else
            std::snprintf(line, sizeof line, "sample %d X=%.10g Y=failed hidden bits=", s.index, s.x);
        out << line << BitsText(s.bits) << '\n';
    }
    return static_cast<bool>(out);
}

}  // namespace

std::string DefaultBatchName(const Options& options) {
    if (!options.parameters.empty() && options.parameters[0].size() >= 2) {
        const std::string& file = options.parameters[0];
        const std::size_t slash = file.find_last_of('/');
        return slash == std::string::npos ? file : file.substr(slash + 1);
    }
    // Without a file name the program reads KURVIX.FX of the current
    // directory, when there is one.
    if (std::FILE* file = std::fopen(kDefaultSettingsFile, "rb")) {
        std::fclose(file);
        return kDefaultSettingsFile;
    }
    return "Kurvix";
}

int RunBatch(const Options& options) {
    const std::string name = options.renderName ? *options.renderName : DefaultBatchName(options);
    std::string sjis;
    bool printable = platform::Utf8ToSjis(name, sjis);
    for (char c : sjis) printable = printable && static_cast<std::uint8_t>(c) >= 0x20 && c != 0x7F;
    if (!printable) {
        std::fprintf(stderr, "kurvix: --name: the Name must be printable text with a Shift-JIS form\n");
        return 2;
    }
    Options run = options;
    // The printer gets only the --print hardcopy.
    run.printerPath = options.printPath;
    BatchHost host(run, sjis);
    const platform::RunResult result = hosts::RunSession(run, host, shell::Main, &host);
    if (!options.reportPath.empty() && !host.WriteReport(options.reportPath)) {
        std::fprintf(stderr, "kurvix: cannot write the report %s\n", options.reportPath.c_str());
    }
    if (result.kind == platform::process::EndKind::Error) return 1;
    if (host.ScreenshotFailed()) return 1;
    return host.DrawnToEnd() ? 0 : 3;
}

}  // namespace app
