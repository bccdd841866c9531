/*
 * Drives the emulated keyboard through a scripted host and checks when each script item takes
 * effect. A test boots the machine with a script, then makes waits, either directly with Idle or
 * through a ReadKey that finds the buffer empty. A wait with an empty buffer moves the script on
 * by one keystroke, group or step of code, while a wait with a key still buffered leaves the
 * script where it is. Tests therefore drain the buffer between waits. Programs run through
 * RunProgram end when they wait and the script has nothing left to give.
 */
#include "hosts/scripted_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "hosts/raw_keys.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/speaker.h"
#include "platform/dos_process.h"
#include "platform/trace.h"
#include "platform/vga.h"

namespace {

namespace kb = platform::keyboard;

// A script that does not parse fails the test with the parser's message but does not stop it; the
// script is returned either way.
hosts::KeyScript Script(const std::string& text) {
    hosts::KeyScript script;
    std::string error;
    EXPECT_TRUE(hosts::ParseKeyScript(text, script, error)) << error;
    return script;
}

std::string TempPath(const std::string& name) {
    return (std::filesystem::path(testing::TempDir()) / ("scripted_host_test_" + name)).string();
}

// Binary mode keeps line ends as written, so they can be counted. A file that cannot be opened
// gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The machine with a scripted host typing `script`.
class ScriptedHostTest : public testing::Test {
protected:
    // The fixture owns the host and the machine gets a plain pointer to it, so host_ has to live
    // as long as the machine may wait for keys.
    void Boot(const std::string& script) {
        host_ = std::make_unique<hosts::ScriptedHost>(Script(script));
        platform::MachineConfig config;
        config.host = host_.get();
        platform::ResetMachine(config);
    }
    // Runs before host_ is destroyed, so the machine is not left pointing at a dead host.
    void TearDown() override { platform::SetHost(nullptr); }

    // Empties the buffer and returns its bytes. The key test brings no key, so the loop stops at
    // what has already arrived and takes nothing more from the script.
    std::string Buffered() {
        std::string bytes;
        while (kb::KeyAvailable()) bytes += static_cast<char>(kb::ReadKey());
        return bytes;
    }

