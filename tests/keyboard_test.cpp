/*
 * Runs the keyboard layer on scripted keys and checks what reaches the program. Boot takes the
 * script as its second argument, and its keys reach the program when ReadKey or Idle waits, not
 * when KeyAvailable polls. Once the script is used up, the next wait ends the run, and RunProgram
 * hands back the kind of end and the exit status. ReadLine builds on the same reads, so its table
 * pairs typed keys with the bytes they leave in the buffer.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>

#include "platform/keyboard.h"
#include "platform/dos_process.h"
#include "platform/trace.h"
#include "support.h"

using namespace platform;

namespace {

TEST(KeyboardTest, KeysArriveOnlyWhenTheProgramWaits) {
    support::Boot({}, "ab");
    EXPECT_FALSE(keyboard::KeyAvailable());   // a test never brings a key
    EXPECT_EQ(keyboard::ReadKey(), 'a');
    EXPECT_FALSE(keyboard::KeyAvailable());
    // Idle counts as a wait, so it brings in 'b'. KeyAvailable then reports the key without taking
    // it, and ReadKey still returns it.
    keyboard::Idle();
    EXPECT_TRUE(keyboard::KeyAvailable());
    EXPECT_EQ(keyboard::ReadKey(), 'b');
}

TEST(KeyboardTest, ExtendedKeyIsZeroAndScanCodeTogether) {
    support::Boot({}, support::kUp);
    EXPECT_EQ(keyboard::ReadKey(), 0);
    // The scan code came in together with the zero, so it is there without another wait.
    EXPECT_TRUE(keyboard::KeyAvailable());
    EXPECT_EQ(keyboard::ReadKey(), 0x48);
}

TEST(KeyboardTest, E0FirstCodeReadsAsZero) {
    keyboard::Reset();
    // A first byte of 0xE0 is turned into 0, so a caller has one prefix to test for; the 0x4B
    // after it passes unchanged.
    keyboard::TypeByte(0xE0);
    keyboard::TypeByte(0x4B);
    EXPECT_EQ(keyboard::ReadKey(), 0);
    EXPECT_EQ(keyboard::ReadKey(), 0x4B);
}

TEST(KeyboardTest, RunEndsWhenScriptRunsOut) {
    support::Boot({}, "");
    auto r = platform::RunProgram([] { keyboard::ReadKey(); });
    EXPECT_EQ(r.kind, process::EndKind::Keys);
    EXPECT_EQ(r.status, 0);
}

TEST(KeyboardTest, RunOutAfterErrorMessageIsAnErrorEnd) {
    support::Boot({}, "");
    auto r = platform::RunProgram([] {
        // The mark must come before the wait that ends the run: the same lack of keys then gives
        // Error and status 1 instead of Keys and 0.
        process::MarkErrorEnd();
        keyboard::ReadKey();
    });
    EXPECT_EQ(r.kind, process::EndKind::Error);
    EXPECT_EQ(r.status, 1);
}

// A host ends the run in one of its ways: the kind, the exit status and the
// trace's last line, with and without an error message shown before.
struct HostEndCase {
    // The kind handed to EndRun; ended is the kind reported. Keys after an error message becomes
    // Error, while Lost stays Lost.
    process::EndKind kind;
    bool afterErrorMessage;
    process::EndKind ended;
    int status;
    const char* traceLine;
};

TEST(KeyboardTest, HostEndsTheRun) {
    const HostEndCase cases[] = {
        {process::EndKind::Quit, false, process::EndKind::Quit, 0, "end quit"},
        {process::EndKind::Keys, false, process::EndKind::Keys, 0, "end keys"},
        {process::EndKind::Keys, true, process::EndKind::Error, 1, "end error"},
        {process::EndKind::Lost, false, process::EndKind::Lost, 1, "end lost"},
        {process::EndKind::Lost, true, process::EndKind::Lost, 1, "end lost"},
    };
    for (const HostEndCase& c : cases) {
        support::Boot({}, "");
        static process::EndKind kind;
        static bool afterError;
        // Assigned in each round because a static keeps its value from the round before; the
        // lambda can use statics without capturing them.
        kind = c.kind;
        afterError = c.afterErrorMessage;
        auto r = platform::RunProgram([] {
            if (afterError) process::MarkErrorEnd();
            process::EndRun(kind);
        });
        EXPECT_EQ(r.kind, c.ended) << c.traceLine;
        EXPECT_EQ(r.status, c.status) << c.traceLine;
        EXPECT_EQ(trace::Lines().back(), c.traceLine);
    }
}

struct LineCase {
    const char* name;
    std::string keys;
    std::size_t size;
    std::string expected;   // bytes stored
    // False when the text takes up the whole size, which leaves no room for a closing zero.
    bool terminated;
};
// Cases show as their names in test listings.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ReadLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadLineTest, StoresWhatWasTyped) {
    const LineCase& c = GetParam();
    support::Boot({}, c.keys + "\r");
    char buffer[100];
    // The filler is not zero, so a zero found behind the text must have been written by ReadLine.
    std::memset(buffer, 'Z', sizeof buffer);
    keyboard::ReadLine(buffer, c.size);
    EXPECT_EQ(std::string(buffer, c.expected.size()), c.expected);
    if (c.terminated) EXPECT_EQ(buffer[c.expected.size()], 0);
    else EXPECT_EQ(c.expected.size(), c.size);
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, ReadLineTest,
    ::testing::Values(
        LineCase{"plain", "12.5", 56, "12.5", true},
        LineCase{"empty", "", 56, "", true},
        LineCase{"backspace", "12\x08" "3", 56, "13", true},
        LineCase{"backspaceAtStart", "\x08\x08" "7", 56, "7", true},
        LineCase{"limit", "abcdef", 4, "abcd", false},
        LineCase{"extendedIgnored", std::string("1\0K2", 4), 56, "12", true},
        LineCase{"doubleByteBackspace", support::Sj("Ｘ") + "\x08" "a", 56, "a", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyboardTest, LineInputEchoesAtTheCursor) {
    support::Boot({}, "42\r");
    char buffer[56];
    keyboard::ReadLine(buffer, sizeof buffer);
    EXPECT_EQ(support::Row(0), "42");
}

}  // namespace
