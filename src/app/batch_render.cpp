/*
 * Drives the interactive program without a user, by typing keys into its form and recording what
 * the drawing reports. RunBatch turns the Name into keystrokes, runs the session with one
 * BatchHost as both host and listener, and makes the exit status from the outcome. Control comes
 * in through Idle, which types at most one key per call and moves through the phases from start-up
 * to the print. FormWaiting tells Idle that the form, and not a notice, is waiting, while samples
 * and notices collect for the report.
 */
#include "app/batch_render.h"

#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/host_interface.h"
#include "hosts/messages.h"
#include "hosts/output_file.h"
#include "hosts/session.h"
#include "hosts/text_keystrokes.h"
#include "platform/keyboard.h"
#include "platform/observer.h"
#include "platform/dos_process.h"
#include "platform/text.h"
#include "calc/expression.h"
#include "settings/main_form.h"
#include "settings/settings_file.h"
#include "shell/shell.h"

namespace app {

namespace {

using hosts::WriteScreenshot;

using platform::keyboard::Keystroke;

// The Name is selected at the form's first wait; Draw and HardCopy are
// reached from there with the cursor key Down.
constexpr int kNameToDraw = settings::kDrawLine - settings::kNameLine;
// A distance in form lines used as a number of Down presses: it holds while each press moves the
// selection by one line and Draw is still selected after the drawing.
constexpr int kDrawToHardCopy = settings::kHardCopyLine - settings::kDrawLine;

struct SampleLine {
    int index;
    double x, y;
    bool ok, visible;
    std::uint8_t bits;
};

// Names follow the hex value in table order: with just the overflow and inexact bits set, it is
// followed by " (overflow, inexact result)". Zero gives "0x00" alone.
std::string BitsText(std::uint8_t bits) {
    static const struct { std::uint8_t bit; const char* name; } names[] = {
        {calc::kSqrtNegative, "square root of a negative number"},
        {calc::kLogNegative, "logarithm of a negative number"},
        {calc::kOverflow, "overflow"}, {calc::kDenormal, "denormal operand"},
        {calc::kZeroDivide, "division by zero"}, {calc::kUnderflow, "underflow"},
        {calc::kInexact, "inexact result"}, {calc::kInvalid, "invalid operation"},
    };
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", bits);
    std::string text = hex;
    for (const auto& n : names) {
        if (bits & n.bit) {
            // The hex form of a byte is four characters long, so length 4 means that no name has
            // been added yet.
            text += text.size() == 4 ? " (" : ", ";
            text += n.name;
        }
    }
    if (bits) text += ")";
    return text;
}

class BatchHost final : public platform::Host, public platform::observer::Listener {
public:
    BatchHost(const Options& options, std::vector<Keystroke> name) : options_(options), name_(std::move(name)) {}

    void Idle() override;
    void Notice(std::string_view sjis) override { notices_.push_back(platform::SjisToUtf8(sjis)); }
    void Sample(int index, double x, double y, bool ok, bool visible, std::uint8_t bits) override {
        samples_.push_back(SampleLine{index, x, y, ok, visible, bits});
    }
    // Dropping what came before makes the report cover the last drawing started and whatever
    // followed it, notices during the print included.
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
    bool WriteReport(const std::string& path) const;

private:
    enum class Phase { StartUp, TypingDraw, Drawing, TypingPrint, Printing };

    void Queue(const Keystroke& key) { pending_.push_back(key); }
    void QueueDown(int times) {
        for (int i = 0; i < times; ++i) Queue(Keystroke::Ext(platform::keyboard::kScanDown));
    }
    void TypeNext();
    void Answer();
    void FormIdleAfterDraw();