    std::unique_ptr<hosts::ScriptedHost> host_;
};

TEST_F(ScriptedHostTest, KeyTestNeverBringsAKey) {
    Boot("ab");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(kb::KeyAvailable());
    EXPECT_TRUE(kb::BufferEmpty());
    EXPECT_EQ(kb::ReadKey(), 'a');   // the read waits, and the wait brings the key
    EXPECT_FALSE(kb::KeyAvailable());
    EXPECT_EQ(kb::ReadKey(), 'b');
    EXPECT_TRUE(host_->ScriptDone());
}

TEST_F(ScriptedHostTest, OneKeystrokePerWaitAndOnlyIntoAnEmptyBuffer) {
    Boot("xyz");
    kb::Idle();
    EXPECT_EQ(kb::BufferedCount(), 1u);
    kb::Idle();   // a key is still waiting: nothing more arrives
    kb::Idle();
    EXPECT_EQ(kb::BufferedCount(), 1u);
    EXPECT_EQ(Buffered(), "x");
    kb::Idle();
    EXPECT_EQ(Buffered(), "y");
}

TEST_F(ScriptedHostTest, ExtendedKeyAndDoubleByteCharacterArriveWhole) {
    Boot("{Up}あ{xE0}");
    kb::Idle();
    // An extended key arrives as a 0 byte and its scan code. The explicit length is needed because
    // a plain literal would end at the 0.
    EXPECT_EQ(Buffered(), std::string("\0\x48", 2));
    kb::Idle();
    EXPECT_EQ(Buffered(), "\x82\xA0");
    kb::Idle();
    EXPECT_EQ(Buffered(), std::string(1, '\0'));   // E0h reads as 0
}

TEST_F(ScriptedHostTest, GroupArrivesAtOnce) {
    Boot("{group}{Enter}{LF}{Down}{/group}q");
    kb::Idle();
    // The count is in bytes, not keys: 0Dh, 0Ah, and 0 with 50h for Down make four.
    EXPECT_EQ(kb::BufferedCount(), 4u);
    EXPECT_EQ(kb::ReadKey(), 0x0D);
    EXPECT_TRUE(kb::KeyAvailable());   // the line feed is there to be seen
    EXPECT_EQ(Buffered(), std::string("\x0A\0\x50", 3));
    kb::Idle();
    EXPECT_EQ(Buffered(), "q");
}

TEST_F(ScriptedHostTest, RepeatedKeyComesOneAtATime) {
    Boot("{Bksp*3}");
    for (int i = 0; i < 3; ++i) {
        kb::Idle();
        EXPECT_EQ(Buffered(), "\x08") << i;
    }
    EXPECT_TRUE(host_->ScriptDone());
}

// Programs for RunProgram.
std::string gotKeys;
// Has no exit of its own: the run ends inside ReadKey once the script is used up.
void ReadForever() {
    for (;;) gotKeys += static_cast<char>(kb::ReadKey());
}
// The mark has to come before the read. With an empty script the run ends in that wait, and the
// mark makes it an error end with status 1 instead of a keys end.
void ErrorMessageThenWait() {
    platform::console::WriteString("failed");
    platform::process::MarkErrorEnd();
    kb::ReadKey();
    platform::process::End();
}
void WriteAndWait() {
    platform::console::WriteString("one");
    kb::ReadKey();
    platform::console::WriteString("two");
    kb::ReadKey();
}

TEST_F(ScriptedHostTest, ScriptRunningOutEndsTheRun) {
    Boot("ab{Enter}");
    gotKeys.clear();
    const platform::RunResult r = platform::RunProgram(ReadForever);
    EXPECT_EQ(gotKeys, "ab\r");
    EXPECT_EQ(r.kind, platform::process::EndKind::Keys);
    EXPECT_EQ(r.status, 0);
    // Stops the test here if the trace is empty, since back() on an empty vector is undefined.
    ASSERT_FALSE(platform::trace::Lines().empty());
    EXPECT_EQ(platform::trace::Lines().back(), "end keys");
}

TEST_F(ScriptedHostTest, RunningOutAfterAnErrorMessageIsTheErrorEnd) {
    Boot("");
    const platform::RunResult r = platform::RunProgram(ErrorMessageThenWait);
    EXPECT_EQ(r.kind, platform::process::EndKind::Error);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(platform::trace::Lines().back(), "end error");
}

TEST_F(ScriptedHostTest, DirectivesRunAtTheNextWaitBeforeTheNextKey) {
    const std::string first = TempPath("first.txt");
    const std::string second = TempPath("second.txt");
    const std::string shot = TempPath("shot.png");
    // Files left by an earlier run would let the checks below pass without the directives having
    // run.
    std::filesystem::remove(first);
    std::filesystem::remove(second);
    std::filesystem::remove(shot);
    // The first wait writes the first dump, then types a. The program writes "two" and waits
    // again, which runs the second dump and the shot before the used-up script ends the run.
    Boot("{dump " + first + "}a{dump " + second + "}{shot " + shot + "}");
    const platform::RunResult r = platform::RunProgram(WriteAndWait);
    EXPECT_EQ(r.kind, platform::process::EndKind::Keys);
    const std::string firstDump = ReadAll(first);
    const std::string secondDump = ReadAll(second);
    EXPECT_EQ(firstDump.substr(0, firstDump.find('\n')), "one");
    EXPECT_EQ(secondDump.substr(0, secondDump.find('\n')), "onetwo");
    // Thirty line ends, although the program wrote on one row only.
    EXPECT_EQ(std::count(secondDump.begin(), secondDump.end(), '\n'), 30);
    EXPECT_TRUE(std::filesystem::exists(shot));
    std::filesystem::remove(first);
    std::filesystem::remove(second);
    std::filesystem::remove(shot);
}

// Scripts made in code: keystrokes and steps of code, one a wait.
TEST_F(ScriptedHostTest, StepOfCodeTakesAWaitOfItsOwn) {
    Boot("");
    std::vector<std::string> seen;
    // Seven waits in all: a, the first step, Up twice, the step that types z, the step that adds
    // q, and q itself. The steps run later, inside Idle, so the locals they capture by reference
    // must still be alive then.
    host_->Keys(hosts::RawKeystrokes("a"))
        .Do([&] { seen.push_back("step, buffer " + std::to_string(kb::BufferedCount())); })
        .Key(hosts::Keystroke::Ext(kb::kScanUp), 2)
        .Do([&] { kb::Type(hosts::Keystroke::Of('z')); })   // a step may type itself
        .Do([&] { host_->Keys(hosts::RawKeystrokes("q")); });   // or add to the script
    kb::Idle();
    EXPECT_EQ(Buffered(), "a");
    EXPECT_TRUE(seen.empty());
    kb::Idle();   // the step, and nothing typed
    EXPECT_EQ(seen, std::vector<std::string>{"step, buffer 0"});
    EXPECT_TRUE(kb::BufferEmpty());
    kb::Idle();
    EXPECT_EQ(Buffered(), std::string("\0\x48", 2));
    kb::Idle();
    EXPECT_EQ(Buffered(), std::string("\0\x48", 2));
    kb::Idle();
    EXPECT_EQ(Buffered(), "z");
    // The step only appends q to the script; typing it takes the next wait.
    kb::Idle();
    EXPECT_TRUE(kb::BufferEmpty());
    kb::Idle();
    EXPECT_EQ(Buffered(), "q");
    EXPECT_TRUE(host_->ScriptDone());
}

TEST_F(ScriptedHostTest, StepIsTakenOnlyWithAnEmptyBuffer) {
    Boot("");
    int steps = 0;
    host_->Do([&] { ++steps; });
    // Type puts k straight into the buffer, past the script. The first wait then leaves the step
    // queued, and it runs once k has been read.
    kb::Type(hosts::Keystroke::Of('k'));
    kb::Idle();
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(Buffered(), "k");
    kb::Idle();
    EXPECT_EQ(steps, 1);
}

TEST_F(ScriptedHostTest, WatchesSeeEveryWaitAndEveryTone) {
    Boot("x");
    std::vector<std::string> waits;
    int tones = 0;
    // The watch also runs at the wait that ends the run, which is how "onetwo" gets recorded.
    host_->AtEveryWait([&] { waits.push_back(platform::console::RowText(0)); });
    host_->AtEveryTone([&] { ++tones; });
    const platform::RunResult r = platform::RunProgram([] {
        platform::console::WriteString("one");
        kb::ReadKey();
        platform::speaker::Beep();
        platform::console::WriteString("two");
        kb::ReadKey();
    });
    EXPECT_EQ(r.kind, platform::process::EndKind::Keys);
    // The wait that types x, and the one that finds the script used up.
    EXPECT_EQ(waits, (std::vector<std::string>{"one", "onetwo"}));
    EXPECT_EQ(tones, 1);
    kb::Type(hosts::Keystroke::Of('k'));
    kb::Idle();   // a key waiting: still a wait the watch sees
    EXPECT_EQ(waits.size(), 3u);
}

TEST_F(ScriptedHostTest, KeystrokesLeftCountsWhatIsStillToBeTyped) {
    Boot("ab{Bksp*3}{group}{Up}cd{/group}{dump x.txt}");
    host_->Do([] {});
    // 2 for a and b, 3 for the repeat and 3 for the group. Up counts once though it is two bytes,
    // and the dump and the step count nothing.
    EXPECT_EQ(host_->KeystrokesLeft(), 8u);
    // Each turn drains the buffer, as a key left there would hold back the next one.
    auto wait = [&](int times) {
        for (int i = 0; i < times; ++i) {
            kb::Idle();
            Buffered();
        }
    };
    wait(3);   // a, b and the first backspace
    EXPECT_EQ(host_->KeystrokesLeft(), 5u);
    wait(2);
    EXPECT_EQ(host_->KeystrokesLeft(), 3u);
    // One wait takes the whole group, so the count drops from 3 to 0.
    wait(1);   // the group
    EXPECT_EQ(host_->KeystrokesLeft(), 0u);
    EXPECT_FALSE(host_->ScriptDone());   // the dump and the step are still to come
}

TEST_F(ScriptedHostTest, ClearForgetsTheRestOfTheScript) {
    Boot("{Bksp*3}x");
    kb::Idle();
    EXPECT_EQ(Buffered(), "\x08");
    // Two backspaces of the repeat and the x.
    EXPECT_EQ(host_->KeystrokesLeft(), 3u);
    host_->Clear();
    EXPECT_TRUE(host_->ScriptDone());
    EXPECT_EQ(host_->KeystrokesLeft(), 0u);
    host_->Keys(hosts::RawKeystrokes("n"));
    EXPECT_EQ(host_->KeystrokesLeft(), 1u);   // the repeat begun before is forgotten
    kb::Idle();
    EXPECT_EQ(Buffered(), "n");
    EXPECT_TRUE(host_->ScriptDone());
}

}  // namespace

