/*
 * Checks the text that WriteSettingsText makes of a form, byte for byte, and the messages with
 * which it refuses a form. Every test starts from the form Base gives, changes what it is about,
 * and passes it through Write, which supplies a fixed time and checks that the result flag and the
 * bytes agree. The tests of accepted forms compare the whole file or search it for one stretch
 * with its neighbours; the refusals are a table run by one parameterized test. Nothing here starts
 * the program or reads a file back, so the expected texts themselves carry the reader's rules.
 */
#include "settings/settings_writer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "support.h"

using settings::SavedForm;
using settings::SaveEncoding;
using support::Sj;

namespace {

// The heading line shows this time as 2026-12-19 09:05: hour 9 and minute 5 are padded to two
// digits, and the seconds do not appear. A fixed value keeps the whole-file comparisons
// repeatable.
const platform::clock::DateTime kWhen{2026, 12, 19, 9, 5, 0};

// The numbers go in the order of the file's axis line: high end, low end, tick step.
settings::SavedAxis Axis(double high, double low, double tick, std::string_view name) {
    settings::SavedAxis a{high, low, tick, {}};
    a.name = name;
    return a;
}

// k counts from 0 and must stay below kCoefficientCount, as nothing checks it here. The writer's
// messages count rows from 1, so k = 3 is "coefficient row 4".
void Row(SavedForm& f, int k, std::string_view name, std::string_view expression) {
    f.rows[k].name = name;
    f.rows[k].expression = expression;
}

// A form a settings file holds.
SavedForm Base() {
    // Rows 0 and 1 are in use and the rest stay empty. Refusal cases build on that: an expression
    // put in row 2 has no name, and a row put at 3 comes after an empty one. Texts are held in
    // Shift-JIS, whatever encoding is written later.
    SavedForm f;
    f.plotName = Sj("試し");
    f.formula = "A*Sin(X)";
    f.x = Axis(10, -10, 1, Sj("時間"));
    f.y = Axis(2, -2, 0.5, "Y");
    Row(f, 0, "A", "2");
    Row(f, 1, "B_2", "X*A");
    return f;
}

std::string Write(const SavedForm& f, SaveEncoding encoding, std::string* fault = nullptr) {
    // The bytes start out non-empty so that a refusal has to clear them: if the writer returned
    // false and left the old text, the check below would fail. Callers can therefore take an empty
    // result as a refusal.
    std::string bytes = "left over", why;
    const bool ok = settings::WriteSettingsText(f, kWhen, encoding, bytes, why);
    if (fault) *fault = why;
    EXPECT_EQ(ok, !bytes.empty()) << why;
    return bytes;
}

TEST(SettingsWriterTest, ShiftJisWithCrLf) {
    // The expected text is converted as a whole, since Sj leaves its ASCII part as it is and turns
    // the Japanese into the bytes the file holds.
    EXPECT_EQ(Write(Base(), SaveEncoding::ShiftJisCrLf),
              Sj("' Kurvix Ver2.4 設定ファイル  2026-12-19 09:05\r\n"
                 "' Name 試し\r\n"
                 "A*Sin(X)\r\n"
                 "X 範囲 10 -10 1 '時間'\r\n"
                 "Y 範囲 2 -2 0.5 'Y'\r\n"
                 "A=2\r\n"
                 "B_2=X*A\r\n"));
}

TEST(SettingsWriterTest, Utf8WithLf) {
    // No Sj around the expected text: the literal is UTF-8 already, while the form still holds
    // Shift-JIS, so this also covers the writer's conversion.
    EXPECT_EQ(Write(Base(), SaveEncoding::Utf8Lf),
              "' Kurvix Ver2.4 設定ファイル  2026-12-19 09:05\n"
              "' Name 試し\n"
              "A*Sin(X)\n"
              "X 範囲 10 -10 1 '時間'\n"
              "Y 範囲 2 -2 0.5 'Y'\n"
              "A=2\n"
              "B_2=X*A\n");
}

// Every row in use is written, up to the sixteenth; an empty formula is a
// line of its own.
TEST(SettingsWriterTest, AllSixteenRowsAndAnEmptyFormula) {
    SavedForm f = Base();
    f.formula = "";
    for (int k = 0; k < settings::kCoefficientCount; ++k)
        Row(f, k, "C" + std::to_string(k), std::to_string(k));
    const std::string bytes = Write(f, SaveEncoding::ShiftJisCrLf);
    // The two line ends in a row are the end of the Name comment and the empty formula line, with
    // the X axis line straight after.
    EXPECT_NE(bytes.find(Sj("' Name 試し\r\n\r\nX 範囲")), std::string::npos);
    EXPECT_NE(bytes.find("\r\nC0=0\r\nC1=1\r\n"), std::string::npos);
    // Matching at the end of the file shows that row index 15 is written and that nothing follows
    // it.
    EXPECT_TRUE(bytes.ends_with("\r\nC15=15\r\n"));
}

// A formula that starts with a comment character is written after a blank:
// the reader takes such a line for the formula and drops the blank.
TEST(SettingsWriterTest, FormulaStartingWithACommentCharacterAfterABlank) {
    for (const char* formula : {"'X", ";X", ":X"}) {
        SavedForm f = Base();
        f.formula = formula;
        const std::string bytes = Write(f, SaveEncoding::ShiftJisCrLf);
        // The formula 'X must give the line " 'X", with exactly one blank added. A blank of the
        // formula's own is another matter: it would be lost on reading, so such a formula is
        // refused.
        EXPECT_NE(bytes.find(Sj("試し\r\n ") + formula + Sj("\r\nX 範囲")), std::string::npos) << formula;
    }
}

// Numbers in the shortest form that reads back as the same double.
TEST(SettingsWriterTest, NumbersInTheirShortestExactForm) {
    // The sign of negative zero is kept, and an exponent has at least two digits, as in 1e-05. The
    // double nearest to 123456789012345678 is 123456789012345680, so that is the text. 1e-307 and
    // 9.999999999999998e+307 lie near the ends of the accepted range; 1e308 is among the refusals.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {2.8, "2.8"},
        {0.1, "0.1"},
        {-0.0, "-0"},
        {1e-5, "1e-05"},
        {1.0 / 3, "0.3333333333333333"},
        {-2.0 / 3, "-0.6666666666666666"},
        {123456789012345678.0, "123456789012345680"},
        {4.35, "4.35"},
        {1e-307, "1e-307"},
        {9.999999999999998e307, "9.999999999999998e+307"},
        {-1.7976931348623157e-300, "-1.7976931348623157e-300"},
    };
    for (const auto& c : cases) {
        SavedForm f = Base();
        f.x.high = c.value;
        const std::string bytes = Write(f, SaveEncoding::ShiftJisCrLf);
        // The low end and the tick step that follow are part of the search, so a text with extra
        // digits, such as 2.80 for 2.8, would not match.
        EXPECT_NE(bytes.find(Sj("\r\nX 範囲 ") + c.text + " -10 1 "), std::string::npos) << c.text;
    }
}

