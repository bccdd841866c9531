/*
 * Runs the settings readers ReadLine, ReadNumberToken and ReadRealNum over small in-memory files
 * and checks what they deliver, how they report the end, and which byte they leave next. The line
 * and token cases call the reader directly on a handle from OpenProvided. ReadRealNum can end the
 * program, so its cases and the random files run inside RunProgram, whose result tells a normal
 * return from an error stop. The machine is booted again for each case, so the name T.FX can be
 * used over and over.
 */
#include "settings/file_items.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "platform/dos_process.h"
#include "platform/text.h"
#include "support.h"

using namespace platform;

namespace {

// A fresh machine with one in-memory file, opened the way the settings
// reader opens it.
int OpenProvided(const std::string& contents) {
    support::Boot();
    // With automatic stopping off, a failed open comes back as -1, which the check below can
    // report.
    files::SetAutoStop(false);
    files::Provide("T.FX", contents);
    const int h = files::Open("T.FX");
    EXPECT_GE(h, 0);
    return h;
}

// The byte after what a reader consumed ("" at the end of the file).
std::string NextByte(int h) {
    // This consumes the byte, so call it once, after the reader. The end of the file and a byte
    // 1Ah read alike, and both give "".
    bool eof = false;
    const std::uint8_t c = files::ReadByte(h, eof);
    return eof ? std::string() : std::string(1, static_cast<char>(c));
}

// ---------------------------------------------------------------- ReadLine

struct LineCase {
    const char* label;
    std::string contents;
    // The size of the whole buffer, terminating zero included: 5 leaves room for four characters.
    std::size_t n;
    std::vector<std::string> lines;   // what successive reads give until one fails
};
// Cases show as their names in test listings.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.label; }

class FileItemsReadLine : public testing::TestWithParam<LineCase> {};

TEST_P(FileItemsReadLine, GivesTheLinesThenFails) {
    const LineCase& c = GetParam();
    const int h = OpenProvided(c.contents);
    std::vector<char> text(c.n);
    for (const std::string& expected : c.lines) {
        // The old contents are overwritten with 'x' so that the zeros checked below must come from
        // this very call and not from an earlier line.
        std::memset(text.data(), 'x', c.n);
        ASSERT_TRUE(settings::ReadLine(h, text.data(), c.n)) << "before " << expected;
        EXPECT_EQ(std::string(text.data()), expected);
        // The whole text is zero-filled behind the line.
        for (std::size_t i = expected.size(); i < c.n; ++i) ASSERT_EQ(text[i], 0) << i;
    }
    // The read after the last expected line must fail. This is what shows that an unfinished tail
    // is dropped: "ab\r\ncd" gives "ab", and then no line "cd".
    EXPECT_FALSE(settings::ReadLine(h, text.data(), c.n));
}

// Line feeds vanish wherever they stand, so "a\nb\n\rc\r" gives "ab" and "c". A line too long for
// the buffer goes on in the next read: with n = 5, "abcdefghij\r" gives "abcd", "efgh" and "ij".
// The literals are split after \x1E and \x1A because a hex escape would otherwise swallow the
// following "cd" as more digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileItemsReadLine,
    testing::Values(
        LineCase{"CrLfLines", "ab\r\ncd\r\n", 10, {"ab", "cd"}},
        LineCase{"LastLineWithoutEndIsLost", "ab\r\ncd", 10, {"ab"}},
        LineCase{"EmptyLine", "ab\r\n\r\ncd\r", 10, {"ab", "", "cd"}},
        LineCase{"BareLineFeedsIgnored", "a\nb\n\rc\r", 10, {"ab", "c"}},
        LineCase{"RecordEndIsALineEnd", "ab\x1E" "cd\r", 10, {"ab", "cd"}},
        LineCase{"ByteOneAIsTheEnd", "ab\r\x1A" "cd\r", 10, {"ab"}},
        LineCase{"ZeroByteFails", std::string("ab\r\nc\0d\r", 8), 10, {"ab"}},
        // n - 1 characters fill the text; the carriage return is then an
        // empty line of its own.
        LineCase{"ExactlyNMinusOne", "abcd\r\nef\r", 5, {"abcd", "", "ef"}},
        LineCase{"LongLineSplit", "abcdefghij\r", 5, {"abcd", "efgh", "ij"}},
        LineCase{"EmptyFile", "", 10, {}},
        LineCase{"ShiftJisBytesKept", support::Sj("あ関\r"), 10, {support::Sj("あ関")}}),
    [](const testing::TestParamInfo<LineCase>& i) { return std::string(i.param.label); });

