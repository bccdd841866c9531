#include "platform/text_file_encoding.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support.h"

namespace text_file = platform::text_file;
using support::Sj;

namespace {

const std::string kBom = "\xEF\xBB\xBF";

struct PresentCase {
    const char* label;
    std::string raw;
    std::string out;
    bool fromUtf8;
    bool lineEndsAdded;
};
// Cases show as their names in test listings.
void PrintTo(const PresentCase& c, std::ostream* os) { *os << c.label; }

class TextFilePresented : public testing::TestWithParam<PresentCase> {};

TEST_P(TextFilePresented, AsShiftJisWithCrLf) {
    const PresentCase& c = GetParam();
    std::string out = "left over";
    text_file::Presented done;
    text_file::Unconvertible where;
    ASSERT_TRUE(text_file::AsShiftJisCrLf(c.raw, out, done, where));
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(done.fromUtf8, c.fromUtf8);
    EXPECT_EQ(done.lineEndsAdded, c.lineEndsAdded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFilePresented,
    testing::Values(
        // What the program was made for stays byte for byte.
        PresentCase{"ShiftJisCrLf", Sj("' 減衰振動\r\nX 範囲 20 0 2 '時間'\r\n"),
                    Sj("' 減衰振動\r\nX 範囲 20 0 2 '時間'\r\n"), false, false},
        PresentCase{"AsciiCrLf", "2*X\r\nA=1\r\n", "2*X\r\nA=1\r\n", false, false},
        PresentCase{"Empty", "", "", false, false},
        // Linux line ends.
        PresentCase{"AsciiLf", "2*X\nA=1\n", "2*X\r\nA=1\r\n", false, true},
        PresentCase{"ShiftJisLf", Sj("' 説明\nA=1"), Sj("' 説明\r\nA=1"), false, true},
        // A CR anywhere keeps every line end as it is: old files may hold
        // bare line feeds on purpose.
        PresentCase{"CrLfAndBareLf", "a\r\nb\nc\r\n", "a\r\nb\nc\r\n", false, false},
        PresentCase{"CrOnly", "a\rb\r", "a\rb\r", false, false},
        // UTF-8 as Linux editors write it.
        PresentCase{"Utf8Lf", "' 減衰振動\nX 範囲 20 0 2 '時間 [秒]'\n", Sj("' 減衰振動\r\nX 範囲 20 0 2 '時間 [秒]'\r\n"),
                    true, true},
        PresentCase{"Utf8CrLf", "' 減衰\r\nA=1\r\n", Sj("' 減衰\r\nA=1\r\n"), true, false},
        PresentCase{"Utf8HalfWidthKatakana", "'ｶﾀｶﾅ\n", "'\xB6\xC0\xB6\xC5\r\n", true, true},
        PresentCase{"Utf8WithZeroByte", "' 軸" + std::string("\0x\n", 3), Sj("' 軸") + std::string("\0x\r\n", 4),
                    true, true},
        PresentCase{"BomDroppedFromAscii", kBom + "2*X\nA=1\n", "2*X\r\nA=1\r\n", true, true},
        PresentCase{"BomDroppedFromJapanese", kBom + "' 軸\r\n", Sj("' 軸\r\n"), true, false},
        // With a byte-order mark, two-byte characters are UTF-8 as well.
        PresentCase{"BomAndGreek", kBom + "'α\n", Sj("'α\r\n"), true, true},
        // Valid UTF-8 without a character of three bytes or more and without
        // a byte-order mark stays Shift-JIS: half-width katakana pairs such
        // as ﾃｽ (C3 BD) are well-formed two-byte UTF-8.
        PresentCase{"ShiftJisKatakanaThatIsValidUtf8", "'\xC3\xBD\xC4\xB1\r\nA=1\r\n", "'\xC3\xBD\xC4\xB1\r\nA=1\r\n",
                    false, false},
        PresentCase{"TwoByteUtf8Alone", "'\xCE\xB1\n", "'\xCE\xB1\r\n", false, true},
        // Ill-formed UTF-8 is not UTF-8: an overlong form, a surrogate, a
        // sequence cut at the end, a byte-order mark before Shift-JIS.
        PresentCase{"Overlong", "' \xE0\x80\x80\xE8\xBB\xB8\n", "' \xE0\x80\x80\xE8\xBB\xB8\r\n", false, true},
        PresentCase{"Surrogate", "' \xED\xA0\x80\xE8\xBB\xB8\r\n", "' \xED\xA0\x80\xE8\xBB\xB8\r\n", false, false},
        PresentCase{"CutAtTheEnd", "' \xE8\xBB\xB8\xE8\xBB", "' \xE8\xBB\xB8\xE8\xBB", false, false},
        PresentCase{"BomBeforeShiftJis", kBom + Sj("' 説明\r\n"), kBom + Sj("' 説明\r\n"), false, false}),
    [](const testing::TestParamInfo<PresentCase>& i) { return std::string(i.param.label); });

struct FaultCase {
    const char* label;
    std::string raw;
    int line, column;
    std::uint32_t codePoint;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.label; }

class TextFileFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(TextFileFaults, NameTheCharacterWithoutShiftJisForm) {
    const FaultCase& c = GetParam();
    std::string out;
    text_file::Presented done;
    text_file::Unconvertible where;
    ASSERT_FALSE(text_file::AsShiftJisCrLf(c.raw, out, done, where));
    EXPECT_EQ(where.line, c.line);
    EXPECT_EQ(where.column, c.column);
    EXPECT_EQ(where.codePoint, c.codePoint);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileFaults,
    testing::Values(
        FaultCase{"FirstCharacter", "😀\n", 1, 1, 0x1F600},
        FaultCase{"ColumnsCountCharacters", "' 日本\nX 範囲 1 0 1 'é軸'\n", 2, 13, 0xE9},
        FaultCase{"CrLfLines", "' 軸\r\nA=1\r\nB=2😀\r\n", 3, 4, 0x1F600},
        FaultCase{"CrAloneEndsALine", "' 軸\rab€", 2, 3, 0x20AC},
        FaultCase{"AfterAByteOrderMark", kBom + "ab\xE2\x82\xAC", 1, 3, 0x20AC}),
    [](const testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.label); });

}  // namespace