// The Name is only a comment: what a comment line cannot hold is shown as
// "?", and the line is cut to fit.
TEST(SettingsWriterTest, NameCommentShowsWhatItCannotHoldAsAQuestionMark) {
    // 81 single bytes are cut to 80, but 79 followed by a double-byte character stay 79, because
    // half a character must not be left. An empty name leaves no blank after "Name". The literals
    // are split after \x1A and \x1E because the next letters, c and d, would otherwise be read as
    // hex digits of the escape.
    const struct {
        const char* label;
        std::string name;
        SaveEncoding encoding;
        std::string line;   // Shift-JIS, as the file's second line
    } cases[] = {
        {"ControlBytes", "a\rb\x1A" "c\x1E" "d\x7F", SaveEncoding::ShiftJisCrLf, "' Name a?b?c?d?"},
        {"Empty", "", SaveEncoding::ShiftJisCrLf, "' Name"},
        {"LongNameCut", std::string(81, 'n'), SaveEncoding::ShiftJisCrLf, "' Name " + std::string(80, 'n')},
        {"CutBeforeADoubleByteCharacter", std::string(79, 'n') + Sj("あ"), SaveEncoding::ShiftJisCrLf,
         "' Name " + std::string(79, 'n')},
        {"LoneLeadByteInShiftJis", "ab\x82", SaveEncoding::ShiftJisCrLf, "' Name ab\x82"},
        {"LoneLeadByteInUtf8", "ab\x82", SaveEncoding::Utf8Lf, "' Name ab?"},
        {"NoUtf8FormThatReadsBack", Sj("x") + "\xED\x40" "y", SaveEncoding::Utf8Lf, "' Name x?y"},
    };
    for (const auto& c : cases) {
        SavedForm f = Base();
        f.plotName = c.name;
        std::string bytes = Write(f, c.encoding);
        // Converting back to Shift-JIS lets one expected column serve both encodings, and fails
        // the test if the output is not convertible UTF-8.
        if (c.encoding == SaveEncoding::Utf8Lf) {
            std::string sjis;
            ASSERT_TRUE(platform::Utf8ToSjis(bytes, sjis)) << c.label;
            bytes = sjis;
        }
        // The first line feed ends the heading line under either kind of line end. Stopping at CR
        // or LF keeps the CR out of the compared line.
        const std::size_t start = bytes.find('\n') + 1;
        const std::size_t end = bytes.find_first_of("\r\n", start);
        EXPECT_EQ(bytes.substr(start, end - start), c.line) << c.label;
    }
}