TEST(FileItemsReadLineTest, ReadErrorFails) {
    support::Boot();
    files::SetAutoStop(false);
    char text[10];
    // -1 is what a failed open returns. A read that merely meets the end of the file leaves the
    // last error at 0, so the check below tells the two failures apart.
    EXPECT_FALSE(settings::ReadLine(-1, text, sizeof text));
    EXPECT_NE(files::LastError(), 0);
}

// ---------------------------------------------------------- ReadNumberToken

struct TokenCase {
    const char* label;
    std::string contents;
    std::string text;
    // True here does not yet mean that a number was found: at the end of the file ok and atEnd are
    // both true. Both are false when the token is too long for the buffer.
    bool ok;
    bool atEnd;
    std::string next;   // the byte after the token
};
// Cases show as their names in test listings.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.label; }

class FileItemsToken : public testing::TestWithParam<TokenCase> {};

TEST_P(FileItemsToken, FindsTheNumberText) {
    const TokenCase& c = GetParam();
    const int h = OpenProvided(c.contents);
    char text[settings::kNumberTextSize];
    // Both flags start with the opposite of the ordinary result (true, false), so a reader that
    // forgot to set them would be noticed.
    bool ok = false, atEnd = true;
    settings::ReadNumberToken(h, text, ok, atEnd);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(atEnd, c.atEnd);
    // At the end of the file the text is not compared, so the "" in those cases makes no claim
    // about the buffer.
    if (!c.atEnd) {
        // The length is bounded by the buffer size because a full text has no terminating zero to
        // stop at.
        EXPECT_EQ(std::string(text, TextLength(text, sizeof text)), c.text);
        EXPECT_EQ(NextByte(h), c.next);
    }
}

// A token ends at a space, comma, slash, apostrophe, carriage return or 1Eh, and that byte is
// consumed with it; a tab or semicolon does not end it. In "X-range 3" the X is skipped, the
// hyphen starts the token, and the space ends it as "-range". Of 31 digits, 30 fill the buffer and
// the last one is still unread.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileItemsToken,
    testing::Values(
        TokenCase{"Blank", "2.0 x", "2.0", true, false, "x"},
        TokenCase{"LabelSkipped", "high = 2.0,x", "2.0", true, false, "x"},
        TokenCase{"JapaneseLabelSkipped", support::Sj("上限 = 7/x"), "7", true, false, "x"},
        TokenCase{"ApostropheEaten", "1'X'", "1", true, false, "X"},
        TokenCase{"CarriageReturn", "-5\r\n", "-5", true, false, "\n"},
        TokenCase{"RecordEnd", "+3\x1E" "x", "+3", true, false, "x"},
        // (The CR at the end keeps the file's bare line feed: a file of LF
        // line ends alone would get CR LF when it opens.)
        TokenCase{"LineFeedInside", "1\n2.5 x\r", "12.5", true, false, "x"},
        TokenCase{"SemicolonTaken", "1.5;comment 9", "1.5;comment", true, false, "9"},
        TokenCase{"TabTaken", "1.5\tabc 9", "1.5\tabc", true, false, "9"},
        TokenCase{"HyphenOfALabelStarts", "X-range 3", "-range", true, false, "3"},
        TokenCase{"TwentyNineCharacters", std::string(29, '1') + " x", std::string(29, '1'), true, false,
                  "x"},
        // The text is then full, without a terminating zero.
        TokenCase{"ThirtyCharacters", std::string(31, '1') + " x", std::string(30, '1'), false, false, "1"},
        TokenCase{"EndRightAfterNumber", "2.5", "", true, true, ""},
        TokenCase{"ByteOneARightAfterNumber", "2.5\x1A" " ", "", true, true, ""},
        TokenCase{"NoNumber", "abc\r\n", "", true, true, ""},
        TokenCase{"EmptyFile", "", "", true, true, ""}),
    [](const testing::TestParamInfo<TokenCase>& i) { return std::string(i.param.label); });

