#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "calc/expression.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "platform/dos_process.h"
#include "settings/plot_settings.h"
#include "support.h"

namespace console = platform::console;
namespace files = platform::files;
namespace process = platform::process;
using platform::RunProgram;
using platform::RunResult;
using support::Sj;

namespace {

// One start-up reading of the settings file, as the shell does it.
struct Load {
    RunResult result{};
    int beeps = 0;
    std::vector<std::string> rows;   // UTF-8 console rows
    std::size_t keysLeft = 0;

    // The rows up to the last one written, for whole-output comparisons.
    std::vector<std::string> Written() const {
        std::vector<std::string> out = rows;
        while (!out.empty() && out.back().empty()) out.pop_back();
        return out;
    }
};

struct LoadOptions {
    std::vector<std::string> params;
    const char* fileName = settings::kDefaultFileName;   // where the contents are provided
    std::string keys;
};

Load RunLoad(const std::string* contents, const LoadOptions& o = {}) {
    support::Boot(o.params, o.keys);
    if (contents) files::Provide(o.fileName, *contents);
    Load load;
    load.result = RunProgram([] {
        settings::SetVersionText("Ver2.4");
        settings::LoadSettingsFile();
    });
    load.beeps = support::Beeps();
    for (int r = 0; r < console::kRows; ++r) load.rows.push_back(support::Row(r));
    load.keysLeft = support::Keys().Remaining();
    return load;
}
Load RunLoad(const std::string& contents, const LoadOptions& o = {}) { return RunLoad(&contents, o); }

bool RealDefaultFileExists() {
    std::FILE* f = std::fopen(settings::kDefaultFileName, "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

const settings::LoadedSettings& loaded = settings::FileSettings();

// A formula line and two axis blocks, ready for coefficient entries.
const std::string kHead = "2*X\r\n10 -10 1 'X'\r\n4 -2 1 'Y'\r\n";
const std::string kHeadRows[] = {" 関数=2*X", " X,Y data 読み込み", "   X  1.00E+1-1.00E+1 1.00E+0 X",
                                 "   Y  4.00E+0-2.00E+0 1.00E+0 Y", " 係数読み込み"};

// ----------------------------------------------------------- a whole file

TEST(SettingsFileLoadTest, ReadsAWholeFileAndReportsEachItem) {
    const std::string file = Sj(
        "' damped oscillation\r\n"
        "; second comment\r\n"
        ":third\r\n"
        "   A*Exp(-X/T)*Cos(W*X)\r\n"
        "X 範囲 10 -10 1 'Ｘ 軸'\r\n"
        "Y 範囲 4 -2 0.5 \"Ｙ\"\r\n"
        "T=5\r\n"
        "W=2*PAI\r\n"
        "A=2.5\r\n");
    const Load load = RunLoad(file);
    EXPECT_EQ(load.result.kind, process::EndKind::Quit);
    EXPECT_EQ(loaded.status, settings::LoadStatus::Loaded);

    EXPECT_EQ(loaded.formula, "A*Exp(-X/T)*Cos(W*X)");
    EXPECT_EQ(loaded.xAxis.high, 10);
    EXPECT_EQ(loaded.xAxis.low, -10);
    EXPECT_EQ(loaded.xAxis.tick, 1);
    EXPECT_EQ(loaded.xAxis.name, Sj("Ｘ 軸"));
    EXPECT_EQ(loaded.yAxis.high, 4);
    EXPECT_EQ(loaded.yAxis.low, -2);
    EXPECT_EQ(loaded.yAxis.tick, 0.5);
    EXPECT_EQ(loaded.yAxis.name, Sj("Ｙ"));

    const std::pair<const char*, const char*> entries[] = {{"T", "5"}, {"W", "2*PAI"}, {"A", "2.5"}};
    for (int k = 0; k < settings::kCoefficientCount; ++k) {
        const settings::Coefficient& c = loaded.coefficients[k];
        EXPECT_EQ(c.name, k < 3 ? entries[k].first : "") << k;
        EXPECT_EQ(c.expression, k < 3 ? entries[k].second : "") << k;
        EXPECT_TRUE(c.code.Empty());
        EXPECT_EQ(c.value, 0);
    }

    const std::vector<std::string> expected = {
        " 関数=A*Exp(-X/T)*Cos(W*X)",       " X,Y data 読み込み",
        "   X  1.00E+1-1.00E+1 1.00E+0 Ｘ 軸", "   Y  4.00E+0-2.00E+0 5.00E-1 Ｙ",
        " 係数読み込み",                      "  0",
        "  1",                               "  2",
        "  3"};
    EXPECT_EQ(load.Written(), expected);
    // The search for a fourth entry meets the end of the file with a beep.
    EXPECT_EQ(load.beeps, 1);
}

TEST(SettingsFileLoadTest, NamedFileIsRead) {
    const std::string file = kHead + "A=1\r\n";
    for (const std::vector<std::string>& params :
         {std::vector<std::string>{"data.fx"}, std::vector<std::string>{"data.fx", "M"}}) {
        LoadOptions o;
        o.params = params;
        o.fileName = "data.fx";
        RunLoad(file, o);
        EXPECT_EQ(loaded.status, settings::LoadStatus::Loaded);
        EXPECT_EQ(loaded.coefficients[0].name, "A");
    }
}

// A one-character first parameter is an option, not a file name; a file name
// given second is not looked at.
TEST(SettingsFileLoadTest, OneCharacterOrLaterParameterReadsTheDefaultFile) {
    const std::string file = kHead + "A=1\r\n";
    for (const std::vector<std::string>& params :
         {std::vector<std::string>{"m"}, std::vector<std::string>{"M", "data.fx"}}) {
        LoadOptions o;
        o.params = params;
        RunLoad(file, o);
        EXPECT_EQ(loaded.status, settings::LoadStatus::Loaded);
    }
}

TEST(SettingsFileLoadTest, LongFileNameIsCutTo89Characters) {
    const std::string name(100, 'f');
    LoadOptions o;
    o.params = {name};
    o.fileName = nullptr;
    support::Boot(o.params);
    files::Provide(name.substr(0, 89), kHead + "A=1\r\n");
    const RunResult r = RunProgram([] {
        settings::SetVersionText("Ver2.4");
        settings::LoadSettingsFile();
    });
    EXPECT_EQ(r.kind, process::EndKind::Quit);
    EXPECT_EQ(loaded.status, settings::LoadStatus::Loaded);
}

// ------------------------------------------------ the reader's view of entries

struct EntryCase {
    const char* label;
    std::string entries;   // what follows the two axis blocks
    std::vector<std::pair<std::string, std::string>> expected;
};
// Cases show as their names in test listings.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.label; }

class SettingsFileEntries : public testing::TestWithParam<EntryCase> {};

TEST_P(SettingsFileEntries, AreReadAsWritten) {
    const EntryCase& c = GetParam();
    const Load load = RunLoad(kHead + c.entries);
    ASSERT_EQ(load.result.kind, process::EndKind::Quit);
    ASSERT_EQ(loaded.status, settings::LoadStatus::Loaded);
    for (std::size_t k = 0; k < settings::kCoefficientCount; ++k) {
        const auto& e = loaded.coefficients[k];
        if (k < c.expected.size()) {
            EXPECT_EQ(e.name, c.expected[k].first) << k;
            EXPECT_EQ(e.expression, c.expected[k].second) << k;
        } else {
            EXPECT_TRUE(e.name.Empty()) << k << " " << e.name.View();
            EXPECT_TRUE(e.expression.Empty()) << k;
        }
    }
}

std::string Entries(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += "C" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    return s;
}
std::vector<std::pair<std::string, std::string>> ExpectedEntries(int count) {
    std::vector<std::pair<std::string, std::string>> v;
    for (int i = 0; i < count; ++i) v.emplace_back("C" + std::to_string(i), std::to_string(i));
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileEntries,
    testing::Values(
        // The first blank ends the name, the second the expression "="; the
        // 2.0 holds no letter and is skipped by the search for the next one.
        EntryCase{"BlanksAroundEquals", "A = 2.0\r\n", {{"A", "="}}},
        EntryCase{"SemicolonComment", "A=2.0;comment\r\n", {{"A", "2.0"}, {"Comment", ""}}},
        EntryCase{"FirstLetterUpperOnly", "b2_x=X*2\r\n", {{"B2_x", "X*2"}}},
        EntryCase{"LastEntryWithoutLineEnd", "A=1\r\nB=X*2", {{"A", "1"}, {"B", "X*2"}}},
        // A byte 1Ah ends the file: the expression ends there, and the
        // search for a next entry meets the end again, not the C behind it.
        EntryCase{"ByteOneAEndsTheFile", "A=1\r\nB=X*2\x1A" "C=3\r\n", {{"A", "1"}, {"B", "X*2"}}},
        EntryCase{"ByteOneARightAfterAnEntry", "A=1\x1A" "B=2\r\n", {{"A", "1"}}},
        // The name ends at a 1Ah too, with an empty expression.
        EntryCase{"ByteOneAAfterAName", "A=1\r\nB\x1A" "=2\r\n", {{"A", "1"}, {"B", ""}}},
        EntryCase{"CommasAndBlanksSeparate", "A=1,B=2 C=3\r\n", {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
        EntryCase{"DigitsBeforeNameSkipped", "12 a=1\r\n", {{"A", "1"}}},
        EntryCase{"NameEndedByAnyOtherByte", "A:X+1\r\n", {{"A", "X+1"}}},
        EntryCase{"EmptyExpression", "A=\r\nB\r\n", {{"A", ""}, {"B", ""}}},
        EntryCase{"NameAtTheEndOfTheFile", "ABC", {{"ABC", ""}}},
        EntryCase{"TabStaysInTheExpression", "A=X\t*2\r\n", {{"A", "X\t*2"}}},
        EntryCase{"RecordEndStaysInTheExpression", "A=X\x1E" "2\r\n", {{"A", "X\x1E" "2"}}},
        // The second byte of a Japanese character can be a letter.
        EntryCase{"ShiftJisTrailByteIsALetter", Sj("ア=1\r\n"), {{"A", "1"}}},
        EntryCase{"SixteenEntries", Entries(16), ExpectedEntries(16)},
        EntryCase{"SeventeenEntriesOnlySixteenRead", Entries(17) + "Z=", ExpectedEntries(16)},
        EntryCase{"NameOf88Characters", std::string(88, 'N') + "=1\r\n", {{std::string(88, 'N'), "1"}}},
        EntryCase{"ExpressionOf80Characters", "A=" + std::string(80, '1') + "\r\n",
                  {{"A", std::string(80, '1')}}}),
    [](const testing::TestParamInfo<EntryCase>& i) { return std::string(i.param.label); });

TEST(SettingsFileLoadTest, SixteenthEntryEndsTheReadingWithoutABeep) {
    const Load load = RunLoad(kHead + Entries(17));
    EXPECT_EQ(load.beeps, 0);
    EXPECT_EQ(loaded.status, settings::LoadStatus::Loaded);
    // 5 rows of progress and 16 entry numbers.
    const std::vector<std::string> rows = load.Written();
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows[5], "  0");
    EXPECT_EQ(rows[20], " 15");
}

// ------------------------------------------------------------ axis blocks

struct AxisCase {
    const char* label;
    std::string axes;   // formula line already given; both axis blocks
    double high, low, tick;
    std::string name;   // X axis name, Shift-JIS
};
// Cases show as their names in test listings.
void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.label; }

class SettingsFileAxes : public testing::TestWithParam<AxisCase> {};

TEST_P(SettingsFileAxes, AreReadInTheirFixedOrder) {
    const AxisCase& c = GetParam();
    const Load load = RunLoad("F\r\n" + c.axes + "\r\nA=1\r\n");
    ASSERT_EQ(loaded.status, settings::LoadStatus::Loaded) << load.rows[2];
    EXPECT_EQ(loaded.xAxis.high, c.high);
    EXPECT_EQ(loaded.xAxis.low, c.low);
    EXPECT_EQ(loaded.xAxis.tick, c.tick);
    EXPECT_EQ(loaded.xAxis.name, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileAxes,
    testing::Values(
        // The order is fixed; whether the range makes sense is a matter for
        // drawing.
        AxisCase{"HighBelowLow", "-5 5 0.5 'x'\r\n1 0 1 'y'", -5, 5, 0.5, "x"},
        AxisCase{"Labels", "X high=10 low=-10 tick=2 name='N'\r\nY 1 0 1 'y'", 10, -10, 2, "N"},
        AxisCase{"JapaneseLabels", Sj("上限 3,下限 -3,目盛り 1,\"時間 (秒)\"\r\n1 0 1 'y'"), 3, -3, 1,
                 Sj("時間 (秒)")},
        AxisCase{"LinesOfTheirOwn", "10\r\n-10\r\n1\r\n'X'\r\n1\r\n0\r\n1\r\n'y'", 10, -10, 1, "X"},
        AxisCase{"EitherQuoteCloses", "1 0 1 \"it's\"\r\n1 0 1 'y'", 1, 0, 1, "it"},
        AxisCase{"NameOverLines", "1 0 1 'a\r\nb'\r\n1 0 1 'y'", 1, 0, 1, "a\r\nb"},
        AxisCase{"EmptyName", "1 0 1 ''\r\n1 0 1 'y'", 1, 0, 1, ""},
        AxisCase{"NameOf80Characters", "1 0 1 '" + std::string(80, 'n') + "'\r\n1 0 1 'y'", 1, 0, 1,
                 std::string(80, 'n')},
        AxisCase{"NumberSplitByBareLineFeed", "1\n0 0 1 'x'\r\n1 0 1 'y'", 10, 0, 1, "x"}),
    [](const testing::TestParamInfo<AxisCase>& i) { return std::string(i.param.label); });

// The tick step's apostrophe is eaten, so the closing quote opens the name,
// which then runs on to the Y block's opening quote.
TEST(SettingsFileLoadTest, NumberDirectlyBeforeTheQuoteEatsIt) {
    const Load load = RunLoad("F\r\n10 -10 1'X'\r\n4 -2 1 'Y'\r\nA=1\r\n");
    EXPECT_EQ(loaded.xAxis.tick, 1);
    EXPECT_EQ(loaded.xAxis.name, "\r\n4 -2 1 ");
    // The Y block then starts after the dropped "Y": 1 from "A=1", and the
    // end of the file comes before its low end.
    EXPECT_EQ(loaded.yAxis.high, 1);
    EXPECT_EQ(load.result.kind, process::EndKind::Error);
    EXPECT_EQ(load.Written().back(), "Kurvix Ver2.4   KURVIX.FX リードエラー");
}

// --------------------------------------------------- comment and formula lines

TEST(SettingsFileFormulaTest, CommentAndFormulaLines) {
    struct Case {
        const char* label;
        std::string lines;   // before the axis blocks
        std::string formula;
    };
    const std::string longFormula(100, 'x');
    const Case cases[] = {
        {"LeadingBlanksRemoved", "   2*X\r\n", "2*X"},
        {"CommentCharacterAfterBlank", " 'not a comment\r\n", "'not a comment"},
        {"RestOfALongFormulaSkipped", longFormula + "\r\n", longFormula.substr(0, 88)},
        {"LongCommentWhoseRestIsAComment", "'" + std::string(87, 'c') + "'rest\r\n2*X\r\n", "2*X"},
        {"LineFeedsIgnored", "\n'c\r\n\n2*X\r\n", "2*X"},
        {"RecordEndEndsTheLine", "'c\x1E" "2*X\x1E\n", "2*X"},
        {"JapaneseText", Sj("'説明\r\n2*Sin(X) 正弦\r\n"), Sj("2*Sin(X) 正弦")},
    };
    for (const Case& c : cases) {
        RunLoad(c.lines + "1 0 1 'x' 1 0 1 'y'\r\nA=1\r\n");
        EXPECT_EQ(loaded.status, settings::LoadStatus::Loaded) << c.label;
        EXPECT_EQ(loaded.formula, c.formula) << c.label;
        EXPECT_EQ(loaded.xAxis.name, "x") << c.label;
    }
}

// A line whose blank stands before its comment character is the formula;
// the next line then belongs to the axis block.
TEST(SettingsFileFormulaTest, LineWithABlankBeforeItsCommentCharacterIsTheFormula) {
    const Load load = RunLoad(" ;Kommentar\r\n2*X\r\n1 0 1 'x' 1 0 1 'y'\r\nA=1\r\n");
    EXPECT_EQ(load.rows[0], " 関数=;Kommentar");
    EXPECT_EQ(load.rows[2], "   X  MyDskIO.ReadRealNum error! 2*X");
    EXPECT_EQ(load.result.kind, process::EndKind::Error);
}

// A blank line makes the formula empty, and the formula's own line is read
// as the start of the X axis block.
TEST(SettingsFileFormulaTest, BlankLineBeforeTheFormula) {
    const Load load = RunLoad("'comment\r\n\r\n2*X\r\n10 -10 1 'X'\r\n4 -2 1 'Y'\r\nA=1\r\n");
    EXPECT_TRUE(loaded.formula.Empty());
    EXPECT_EQ(load.rows[0], " 関数=");
    EXPECT_EQ(load.rows[2], "   X  MyDskIO.ReadRealNum error! 2*X");
    EXPECT_EQ(load.result.kind, process::EndKind::Error);
    EXPECT_EQ(load.result.status, 1);
}

// A comment line over 88 characters is split and its remainder becomes the
// formula.
TEST(SettingsFileFormulaTest, LongCommentLineIsSplit) {
    const Load load = RunLoad("'" + std::string(87, 'c') + "remainder\r\n1 0 1 'x' 1 0 1 'y'\r\nA=1\r\n");
    EXPECT_EQ(loaded.status, settings::LoadStatus::Loaded);
    EXPECT_EQ(loaded.formula, "remainder");
    EXPECT_EQ(load.rows[0], " 関数=remainder");
}

// ------------------------------------------------------- messages and ends

struct ErrorCase {
    const char* label;
    std::string contents;
    std::vector<std::string> rows;   // the console afterwards (UTF-8)
    int beeps;
};
// Cases show as their names in test listings.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.label; }

class SettingsFileErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(SettingsFileErrors, EndTheProgram) {
    const ErrorCase& c = GetParam();
    const Load load = RunLoad(c.contents);
    EXPECT_EQ(load.result.kind, process::EndKind::Error);
    EXPECT_EQ(load.result.status, 1);
    EXPECT_EQ(load.Written(), c.rows);
    EXPECT_EQ(load.beeps, c.beeps);
}

const std::string kReadError = "Kurvix Ver2.4   KURVIX.FX リードエラー";
const std::string kXRow = "   X  1.00E+1-1.00E+1 1.00E+0";

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileErrors,
    testing::Values(
        ErrorCase{"FormulaAndAxesOnly", kHead,
                  {kHeadRows[0], kHeadRows[1], kHeadRows[2], kHeadRows[3], kHeadRows[4], "  0", "係数式エラー",
                   kReadError},
                  2},
        ErrorCase{"EmptyFile", "", {"関数式エラー", kReadError}, 1},
        ErrorCase{"OnlyComments", "'a\r\n;b\r\n:c\r\n", {"関数式エラー", kReadError}, 1},
        ErrorCase{"FormulaWithoutLineEnd", "2*X", {"関数式エラー", kReadError}, 1},
        ErrorCase{"AxisNumberMissing", "2*X\r\n10 -10",
                  {" 関数=2*X", " X,Y data 読み込み", "   X  1.00E+1X,Y エラー", kReadError}, 1},
        ErrorCase{"AxisNumberTooLong", "2*X\r\n" + std::string(30, '1') + " -10 1 'x'\r\n",
                  {" 関数=2*X", " X,Y data 読み込み", "   X X,Y エラー", kReadError}, 1},
        ErrorCase{"YAxisMissing", "2*X\r\n10 -10 1 'X'\r\n",
                  {" 関数=2*X", " X,Y data 読み込み", kXRow + " X", "   Y X,Y エラー", kReadError}, 1},
        ErrorCase{"NoOpeningQuote", "2*X\r\n10 -10 1\r\n",
                  {" 関数=2*X", " X,Y data 読み込み", kXRow + " 軸関係記述エラー:X,Y エラー", kReadError}, 2},
        ErrorCase{"NameNotClosed", "2*X\r\n10 -10 1 'abc",
                  {" 関数=2*X", " X,Y data 読み込み", kXRow + " 軸関係記述エラー:abc"}, 1},
        ErrorCase{"NameEndsAtByteOneA", "2*X\r\n10 -10 1 'abc\x1A" "def'\r\n",
                  {" 関数=2*X", " X,Y data 読み込み", kXRow + " 軸関係記述エラー:abc"}, 1},
        // A byte 1Ah ends the file for good, also where the reader drops the
        // byte it meets: after an axis name's closing quote, in the rest of
        // the formula line.
        ErrorCase{"ByteOneAAfterTheXAxisName", "2*X\r\n10 -10 1 'X'\x1A" "4 -2 1 'Y'\r\nA=1\r\n",
                  {" 関数=2*X", " X,Y data 読み込み", kXRow + " X", "   Y X,Y エラー", kReadError}, 1},
        ErrorCase{"ByteOneAInTheRestOfTheFormulaLine", "2*X\r\x1A\n10 -10 1 'X'\r\n4 -2 1 'Y'\r\nA=1\r\n",
                  {" 関数=2*X", " X,Y data 読み込み", "   X X,Y エラー", kReadError}, 1},
        ErrorCase{"SemicolonAfterANumber", "2*X\r\n10;high -10 1 'x'\r\n",
                  {" 関数=2*X", " X,Y data 読み込み", "   X  MyDskIO.ReadRealNum error! 10;high"}, 0},
        ErrorCase{"LabelWithHyphen", "2*X\r\nX-range 10 -10 1 'x'\r\n",
                  {" 関数=2*X", " X,Y data 読み込み", "   X  MyDskIO.ReadRealNum error! -range"}, 0},
        ErrorCase{"NoCoefficientEntry", kHead + "123 = 4.5\r\n",
                  {kHeadRows[0], kHeadRows[1], kHeadRows[2], kHeadRows[3], kHeadRows[4], "  0", "係数式エラー",
                   kReadError},
                  2}),
    [](const testing::TestParamInfo<ErrorCase>& i) { return std::string(i.param.label); });

// The read-error message names the file that was read.
TEST(SettingsFileErrorTest, ReadErrorNamesTheFileRead) {
    LoadOptions o;
    o.params = {"data.fx"};
    o.fileName = "data.fx";
    const Load load = RunLoad(kHead, o);
    EXPECT_EQ(load.result.kind, process::EndKind::Error);
    const std::vector<std::string> rows = load.Written();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[rows.size() - 2], "係数式エラー");
    EXPECT_EQ(rows.back(), "Kurvix Ver2.4   data.fx リードエラー");
}

TEST(SettingsFileErrorTest, NamedFileMissing) {
    LoadOptions o;
    o.params = {"nofile.fx", "M"};
    const Load load = RunLoad(nullptr, o);
    EXPECT_EQ(load.result.kind, process::EndKind::Error);
    EXPECT_EQ(load.result.status, 1);
    EXPECT_EQ(load.Written(), std::vector<std::string>{"Kurvix Ver2.4   指定ファイル:nofile.fx  オープンエラー"});
    EXPECT_EQ(load.beeps, 1);
}

TEST(SettingsFileErrorTest, NoFileAndNoDefaultFileGivesTheDefaults) {
    if (RealDefaultFileExists()) GTEST_SKIP() << "a KURVIX.FX lies in the working directory";
    const Load load = RunLoad(nullptr);
    EXPECT_EQ(load.result.kind, process::EndKind::Quit);
    EXPECT_EQ(loaded.status, settings::LoadStatus::NoFile);
    EXPECT_EQ(load.Written(), std::vector<std::string>{"Kurvi Ver2.4KURVIX.FX が無いからデフォールト設定とする"});
    EXPECT_EQ(load.beeps, 1);
    EXPECT_TRUE(loaded.formula.Empty());
    EXPECT_TRUE(loaded.coefficients[0].name.Empty());
}

TEST(SettingsFileErrorTest, AxisNameTooLong) {
    const Load load = RunLoad("2*X\r\n10 -10 1 '" + std::string(81, 'n') + "'\r\n");
    EXPECT_EQ(load.result.kind, process::EndKind::Error);
    EXPECT_EQ(load.beeps, 1);
    // The message runs over into the next row.
    EXPECT_EQ(load.rows[2] + load.rows[3], kXRow + " 軸関係記述エラー:" + std::string(80, 'n'));
}

// The coefficient messages wait for a key before the end.
TEST(SettingsFileErrorTest, CoefficientNameTooLongWaitsForAKey) {
    LoadOptions o;
    o.keys = "k";
    const Load load = RunLoad(kHead + std::string(89, 'N') + "=1\r\n", o);
    EXPECT_EQ(load.result.kind, process::EndKind::Error);
    EXPECT_EQ(load.keysLeft, 0u);
    EXPECT_EQ(load.beeps, 1);
    EXPECT_EQ(load.rows[6] + load.rows[7], " 係数名記述エラー:" + std::string(88, 'N'));
}

TEST(SettingsFileErrorTest, CoefficientExpressionTooLongWaitsForAKey) {
    LoadOptions o;
    o.keys = "k";
    const Load load = RunLoad(kHead + "B1=" + std::string(81, '7') + "\r\n", o);
    EXPECT_EQ(load.result.kind, process::EndKind::Error);
    EXPECT_EQ(load.keysLeft, 0u);
    EXPECT_EQ(load.beeps, 1);
    EXPECT_EQ(load.rows[6] + load.rows[7], " 係数式記述エラー:B1 " + std::string(80, '7'));
}

// Without a key left to wait for, the wait still ends as an error end.
TEST(SettingsFileErrorTest, WaitAfterTheMessageCountsAsTheErrorEnd) {
    const Load load = RunLoad(kHead + "A=" + std::string(81, '7') + "\r\n");
    EXPECT_EQ(load.result.kind, process::EndKind::Error);
    EXPECT_EQ(load.result.status, 1);
}

// A failed read while looking for an entry ends the search like the end of
// the file.
TEST(SettingsFileErrorTest, ReadErrorEndsTheSearchForAnEntry) {
    support::Boot();
    files::SetAutoStop(false);
    settings::Coefficient entry;
    EXPECT_FALSE(settings::ReadCoefficient(-1, entry));
    EXPECT_TRUE(entry.name.Empty());
    EXPECT_EQ(support::Beeps(), 1);
}

// ---------------------------------------------------------- whole program

// A console row with every run of blanks made one (the form aligns its values
// in fields of its own).
std::string Squeezed(int row) {
    std::string out;
    for (char c : support::Row(row)) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out.push_back(c);
    }
    return out;
}

// At start-up the form is built from what the file gave; the first key wait
// ends the run.
TEST(SettingsFileProgramTest, StartUpFillsTheFormFromTheFile) {
    support::Boot();
    files::Provide(settings::kDefaultFileName, kHead + "A=1\r\nB=X*A\r\n");
    const RunResult r = support::RunMain();
    EXPECT_EQ(r.kind, process::EndKind::Keys);
    EXPECT_EQ(Squeezed(2), " 数式 2*X");
    EXPECT_EQ(Squeezed(5), " Para A 1");
    EXPECT_EQ(Squeezed(6), " B X*A");
    EXPECT_EQ(support::Row(7), "");
    const settings::PlotSettings& p = settings::Plot();
    EXPECT_EQ(p.formula, "2*X");
    EXPECT_EQ(p.xHigh, 10);
    EXPECT_EQ(p.yLow, -2);
    EXPECT_EQ(p.xName, "X");
    EXPECT_EQ(p.coefficients[1].expression, "X*A");
    EXPECT_EQ(p.coefficients[1].value, 0);
    EXPECT_TRUE(p.coefficients[2].name.Empty());
}

TEST(SettingsFileProgramTest, FileErrorsEndTheProgramBeforeTheForm) {
    support::Boot({"nofile.fx"});
    RunResult r = support::RunMain();
    EXPECT_EQ(r.kind, process::EndKind::Error);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(support::Row(0), "Kurvix Ver2.4   指定ファイル:nofile.fx  オープンエラー");

    support::Boot({"axes.fx"});
    files::Provide("axes.fx", kHead);
    r = support::RunMain();
    EXPECT_EQ(r.kind, process::EndKind::Error);
    EXPECT_EQ(support::Row(6), "係数式エラー");
    EXPECT_EQ(support::Row(7), "Kurvix Ver2.4   axes.fx リードエラー");
}

// --------------------------------------------------------------- examples

// The example files load, and their formula and coefficients compile.
TEST(SettingsFileExamplesTest, EveryExampleLoadsAndCompiles) {
    for (const char* name : {"damped.fx", "erf.fx", "pole.fx", "throw.fx"}) {
        std::ifstream in(std::string(KURVIX_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        std::stringstream contents;
        contents << in.rdbuf();
        LoadOptions o;
        o.params = {name};
        o.fileName = name;
        const Load load = RunLoad(contents.str(), o);
        ASSERT_EQ(load.result.kind, process::EndKind::Quit) << name;
        ASSERT_EQ(loaded.status, settings::LoadStatus::Loaded) << name;
        EXPECT_LT(loaded.xAxis.low, loaded.xAxis.high) << name;
        EXPECT_LT(loaded.yAxis.low, loaded.yAxis.high) << name;
        EXPECT_LE(loaded.xAxis.name.Length(), 22u) << name;   // what the form keeps
        EXPECT_LE(loaded.yAxis.name.Length(), 22u) << name;

        settings::Coefficient table[settings::kCoefficientCount];
        for (int k = 0; k < settings::kCoefficientCount; ++k) {
            table[k].name = loaded.coefficients[k].name;
            table[k].expression = loaded.coefficients[k].expression;
        }
        platform::Text<89> message;
        bool ok = false;
        char code[101];
        calc::CompileExpression(loaded.formula, table, message, ok, code, sizeof code);
        EXPECT_TRUE(ok) << name << ": " << loaded.formula.View();
        for (const settings::Coefficient& c : table) {
            if (c.name.Empty()) continue;
            calc::CompileExpression(c.expression, table, message, ok, code, 89);
            EXPECT_TRUE(ok) << name << ": " << c.name.View() << "=" << c.expression.View();
        }
    }
}

// ------------------------------------------------------------------- fuzz

// Valid files mutated byte by byte, and random files, through the reader:
// every run either loads within the limits of the texts or ends with one of
// the reader's own messages.
TEST(SettingsFileFuzzTest, MutatedAndRandomFiles) {
    const std::string seeds[] = {
        kHead + "A=1\r\nB=X*A\r\n",
        Sj("' 減衰振動\r\nA*Exp(-X/T)*Sin(W*X)\r\n20 0 5 'Ｘ'\r\n1 -1 0.5 \"Ｙ\"\r\nT=5\r\nW=2*PAI\r\nA=1\r\n"),
        "'c\r\n;d\r\n 'e\r\n1 0 1 'x' 1 0 1 'y' A=1,B=2 C=3;comment\r\n" + Entries(17),
        // As a Linux editor writes it: UTF-8, LF line ends.
        "' 減衰振動\nA*Exp(-X/T)*Sin(W*X)\n20 0 5 'Ｘ'\n1 -1 0.5 \"Ｙ\"\nT=5\nW=2*PAI\nA=1\n",
    };
    const char favoured[] = "'\";:= ,/\r\n\x1A\x1E\t0123456789.+-eEAa_\x82\x83";
    std::mt19937 rng(19890412);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    auto randomByte = [&]() {
        return pick(3) == 0 ? static_cast<char>(rng() % 256) : favoured[pick(sizeof favoured - 1)];
    };

    for (int round = 0; round < 3000; ++round) {
        std::string file;
        if (round % 5 == 4) {
            const std::size_t n = pick(300);
            for (std::size_t i = 0; i < n; ++i) file.push_back(randomByte());
        } else {
            file = seeds[pick(std::size(seeds))];
            const std::size_t edits = 1 + pick(8);
            for (std::size_t e = 0; e < edits && !file.empty(); ++e) {
                const std::size_t at = pick(file.size());
                switch (pick(5)) {
                case 0: file[at] = randomByte(); break;
                case 1: file.insert(at, 1, randomByte()); break;
                case 2: file.erase(at, 1 + pick(4)); break;
                case 3: file.insert(at, std::string(1 + pick(120), randomByte())); break;
                default: file.resize(at); break;
                }
            }
        }

        LoadOptions o;
        o.keys = "kk";
        const Load load = RunLoad(file, o);
        if (load.result.kind == process::EndKind::Quit) {
            ASSERT_EQ(loaded.status, settings::LoadStatus::Loaded);
            ASSERT_LE(loaded.formula.Length(), 88u);
            ASSERT_LE(loaded.xAxis.name.Length(), 80u);
            ASSERT_LE(loaded.yAxis.name.Length(), 80u);
            ASSERT_FALSE(loaded.coefficients[0].name.Empty());
            bool seenFree = false;
            for (const settings::Coefficient& c : loaded.coefficients) {
                ASSERT_LE(c.name.Length(), 88u);
                ASSERT_LE(c.expression.Length(), 80u);
                if (seenFree) {
                    ASSERT_TRUE(c.name.Empty());
                }
                seenFree = seenFree || c.name.Empty();
            }
        } else {
            ASSERT_EQ(load.result.kind, process::EndKind::Error) << round;
            ASSERT_EQ(load.result.status, 1);
        }
    }
}

}  // namespace