    // Only a reference, so the Options must outlive the host; RunBatch passes its local copy,
    // declared before the host.
    const Options& options_;
    std::vector<Keystroke> name_;   // the Name as it is typed
    Phase phase_ = Phase::StartUp;
    std::deque<Keystroke> pending_;
    bool formWaiting_ = false;
    bool drawEnded_ = false;
    bool drawnToEnd_ = false;
    std::vector<std::string> notices_;
    std::vector<SampleLine> samples_;
};

// Needs a key in pending_, since front() on an empty deque is undefined; the callers queue keys or
// test for emptiness first.
void BatchHost::TypeNext() {
    const Keystroke key = pending_.front();
    pending_.pop_front();
    platform::keyboard::Type(key);
}

// A wait for a key gets E (which ends any notice and the glyph-error wait),
// except the question after an arithmetic error, which gets Y: it is the one
// wait whose prompt stands right before the cursor.
void BatchHost::Answer() {
    // In the text grid a byte stands for a cell, so the row's bytes up to the
    // cursor are what was written last on the cursor's row.
    const std::string row = platform::console::RowText(platform::console::CursorRow());
    const std::string_view question = platform::Sj(calc::kContinueQuestion);
    const std::size_t cursor = static_cast<std::size_t>(platform::console::CursorColumn());
    // With a question of 10 bytes and the cursor at 42, bytes 32 to 41 are compared. The two size
    // tests come first because the subtraction would wrap below zero and compare() throws when it
    // starts past the row's end.
    const bool asked = cursor >= question.size() && row.size() >= cursor &&
                       row.compare(cursor - question.size(), question.size(), question) == 0;
    platform::keyboard::Type(Keystroke::Of(asked ? 'Y' : 'E'));
}

void BatchHost::FormIdleAfterDraw() {
    // A page that cannot be written is reported; the print goes on all the same.
    WriteScreenshot(options_.renderPath, hosts::TrMark("rendered page"));
    // Without a print path the run has to end here, as the lines below type the way to HardCopy.
    if (options_.printPath.empty()) platform::process::EndRun(platform::process::EndKind::Keys);
    QueueDown(kDrawToHardCopy);
    Queue(Keystroke::Of('\r'));
    phase_ = Phase::TypingPrint;
    TypeNext();
}

// The form flag is taken and cleared on every call, even when keys are still in the buffer, so it
// counts only for the first Idle after FormWaiting.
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
        // The Name "test" queues Return, four letters, Return, the Downs and a last Return; one
        // goes out now, the others one per later Idle.
        Queue(Keystroke::Of('\r'));   // edit the Name
        for (const Keystroke& key : name_) Queue(key);
        Queue(Keystroke::Of('\r'));
        QueueDown(kNameToDraw);
        Queue(Keystroke::Of('\r'));   // Draw
        phase_ = Phase::TypingDraw;
        TypeNext();
        return;
    case Phase::TypingDraw:
    case Phase::TypingPrint:
        if (!pending_.empty()) {
            TypeNext();
            return;
        }
        // Nothing queued and an empty buffer mean the last key was taken, so this same wait is
        // already judged by the next phase.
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
    std::string text;
    for (const std::string& n : notices_) text += "notice: " + n + '\n';
    // Large enough: %.10g gives at most 17 characters, as in -1.234567891e-308, so a line stays
    // under 80. The bit names are appended to the string, outside this buffer.
    char line[160];
    for (const SampleLine& s : samples_) {
        if (s.ok)
            std::snprintf(line, sizeof line, "sample %d X=%.10g Y=%.10g %s bits=", s.index, s.x, s.y,
                          s.visible ? "visible" : "hidden");
        else
            std::snprintf(line, sizeof line, "sample %d X=%.10g Y=failed hidden bits=", s.index, s.x);
        text += line + BitsText(s.bits) + '\n';
    }
    return hosts::WriteOutputText(path, hosts::TrMark("report"), text);
}

}  // namespace

std::string DefaultBatchName(const Options& options) {
    if (!options.parameters.empty() && options.parameters[0].size() >= 2) {
        const std::string& file = options.parameters[0];
        const std::size_t slash = file.find_last_of('/');
        // "plots/wave.fx" gives "wave.fx".
        return slash == std::string::npos ? file : file.substr(slash + 1);
    }
    // Without a file name the program reads KURVIX.FX of the current
    // directory, when there is one.
    if (std::FILE* file = std::fopen(settings::kDefaultFileName, "rb")) {
        std::fclose(file);
        return settings::kDefaultFileName;
    }
    return "Kurvix";
}

int RunBatch(const Options& options) {
    const std::string name = options.renderName ? *options.renderName : DefaultBatchName(options);
    std::vector<Keystroke> keys;
    // A true return counts as text that cannot be typed.
    bool printable = !hosts::AppendTextKeystrokes(name, hosts::Untypable::Refuse, keys);
    // Control bytes are refused because a Return inside the Name would end its editing early and
    // send the remaining keys to the form.
    const auto printableByte = [](std::uint8_t b) { return b >= 0x20 && b != 0x7F; };
    for (const Keystroke& key : keys) {
        printable = printable && printableByte(key.first) &&
                    (key.kind != Keystroke::Kind::DoubleByte || printableByte(key.second));
    }
    if (!printable) {
        std::fprintf(stderr, "kurvix: %s\n",
                     hosts::Tr("--name: the Name must be printable text with a Shift-JIS form"));
        return 2;
    }
    Options run = options;
    // The printer gets only the --print hardcopy.
    run.printerPath = options.printPath;
    BatchHost host(run, std::move(keys));
    const platform::RunResult result =
        hosts::RunSession(run, host, shell::Main, &host, hosts::ErrorMessageCopy::StandardError);
    // Written even after a failed drawing, and before StatusWithOutputs, through which a failed
    // write reaches the exit status.
    if (!options.reportPath.empty()) host.WriteReport(options.reportPath);
    int status = host.DrawnToEnd() ? 0 : 3;
    // An error end outranks the 3 of an unfinished drawing.
    if (result.kind == platform::process::EndKind::Error) status = 1;
    return hosts::StatusWithOutputs(status);
}

}  // namespace app