// ------------------------------------------------------------- ReadRealNum

// ReadRealNum may end the program, so each case runs as a program.
struct NumberRun {
    std::string contents;
    // A marker that no test file contains: if it is still there after the run, the reader stored
    // no value.
    double value = -99;
    bool ok = false;
    bool atEnd = false;
    std::string next;
    RunResult result{};
    std::string row0;
};
// The program body given to RunProgram captures nothing, so it finds its case through this
// pointer, which must be set before the run starts.
NumberRun* currentRun = nullptr;

void RunNumber(NumberRun& run) {
    support::Boot();
    files::Provide("T.FX", run.contents);
    currentRun = &run;
    run.result = RunProgram([] {
        files::SetAutoStop(false);
        const int h = files::Open("T.FX");
        // If the text does not convert, the program ends inside this call, and the next byte is
        // never fetched.
        settings::ReadRealNum(h, currentRun->value, currentRun->ok, currentRun->atEnd);
        currentRun->next = NextByte(h);
    });
    // Row 0 is read after the run, so it also holds a message written just before the program
    // ended.
    run.row0 = console::RowText(0);
}

struct NumberCase {
    const char* label;
    std::string contents;
    double value;   // -99: unchanged
    bool ok;
    bool atEnd;
    std::string next;
};
// Cases show as their names in test listings.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.label; }

class FileItemsNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(FileItemsNumber, ReadsTheValue) {
    const NumberCase& c = GetParam();
    NumberRun run;
    run.contents = c.contents;
    RunNumber(run);
    ASSERT_EQ(run.result.kind, process::EndKind::Quit) << run.row0;
    // An exact comparison is fine here because the expected values, such as 0.5, 12.5 and 1500,
    // have exact binary forms.
    EXPECT_EQ(run.value, c.value);
    EXPECT_EQ(run.ok, c.ok);
    EXPECT_EQ(run.atEnd, c.atEnd);
    // The next byte counts only after a number was read; in the other cases the "" in the table is
    // a filler.
    if (c.ok && !c.atEnd) {
        EXPECT_EQ(run.next, c.next);
    }
    EXPECT_EQ(run.row0, "");   // nothing written
}

// The token may hold more than the number: "1.5\tabc" is taken whole, but the conversion stops at
// the tab and gives 1.5. A number with nothing behind it, as in "2.5", reports the end and leaves
// the value at -99. "1." with 27 zeros has 29 characters and still fits; one more zero is too
// many.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileItemsNumber,
    testing::Values(
        NumberCase{"Plain", "2.0 ", 2.0, true, false, ""},
        NumberCase{"AfterLabel", "A = 2.0\r\n", 2.0, true, false, "\n"},
        NumberCase{"Negative", "-10000,", -10000, true, false, ""},
        NumberCase{"Exponent", "1.5e3/x", 1500, true, false, "x"},
        NumberCase{"LonePoint", ". ", 0, true, false, ""},
        NumberCase{"ApostropheConsumed", "0.5'Name'", 0.5, true, false, "N"},
        NumberCase{"TabEndsTheConversion", "1.5\tabc\r", 1.5, true, false, ""},
        NumberCase{"SplitByBareLineFeed", "1\n2.5\r", 12.5, true, false, ""},
        NumberCase{"CarriageReturnSplits", "1\r2.5\r", 1, true, false, "2"},
        NumberCase{"TwentyNineCharacters", "1." + std::string(27, '0') + " ", 1, true, false, ""},
        NumberCase{"ThirtyCharactersNotOk", "1." + std::string(28, '0') + " ", -99, false, false, ""},
        NumberCase{"EndOfFileAfterNumber", "2.5", -99, true, true, ""},
        NumberCase{"NoNumberAtAll", support::Sj("Ｘ 軸\r\n"), -99, true, true, ""}),
    [](const testing::TestParamInfo<NumberCase>& i) { return std::string(i.param.label); });

