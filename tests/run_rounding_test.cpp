// The rounding of a run: the program's arithmetic cuts toward zero, while
// everything it calls out to on the host side (the host, the printer's
// sink, the observer's listener) runs to nearest.
#include <gtest/gtest.h>

#include <cfenv>
#include <map>
#include <string>
#include <vector>

#include "calc/expression.h"
#include "platform/fpu.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/observer.h"
#include "platform/printer.h"
#include "platform/speaker.h"
#include "settings/plot_settings.h"
#include "shell/shell.h"
#include "support.h"
#include "toward_zero.h"

namespace {

using support::kDel;
using support::kDown;
using support::kEnter;
using support::kUp;

// The rounding met on each kind of call, in order.
using Seen = std::map<std::string, std::vector<int>>;

std::string Repeat(const std::string& key, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += key;
    return s;
}

// The tests' host, noting the rounding of every call the machine makes to it.
class NotingHost : public support::KeyHost {
public:
    explicit NotingHost(Seen& seen) : seen_(seen) {}
    void Idle() override {
        Note("Idle");
        KeyHost::Idle();
    }
    void ToneOn(int hz) override {
        Note("ToneOn");
        KeyHost::ToneOn(hz);
    }
    void Delay(int ms) override { Note("Delay"); KeyHost::Delay(ms); }
    void ToneOff() override { Note("ToneOff"); KeyHost::ToneOff(); }
    void MouseCursor(bool shown, int x, int y) override {
        Note("MouseCursor");
        KeyHost::MouseCursor(shown, x, y);
    }
    bool ReadPointer(platform::PointerState& state) override {
        Note("ReadPointer");
        return KeyHost::ReadPointer(state);
    }

private:
    void Note(const char* what) { seen_[what].push_back(std::fegetround()); }
    Seen& seen_;
};

class NotingSink : public platform::printer::Sink {
public:
    explicit NotingSink(Seen& seen) : seen_(seen) {}
    void Byte(std::uint8_t) override { seen_["Byte"].push_back(std::fegetround()); }
    void Flush() override { seen_["Flush"].push_back(std::fegetround()); }

private:
    Seen& seen_;
};

class NotingListener : public platform::observer::Listener {
public:
    explicit NotingListener(Seen& seen) : seen_(seen) {}
    void Notice(std::string_view) override { Note("Notice"); }
    void Sample(int, double x, double, bool, bool, std::uint8_t) override {
        Note("Sample");
        xs.push_back(x);
    }
    void DrawStarted() override { Note("DrawStarted"); }
    void DrawEnded(bool) override { Note("DrawEnded"); }
    void FormWaiting() override { Note("FormWaiting"); }
    std::vector<double> xs;

private:
    void Note(const char* what) { seen_[what].push_back(std::fegetround()); }
    Seen& seen_;
};

// Boots the machine with the noting host, sink and listener.
void BootNoting(NotingHost& host, NotingSink& sink, const std::vector<std::string>& params,
                const std::string& keys) {
    support::Boot(params);
    host.SetKeys(keys);
    platform::SetHost(&host);
    platform::printer::SetSink(&sink);
}

// The whole program with the mouse driver: Name, a formula that divides by
// zero at X = 0, Draw with its notices, HardCopy; the run ends when the keys
// are used up, from inside the host's wait.
TEST(RunRoundingTest, EveryCallOutOfTheProgramRunsToNearest) {
    Seen seen;
    NotingHost host(seen);
    NotingSink sink(seen);
    NotingListener listener(seen);
    const std::string keys = kEnter + "test" + kEnter + kUp + kEnter + Repeat(kDel, 20) + "1/X" + kEnter +
                             Repeat(kDown, 19) + kEnter + "  " + Repeat(kDown, 5) + kEnter;
    BootNoting(host, sink, {"M"}, keys);
    std::fesetround(FE_TONEAREST);   // the host side, as the session starts a run
    platform::observer::SetListener(&listener);
    const platform::RunResult r = platform::RunProgram(shell::Main);
    platform::observer::SetListener(nullptr);
    platform::printer::SetSink(nullptr);
    platform::SetHost(nullptr);

    EXPECT_EQ(r.kind, platform::process::EndKind::Keys);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);   // the caller's rounding is back
    for (const char* kind : {"Idle", "ToneOn", "Delay", "ToneOff", "MouseCursor", "ReadPointer", "Byte",
                             "Flush", "Notice", "Sample", "DrawStarted", "DrawEnded", "FormWaiting"}) {
        SCOPED_TRACE(kind);
        ASSERT_FALSE(seen[kind].empty());
        for (int rounding : seen[kind]) ASSERT_EQ(rounding, FE_TONEAREST);
    }
    // The program computed cut toward zero meanwhile: its samples of X are
    // the sums 0 + 2.8/360 + ... each cut toward zero.
    ASSERT_EQ(listener.xs.size(), 361u);
    const double step = toward_zero::Div(2.8, 360);
    double x = 0;
    for (std::size_t i = 0; i < listener.xs.size(); ++i) {
        ASSERT_EQ(listener.xs[i], x) << i;
        x = toward_zero::Add(x, step);
    }
}

// The program side, seen from inside a run: cut toward zero before and after
// each call out, also after a trap's report has waited for its answer.
Seen* programSide = nullptr;

void Note(const char* what) { (*programSide)[what].push_back(std::fegetround()); }

void CallingOut() {
    Note("start");
    calc::InitExpressionEngine();
    settings::Coefficient table[settings::kCoefficientCount];
    double value = 0;
    bool ok = false;
    calc::ErrorBits bits = 0;
    const char overflow[] = "1E200,1E200,*";   // the report waits for its Y
    calc::EvaluateCode(overflow, sizeof overflow, table, 0, value, ok, bits);
    Note("after the report");
    platform::speaker::Beep();
    Note("after a beep");
    platform::mouse::ShowCursor();
    platform::mouse::Status();
    Note("after the mouse");
    platform::printer::SendByte(0x1B);
    platform::printer::Flush();
    Note("after the printer");
    platform::observer::Notice("n");
    Note("after the listener");
    platform::keyboard::ReadKey();   // no keys left: the host ends the run
}

TEST(RunRoundingTest, TheProgramCutsTowardZeroAroundEachCallOut) {
    Seen seen, program;
    programSide = &program;
    NotingHost host(seen);
    NotingSink sink(seen);
    NotingListener listener(seen);
    BootNoting(host, sink, {}, "Y");
    std::fesetround(FE_TONEAREST);
    platform::observer::SetListener(&listener);
    const platform::RunResult r = platform::RunProgram(CallingOut);
    platform::observer::SetListener(nullptr);
    platform::printer::SetSink(nullptr);
    platform::SetHost(nullptr);
    programSide = nullptr;

    EXPECT_EQ(r.kind, platform::process::EndKind::Keys);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    for (const char* step : {"start", "after the report", "after a beep", "after the mouse",
                             "after the printer", "after the listener"}) {
        ASSERT_EQ(program[step], std::vector<int>{FE_TOWARDZERO}) << step;
    }
    EXPECT_EQ(seen["Idle"], (std::vector<int>{FE_TONEAREST, FE_TONEAREST}));
    EXPECT_EQ(seen["Byte"], std::vector<int>{FE_TONEAREST});
    EXPECT_EQ(seen["Notice"], (std::vector<int>{FE_TONEAREST, FE_TONEAREST}));   // the report's, ours
}

}  // namespace