// ------------------------------------------------ forms a file cannot hold

struct Refusal {
    // Also used as the test's name, so it has to be unique and made of letters and digits.
    const char* label;
    std::function<void(SavedForm&)> change;
    const char* fault;             // the message holds this
    bool shiftJisHoldsIt = false;  // only a UTF-8 file cannot
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.label; }

class SettingsWriterRefuses : public testing::TestWithParam<Refusal> {};

// The UTF-8 file must be refused in every case, the Shift-JIS one unless the case says otherwise.
// Write returning an empty string is the refusal; the message must hold the expected words and
// stay on one line.
TEST_P(SettingsWriterRefuses, WhatTheReaderWouldReadOtherwise) {
    const Refusal& c = GetParam();
    SavedForm f = Base();
    c.change(f);
    std::string fault;
    EXPECT_EQ(Write(f, SaveEncoding::Utf8Lf, &fault), "");
    EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    EXPECT_EQ(fault.find('\n'), std::string::npos) << fault;
    fault.clear();
    const std::string sjis = Write(f, SaveEncoding::ShiftJisCrLf, &fault);
    if (c.shiftJisHoldsIt) {
        EXPECT_NE(sjis, "");
    } else {
        EXPECT_EQ(sjis, "");
        EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
}

// Each change spoils one thing in an otherwise valid form, so the message can only come from that.
// The last argument turns each label into the name of its test.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsWriterRefuses,
    testing::Values(
        // The formula line: blanks at its start are dropped, a line end cuts
        // it, 1Ah ends the file.
        Refusal{"FormulaWithALeadingBlank", [](SavedForm& f) { f.formula = " 2*X"; }, "starts with a blank"},
        Refusal{"FormulaOfBlanks", [](SavedForm& f) { f.formula = "  "; }, "starts with a blank"},
        Refusal{"FormulaWithCarriageReturn", [](SavedForm& f) { f.formula = "X\rY"; }, "line end"},
        Refusal{"FormulaWithLineFeed", [](SavedForm& f) { f.formula = "X\nY"; }, "line end"},
        Refusal{"FormulaWithRecordEnd", [](SavedForm& f) { f.formula = "X\x1EY"; }, "line end"},
        Refusal{"FormulaWithByte1A", [](SavedForm& f) { f.formula = "X\x1AY"; }, "1Ah"},
        // Axis numbers that no decimal text of 29 characters reads back as.
        Refusal{"NotANumber", [](SavedForm& f) { f.x.low = std::nan(""); }, "the X axis low end"},
        Refusal{"Infinity", [](SavedForm& f) { f.y.high = std::numeric_limits<double>::infinity(); },
                "the Y axis high end"},
        Refusal{"BeyondTheReadersRange", [](SavedForm& f) { f.x.tick = 1e308; }, "the X axis tick step"},
        Refusal{"LargestDouble", [](SavedForm& f) { f.x.high = DBL_MAX; }, "the X axis high end"},
        Refusal{"BelowTheReadersRange", [](SavedForm& f) { f.y.tick = 5e-324; }, "the Y axis tick step"},
        // Axis names: either quote closes a name, whichever opened it.
        Refusal{"AxisNameWithApostrophe", [](SavedForm& f) { f.x.name = "it's"; }, "holds a quote"},
        Refusal{"AxisNameWithDoubleQuote", [](SavedForm& f) { f.y.name = "a\"b"; }, "holds a quote"},
        Refusal{"AxisNameWithBothQuotes", [](SavedForm& f) { f.y.name = "'\""; }, "holds a quote"},
        Refusal{"AxisNameOf81Bytes", [](SavedForm& f) { f.x.name = std::string(81, 'n'); }, "holds 80"},
        Refusal{"AxisNameWithByte1A", [](SavedForm& f) { f.x.name = "a\x1A"; }, "1Ah"},
        // Coefficient rows.
        Refusal{"NameWithABlank", [](SavedForm& f) { Row(f, 1, "B C", "1"); }, "no ' '"},
        Refusal{"NameWithAColon", [](SavedForm& f) { Row(f, 1, "C:", "2.0"); }, "no ':'"},
        Refusal{"NameWithJapanese", [](SavedForm& f) { Row(f, 1, "B" + Sj("値"), "1"); }, "coefficient row 2"},
        Refusal{"NameStartingWithADigit", [](SavedForm& f) { Row(f, 1, "2B", "1"); }, "starts with a letter"},
        Refusal{"NameStartingWithUnderscore", [](SavedForm& f) { Row(f, 1, "_B", "1"); }, "starts with a letter"},
        Refusal{"NameStartingWithASmallLetter", [](SavedForm& f) { Row(f, 1, "b", "1"); }, "small letter"},
        Refusal{"ExpressionWithABlank", [](SavedForm& f) { Row(f, 1, "B", "1 + 2"); }, "holds a blank"},
        Refusal{"ExpressionWithSemicolon", [](SavedForm& f) { Row(f, 1, "B", "1;2"); }, "holds a blank"},
        Refusal{"ExpressionWithComma", [](SavedForm& f) { Row(f, 1, "B", "1,2"); }, "holds a blank"},
        Refusal{"ExpressionWithLineFeed", [](SavedForm& f) { Row(f, 1, "B", "1\n2"); }, "holds a blank"},
        Refusal{"ExpressionOf81Bytes", [](SavedForm& f) { Row(f, 1, "B", std::string(81, '1')); }, "holds 80"},
        Refusal{"ExpressionWithByte1A", [](SavedForm& f) { Row(f, 1, "B", "1\x1A"); }, "1Ah"},
        Refusal{"ExpressionWithoutName", [](SavedForm& f) { Row(f, 2, "", "X"); }, "coefficient row 3 has an expression"},
        Refusal{"RowAfterAnEmptyRow", [](SavedForm& f) { Row(f, 3, "D", "1"); }, "coefficient row 4 (D) comes after"},
        Refusal{"NoRowInUse",
                [](SavedForm& f) {
                    // Base uses just these two rows, so emptying both leaves no coefficient at
                    // all.
                    Row(f, 0, "", "");
                    Row(f, 1, "", "");
                },
                "needs at least one"},
        // What a UTF-8 file with LF line ends cannot hold: line ends of a
        // text's own, bytes with no UTF-8 form, characters whose UTF-8 form
        // reads back as another Shift-JIS code.
        Refusal{"AxisNameOverLines", [](SavedForm& f) { f.x.name = "a\r\nb"; }, "line end", true},
        Refusal{"FormulaWithALoneLeadByte", [](SavedForm& f) { f.formula = "X\x82"; }, "no UTF-8 form", true},
        Refusal{"AxisNameWithNecRow13", [](SavedForm& f) { f.y.name = "\x87\x90"; }, "no UTF-8 form", true},
        Refusal{"ExpressionWithIbmExtension", [](SavedForm& f) { Row(f, 1, "B", "\xED\x40"); }, "no UTF-8 form",
                true}),
    [](const testing::TestParamInfo<Refusal>& i) { return std::string(i.param.label); });

}  // namespace