// A text that does not convert ends the program with its message.
TEST(FileItemsNumberTest, TextThatDoesNotConvertEndsTheProgram) {
    struct Case {
        std::string contents;
        std::string text;
    };
    // 1e999 is well formed but beyond the range of a double, and it fails like the malformed
    // texts.
    for (const Case& c : {Case{"1.5;comment\r\n", "1.5;comment"}, Case{"X-range 3 ", "-range"},
                          Case{"2*X\r\n", "2*X"}, Case{"1e999 ", "1e999"}, Case{"- ", "-"}}) {
        NumberRun run;
        run.contents = c.contents;
        RunNumber(run);
        EXPECT_EQ(run.result.kind, process::EndKind::Error) << c.contents;
        EXPECT_EQ(run.result.status, 1);
        // The message repeats the token, not the line: "X-range 3 " is reported as "-range".
        EXPECT_EQ(run.row0, " MyDskIO.ReadRealNum error! " + c.text);
        EXPECT_EQ(run.value, -99);
        EXPECT_EQ(console::CursorRow(), 0);   // no line end after the message
    }
}

// ------------------------------------------------------------------- fuzz

// Random bytes, weighted towards the bytes the readers look for, read
// with both readers to the end of the file.  Nothing may end the run but the
// conversion message, and every text stays inside its buffer.
TEST(FileItemsFuzzTest, RandomFilesReadToTheEnd) {
    const char favoured[] = "0123456789+-.eE'/ ,\r\n\x1E\x1A;\t\"Aa=\x82\xa0";
    // The fixed seed gives the same files on every run, so a failure can be repeated.
    std::mt19937 rng(20240905);
    for (int round = 0; round < 2000; ++round) {
        std::string contents;
        const int length = static_cast<int>(rng() % 120);
        for (int i = 0; i < length; ++i) {
            // One byte in four is fully random and the rest come from the list; the - 1 leaves out
            // the list's terminating zero.
            contents.push_back(rng() % 4 == 0 ? static_cast<char>(rng() % 256)
                                              : favoured[rng() % (sizeof favoured - 1)]);
        }
        support::Boot();
        files::Provide("T.FX", contents);
        // Static, so that the body below can use it without a capture. It is assigned on its own
        // line because an initializer would run in the first round only.
        static bool useLines;
        useLines = round % 2 == 0;
        const RunResult r = RunProgram([] {
            files::SetAutoStop(false);
            const int h = files::Open("T.FX");
            // The files have at most 119 bytes, so a reader that stops advancing uses up this
            // count and fails the test instead of looping for ever.
            for (int guard = 0; guard < 1000; ++guard) {
                if (useLines) {
                    // A small buffer makes the splitting of long lines common.
                    char text[7];
                    if (!settings::ReadLine(h, text, sizeof text)) return;
                    // A length below the buffer size means that a terminating zero was found
                    // inside it.
                    ASSERT_LT(TextLength(text, sizeof text), sizeof text);
                } else {
                    double v = 0;
                    bool ok = false, atEnd = false;
                    settings::ReadRealNum(h, v, ok, atEnd);
                    if (atEnd) return;
                }
            }
            FAIL() << "the readers did not reach the end of the file";
        });
        if (r.kind != process::EndKind::Quit) {
            // A round of ReadLine must always return normally; only a number that does not convert
            // may end the program.
            ASSERT_FALSE(useLines);
            ASSERT_EQ(console::RowText(0).rfind(" MyDskIO.ReadRealNum error! ", 0), 0u);
        }
    }
}

}  // namespace
