#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "calc/expression.h"
#include "calc/plot_function.h"
#include "graph/axes.h"
#include "graph/graph.h"
#include "graph/graphics_text.h"
#include "graph/tick_labels.h"
#include "graph/lines.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/machine.h"
#include "platform/observer.h"
#include "platform/text.h"
#include "platform/vga.h"
#include "settings/plot_settings.h"
#include "support.h"
#include "graph_model.h"
#include "toward_zero.h"

namespace {

// The plot document, as the program modules read it.
settings::PlotSettings& plotSettings = settings::MutablePlot();
using support::Pixel;
using support::Sj;

const char kCalcError[] = "計算エラー、式が間違っているか、Xの範囲が正しくないのでは？";
const char kFormulaError[] = "計算式が間違っているのでは？";

struct SampleRecord {
    int index;
    double x, y;
    bool ok, visible;
    std::uint8_t bits;
};

// Everything the run shows through the observation points.
class Recorder : public platform::observer::Listener {
public:
    void Notice(std::string_view sjis) override { notices.push_back(platform::SjisToUtf8(sjis)); }
    void Sample(int index, double x, double y, bool ok, bool visible, std::uint8_t bits) override {
        samples.push_back({index, x, y, ok, visible, bits});
    }
    void DrawStarted() override { ++started; }
    void DrawEnded(bool drawnToEnd) override {
        ++ended;
        this->drawnToEnd = drawnToEnd;
    }
    std::vector<std::string> notices;
    std::vector<SampleRecord> samples;
    int started = 0;
    int ended = 0;
    bool drawnToEnd = false;
};

namespace model = graph_model;
namespace tz = toward_zero;

// The mapping of the built-in axes (X 0 to 2.8, Y -2 to 4) in the model.
const model::Mapping kDefaultMapping = model::Map(0, 2.8, -2, 4);

class PlotFunctionTest : public ::testing::Test {
protected:
    void SetUp() override {
        support::Boot({}, std::string(40, ' '));   // a key for every notice
        platform::observer::SetListener(&rec);
        // The built-in axes with a formula that compiles, no coefficients.
        settings::PlotSettings& s = plotSettings;
        s.formula = "2*Sin(x)*Cos(x)^2";
        s.xHigh = 2.8;
        s.xLow = 0;
        s.xTick = 1;
        s.yHigh = 4;
        s.yLow = -2;
        s.yTick = 1;
        s.xName = Sj("Ｘ");
        s.yName = Sj("Ｙ");
        s.curveColor = 14;
        s.grid = false;
    }
    void TearDown() override { platform::observer::SetListener(nullptr); }

    platform::RunResult Plot() {
        return platform::RunProgram([] { calc::PlotFunction(); });
    }
    static std::vector<std::string> Texts(std::initializer_list<const char*> l) {
        return std::vector<std::string>(l.begin(), l.end());
    }
    static bool FrameDrawn() { return Pixel(240, 200) == 7 && Pixel(600, 200) == 7; }
    static settings::Coefficient& C(int i) { return plotSettings.coefficients[i]; }

    Recorder rec;
};

// --- refusals ----------------------------------------------------------------

TEST_F(PlotFunctionTest, FormulaThatDoesNotCompileIsRefusedBeforeDrawing) {
    plotSettings.formula = "2*Sin(x)*Cos(y)^2";
    platform::console::StartCapture();
    Plot();
    EXPECT_EQ(rec.notices, Texts({kFormulaError}));
    // The compiler wrote the token it did not know.
    EXPECT_NE(platform::console::Captured().find_first_of("yY"), std::string::npos);
    EXPECT_FALSE(FrameDrawn());
    EXPECT_EQ(rec.started, 1);
    EXPECT_EQ(rec.ended, 1);
    EXPECT_FALSE(rec.drawnToEnd);
    EXPECT_TRUE(rec.samples.empty());
}

struct AxisCase {
    double xLow, xHigh, xTick, yLow, yHigh, yTick;
    const char* message;   // nullptr: drawn
};

TEST_F(PlotFunctionTest, AxisChecks) {
    const double nan = std::nan("");
    const AxisCase cases[] = {
        {0, 2.8, 1, -2, 4, 1, nullptr},
        {1, 1, 1, -2, 4, 1, " X 軸設定ミス"},            // low = high
        {2, 1, 1, -2, 4, 1, " X 軸設定ミス"},
        {0, 2.8, 0, -2, 4, 1, " X 軸設定ミス"},
        {0, 201, 2, -2, 4, 1, " X 軸設定ミス"},          // 100.5 intervals
        {0, 200, 2, -2, 4, 1, nullptr},                  // exactly 100
        {0, 2.8, -1, -2, 4, 1, " X 軸設定ミス"},          // a negative step
        {0, 2.8, nan, -2, 4, 1, " X 軸設定ミス"},
        {0, 40000, 1000, -2, 4, 1, " X 軸設定ミス"},      // beyond 16 bits
        {-32768, 0, 1000, -2, 4, 1, " X 軸設定ミス"},
        {0, 32767, 32768, -2, 4, 1, " X 軸設定ミス"},
        {-32767, 32767, 1000, -2, 4, 1, nullptr},
        {0, 2.8, 1, 4, 4, 1, " Y 軸設定ミス"},
        {0, 2.8, 1, -2, 4, 0, " Y 軸設定ミス"},
        {0, 2.8, 1, -2, 98.5, 1, " Y 軸設定ミス"},        // 100.5 intervals
        {0, 2.8, 1, -2, 98, 1, nullptr},
        {0, 2.8, 1, -2, 4, -0.5, " Y 軸設定ミス"},
        {0, 2.8, 1, -2, 33000, 1000, " Y 軸設定ミス"},
        {0, 0, 0, 4, 4, 0, " X 軸設定ミス"},              // the X axis first
        // Settings that would keep the tick runs or the sampling going for ever.
        {0, 2.8, 1, 9999.9999, 10000, 0.000001, nullptr},
        {-10000, -9999.9999, 0.000001, -10000, -9999.9999, 0.000001, nullptr},
        {1, 1 + 2.3e-16, 1e-17, -2, 4, 1, nullptr},     // the step is lost in the additions
    };
    for (const AxisCase& c : cases) {
        support::Boot({}, std::string(40, ' '));
        rec = Recorder{};
        platform::observer::SetListener(&rec);
        settings::PlotSettings& s = plotSettings;
        s.formula = "X";
        s.xLow = c.xLow;
        s.xHigh = c.xHigh;
        s.xTick = c.xTick;
        s.yLow = c.yLow;
        s.yHigh = c.yHigh;
        s.yTick = c.yTick;
        Plot();
        const std::string what = std::to_string(c.xLow) + ".." + std::to_string(c.xHigh) + "/" +
                                 std::to_string(c.xTick) + " " + std::to_string(c.yLow) + ".." +
                                 std::to_string(c.yHigh) + "/" + std::to_string(c.yTick);
        if (c.message) {
            EXPECT_EQ(rec.notices, Texts({c.message})) << what;
            EXPECT_FALSE(FrameDrawn()) << what;
            EXPECT_FALSE(rec.drawnToEnd) << what;
            EXPECT_TRUE(rec.samples.empty()) << what;
        } else {
            EXPECT_TRUE(rec.notices.empty()) << what;
            EXPECT_TRUE(FrameDrawn()) << what;
            EXPECT_TRUE(rec.drawnToEnd) << what;
            EXPECT_GE(rec.samples.size(), 1u) << what;
            EXPECT_LE(rec.samples.size(), 361u) << what;
        }
    }
}

// --- the drawing -------------------------------------------------------------

TEST_F(PlotFunctionTest, DefaultAxesAndTheCurveThroughEverySample) {
    const platform::RunResult r = Plot();
    EXPECT_EQ(r.kind, platform::process::EndKind::Quit);
    EXPECT_TRUE(rec.notices.empty());
    EXPECT_TRUE(rec.drawnToEnd);
    ASSERT_EQ(rec.samples.size(), 361u);
    // Frame and zero line in 7.
    for (int y = 80; y <= 400; y += 20) EXPECT_EQ(Pixel(600, y), 7) << y;
    EXPECT_EQ(Pixel(599, 293), 7);
    // Each sample's point, rounded by the mapping, in colour 14.
    const model::Mapping& m = kDefaultMapping;
    for (const SampleRecord& s : rec.samples) {
        EXPECT_TRUE(s.ok);
        EXPECT_TRUE(s.visible);
        EXPECT_EQ(s.bits, 0);
        const int x = model::Round(m.Xs(s.x)), y = model::Round(m.Ys(s.y));
        ASSERT_EQ(Pixel(x, y), 14) << s.index;
    }
    EXPECT_EQ(rec.samples[0].x, 0);
    EXPECT_NEAR(rec.samples[360].x, 2.8, 1e-12);
    EXPECT_EQ(rec.samples[180].index, 180);
    // Samples spaced by the accumulating additions, each cut toward zero.
    const double step = toward_zero::Div(2.8, 360);
    double x = 0;
    for (const SampleRecord& s : rec.samples) {
        ASSERT_EQ(s.x, x) << s.index;
        x = toward_zero::Add(x, step);
    }
    EXPECT_LE(rec.samples[360].x, 2.8);
}

// The built-in axes' Y ticks stand on the rows their values map to with the
// arithmetic cut toward zero: -2 maps to 399.99999999999994, on row 399 just
// inside the bottom edge; 4 to 80, on the top edge (to nearest they would be
// 400 and 79.99999999999997, on the bottom edge and a row above the frame).
TEST_F(PlotFunctionTest, DefaultPageHasTheTickOfMinusTwoOnRow399AndOfFourOnRow80) {
    Plot();
    const model::Mapping& m = kDefaultMapping;
    EXPECT_EQ(model::Trunc(m.Ys(-2)), 399);
    EXPECT_EQ(model::Trunc(m.Ys(4)), 80);
    // Run A from 0 up to 1.0001 * 4, run B from -1 down to above 1.001 * -2.
    std::vector<double> ticks = model::UpwardRun(0, 1, tz::Mul(1.0001, 4));
    for (double v : model::DownwardRun(-1, 1, tz::Mul(1.001, -2))) ticks.push_back(v);
    ASSERT_EQ(ticks.size(), 7u);
    for (double v : ticks) {
        const int row = model::Trunc(m.Ys(v));
        // The curve leaves (240, 293) upwards: the marks from column 243 on.
        for (int x = 243; x <= 245; ++x) EXPECT_EQ(Pixel(x, row), 7) << v << " at " << x;
    }
    for (int x = 241; x <= 245; ++x) EXPECT_EQ(Pixel(x, 399), 7) << x;
    EXPECT_EQ(Pixel(246, 399), 0);
    for (int x = 240; x <= 245; ++x) EXPECT_EQ(Pixel(x, 79), 0) << x;
}

TEST_F(PlotFunctionTest, CurveTakesTheChosenColourAndTheGridIsDrawn) {
    plotSettings.curveColor = 3;
    plotSettings.grid = true;
    Plot();
    EXPECT_EQ(Pixel(239, 200), 7);
    EXPECT_EQ(Pixel(300, 79), 7);
    const SampleRecord& s = rec.samples[100];
    EXPECT_EQ(Pixel(model::Round(kDefaultMapping.Xs(s.x)), model::Round(kDefaultMapping.Ys(s.y))), 3);
    int yellow = 0;
    for (int y = 80; y <= 400; ++y)
        for (int x = 240; x <= 600; ++x) yellow += Pixel(x, y) == 14;
    EXPECT_EQ(yellow, 0);
}

// Draws what the pen table says for the recorded samples, with the drawing's
// own axes, on a fresh page; the page of the run must be the same.
void ExpectPenTable(const std::vector<SampleRecord>& samples, const settings::PlotSettings& s,
                    const platform::vga::Page& drawn) {
    support::Boot();
    graph::SetPlotArea(240, 600, 400, 80);
    graph::SetWorldRanges(s.xLow, s.xHigh, s.xTick, s.yLow, s.yHigh, s.yTick);
    graph::SetAxisNames(s.xName.View(), s.yName.View());
    graph::DrawAxes(s.grid);
    const model::Mapping m = model::Map(s.xLow, s.xHigh, s.yLow, s.yHigh);
    enum { Up, ReEntered, Drawing } pen = Up;
    bool found = false;
    double px = 0, py = 0;
    for (const SampleRecord& r : samples) {
        if (!found) {
            if (r.visible) { found = true; pen = Drawing; px = r.x; py = r.y; }
            continue;
        }
        if (!r.visible) { pen = Up; continue; }
        if (pen == ReEntered) { pen = Drawing; px = r.x; py = r.y; continue; }
        if (pen == Up) { pen = ReEntered; continue; }
        platform::vga::DrawLine(static_cast<std::int16_t>(model::Round(m.Xs(px))),
                                static_cast<std::int16_t>(model::Round(m.Ys(py))),
                                static_cast<std::int16_t>(model::Round(m.Xs(r.x))),
                                static_cast<std::int16_t>(model::Round(m.Ys(r.y))), s.curveColor);
        px = r.x;
        py = r.y;
    }
    int differ = 0;
    for (int y = 0; y < platform::vga::kHeight; ++y)
        for (int x = 0; x < platform::vga::kWidth; ++x)
            differ += platform::vga::page().pixels[y][x] != drawn.pixels[y][x];
    EXPECT_EQ(differ, 0);
}

struct PenCase {
    const char* formula;
    double xLow, xHigh, yLow, yHigh;
};

TEST_F(PlotFunctionTest, PenFollowsVisibilityOfTheSamples) {
    const PenCase cases[] = {
        {"Tan(X)", -3, 3, -2, 4},            // poles: the line starts again at the second visible sample
        {"3*Sin(X*X*40)", 0, 2, -1, 1},      // many lone visible samples, never drawn
        {"X", 0, 10, 2, 8},                  // enters late, leaves early
        {"X", 0, 10, 0, 10},                 // the ends lie on the range's ends: not visible
    };
    for (const PenCase& c : cases) {
        support::Boot({}, std::string(40, ' '));
        rec = Recorder{};
        platform::observer::SetListener(&rec);
        settings::PlotSettings& s = plotSettings;
        s.formula = c.formula;
        s.xLow = c.xLow;
        s.xHigh = c.xHigh;
        s.yLow = c.yLow;
        s.yHigh = c.yHigh;
        s.xTick = 1;
        s.yTick = 1;
        Plot();
        ASSERT_TRUE(rec.drawnToEnd) << c.formula;
        auto drawn = std::make_unique<platform::vga::Page>(platform::vga::page());
        const settings::PlotSettings settings = s;
        SCOPED_TRACE(c.formula);
        ExpectPenTable(rec.samples, settings, *drawn);
    }
}

TEST_F(PlotFunctionTest, LoneVisibleSampleAndSampleOnTheRangeEndDrawNothing) {
    // X on 0..360 with Y 0..1: only the sample X = 0.5 would be inside, but
    // the samples are 0, 1, 2, ...: y = X is never strictly inside (0, 1).
    plotSettings.formula = "X";
    plotSettings.xLow = 0;
    plotSettings.xHigh = 360;
    plotSettings.xTick = 10;
    plotSettings.yLow = 0;
    plotSettings.yHigh = 1;
    plotSettings.yTick = 0.1;
    Plot();
    EXPECT_TRUE(rec.drawnToEnd);
    EXPECT_TRUE(rec.notices.empty());
    int yellow = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) yellow += Pixel(x, y) == 14;
    EXPECT_EQ(yellow, 0);
    EXPECT_FALSE(rec.samples[0].visible);
    EXPECT_FALSE(rec.samples[1].visible);
}

// --- sampling failures and the report -----------------------------------------

TEST_F(PlotFunctionTest, FormulaFailingAtASampleStopsWithTheCalculationMessage) {
    plotSettings.formula = "Ln(X)";
    Plot();
    EXPECT_EQ(rec.notices, Texts({kCalcError}));
    EXPECT_TRUE(FrameDrawn());
    EXPECT_FALSE(rec.drawnToEnd);
    ASSERT_EQ(rec.samples.size(), 1u);
    EXPECT_FALSE(rec.samples[0].ok);
}

TEST_F(PlotFunctionTest, DivisionByZeroIsShownDuringAndReportedAfterTheCurve) {
    plotSettings.formula = "1/X";
    Plot();
    EXPECT_EQ(rec.notices, Texts({"0 で割ろうとした", "0 割りがあった"}));
    EXPECT_TRUE(rec.drawnToEnd);
    ASSERT_EQ(rec.samples.size(), 361u);
    EXPECT_EQ(rec.samples[0].bits, calc::kZeroDivide);
    EXPECT_EQ(rec.samples[1].bits, 0);
    EXPECT_FALSE(rec.samples[0].visible);   // 1.234E100
}

// X * (1/10) * 10 - X, each step cut toward zero, is a little nearer to
// zero than X * 10/10 - X = 0: below zero for X above 0, above it for X below.
// So of the 361 samples from -2.8125 to 2.8125 (steps of 1/64, exact) only
// X = 0 divides by zero; every other Y is the reciprocal of that small
// difference, with the other sign than X.  (To nearest, 283 of the
// differences are exactly 0, and the others are above zero for X above 0.)
TEST_F(PlotFunctionTest, TenthOfXTimesTenMinusXDividesByZeroOnlyAtZero) {
    plotSettings.formula = "1/(X*(1/10)*10-X)";
    plotSettings.xLow = -2.8125;
    plotSettings.xHigh = 2.8125;
    Plot();
    EXPECT_EQ(rec.notices, Texts({"0 で割ろうとした", "0 割りがあった"}));
    EXPECT_TRUE(rec.drawnToEnd);
    ASSERT_EQ(rec.samples.size(), 361u);
    const double tenth = tz::Mul(1, tz::Div(1, 10));   // 1/10 is 1 * (1/10)
    for (const SampleRecord& s : rec.samples) {
        ASSERT_EQ(s.x, -2.8125 + s.index / 64.0) << s.index;
        ASSERT_TRUE(s.ok) << s.index;
        if (s.x == 0) {
            EXPECT_EQ(s.bits, calc::kZeroDivide);
            EXPECT_EQ(s.y, 1.234E100);
            continue;
        }
        const double difference = tz::Sub(tz::Mul(tz::Mul(s.x, tenth), 10), s.x);
        ASSERT_NE(difference, 0) << s.x;
        ASSERT_EQ(s.y, tz::Mul(1, tz::Div(1, difference))) << s.x;
        ASSERT_NE(std::signbit(s.y), std::signbit(s.x)) << s.x;
        ASSERT_EQ(s.bits, 0) << s.x;
    }
}

TEST_F(PlotFunctionTest, ReportShowsOneMessagePerBitInItsOrder) {
    plotSettings.formula = "Sqrt(X-1)+Ln(X-3)+1/X";
    Plot();
    EXPECT_EQ(rec.notices, Texts({"0 で割ろうとした", "負数の平方根があった", "0 割りがあった",
                                  "負数 Log があった"}));
    EXPECT_TRUE(rec.drawnToEnd);
    EXPECT_EQ(rec.samples[0].bits, calc::kSqrtNegative | calc::kLogNegative | calc::kZeroDivide);
    EXPECT_EQ(rec.samples[360].bits, calc::kLogNegative);   // no square root of a negative number there
}

// --- coefficients -----------------------------------------------------------

TEST_F(PlotFunctionTest, CoefficientsAreTriedAtOneAndEvaluatedFromTheTopAtEverySample) {
    // A names B, which stands below it: A sees B's value of the sample before.
    C(0).name = "A";
    C(0).expression = "B+1";
    C(0).value = 5;
    C(1).name = "B";
    C(1).expression = "X";
    C(1).value = 7;
    plotSettings.formula = "A";
    Plot();
    EXPECT_TRUE(rec.notices.empty());
    EXPECT_EQ(C(0).code, "B,1,+");
    EXPECT_EQ(C(1).code, "X");
    ASSERT_EQ(rec.samples.size(), 361u);
    EXPECT_EQ(rec.samples[0].y, 2);   // B tried at X = 1
    EXPECT_EQ(rec.samples[1].y, 1);   // B at the first sample, X = 0
    EXPECT_EQ(rec.samples[2].y, tz::Add(tz::Div(2.8, 360), 1));
    EXPECT_DOUBLE_EQ(C(1).value, rec.samples[360].x);
}

TEST_F(PlotFunctionTest, CoefficientThatDoesNotCompileKeepsItsOldCode) {
    C(12).name = "K";
    C(12).expression = "2*)";
    C(12).code = "3";
    plotSettings.formula = "K*X";
    platform::console::StartCapture();
    Plot();
    ASSERT_EQ(rec.notices.size(), 1u);
    EXPECT_EQ(rec.notices[0].rfind(" No=12係数がおかしい RPN に変換不可 2*)' ", 0), 0u) << rec.notices[0];
    EXPECT_EQ(C(12).code, "3");
    EXPECT_EQ(C(12).value, 3);
    EXPECT_TRUE(rec.drawnToEnd);
    EXPECT_EQ(rec.samples[360].y, tz::Mul(3, rec.samples[360].x));
    // Row 1 had the old code and a blank written on it.
    EXPECT_NE(platform::console::Captured().find("\x1b[2;1f" "3 "), std::string::npos);
}

TEST_F(PlotFunctionTest, NamedCoefficientWithAnEmptyExpressionStopsTheSampling) {
    C(0).name = "A";
    plotSettings.formula = "X";
    Plot();
    EXPECT_EQ(rec.notices, Texts({" No=00係数がおかしい RPN に変換不可 ' ", "Error"}));
    EXPECT_TRUE(FrameDrawn());
    EXPECT_FALSE(rec.drawnToEnd);
    ASSERT_EQ(rec.samples.size(), 1u);
    EXPECT_FALSE(rec.samples[0].ok);
}

TEST_F(PlotFunctionTest, CoefficientFailingItsTrialIsReportedWithItsCode) {
    C(3).name = "L";
    C(3).expression = "Ln(X-1)";
    C(3).value = 9;
    plotSettings.formula = "X";
    platform::console::StartCapture();
    Plot();
    const std::string code = C(3).code.View().data();
    ASSERT_FALSE(code.empty());
    ASSERT_GE(rec.notices.size(), 1u);
    EXPECT_EQ(rec.notices[0], "係数がおかしい " + code);
    // "  3 Ln(X-1) <code>   3" on row 1 before the notice.
    EXPECT_NE(platform::console::Captured().find("  3 Ln(X-1) " + code + "   3"), std::string::npos);
    // The sampling goes on; Ln of a negative number is reported after the curve.
    EXPECT_TRUE(rec.drawnToEnd);
    EXPECT_EQ(rec.notices.back(), "負数 Log があった");
}

TEST_F(PlotFunctionTest, ComposedMessageIsCutAtACharacterBoundary) {
    // 36 bytes before the expression and 27 double-byte characters: the 27th
    // would take bytes 88 and 89, so the message ends after 88 bytes.
    std::string kanji;
    for (int i = 0; i < 27; ++i) kanji += "数";
    C(0).name = "A";
    C(0).expression = Sj(kanji.c_str());
    plotSettings.formula = "X";
    Plot();
    ASSERT_GE(rec.notices.size(), 1u);
    const std::string expected = " No=00係数がおかしい RPN に変換不可 " + kanji.substr(0, 26 * 3);
    EXPECT_EQ(rec.notices[0], expected);
    EXPECT_EQ(Sj(rec.notices[0].c_str()).size(), 88u);
}

// --- the whole program -----------------------------------------------------------

TEST(PlotFunctionProgramTest, DrawFromTheFormShowsTheGraph) {
    const std::string file = Sj("2*Sin(x)*Cos(x)^2\r\n2.8 0 1 'Ｘ'\r\n4 -2 1 'Ｙ'\r\nA=2.0\r\n");
    const std::string keys = support::kEnter + "test" + support::kEnter +
                             [] { std::string s; for (int i = 0; i < 18; ++i) s += support::kDown; return s; }() +
                             support::kEnter;
    support::Boot({}, keys);
    platform::files::Provide("KURVIX.FX", file);
    Recorder rec;
    platform::observer::SetListener(&rec);
    support::RunMain();
    platform::observer::SetListener(nullptr);
    EXPECT_EQ(rec.started, 1);
    EXPECT_TRUE(rec.drawnToEnd);
    EXPECT_EQ(rec.samples.size(), 361u);
    // The curve starts at (240, 293) and ends on the right edge.
    int frame = 0;
    for (int y = 80; y <= 400; ++y) frame += (Pixel(240, y) == 7) + (Pixel(600, y) == 7);
    EXPECT_GE(frame, 2 * 321 - 4);
    EXPECT_EQ(Pixel(240, 293), 14);
    for (int x = 240; x <= 600; ++x) ASSERT_EQ(Pixel(x, 80), 7) << x;
    // The zero line Y = 0, crossed by the curve near 240 and near 442 (X = pi / 2).
    for (int x = 260; x <= 420; ++x) ASSERT_EQ(Pixel(x, 293), 7) << x;
    for (int x = 470; x <= 600; ++x) ASSERT_EQ(Pixel(x, 293), 7) << x;
    // The tick mark of X = 1 (368.57 across), 5 pixels long; labels 0, 1, 2 and -2.
    for (int y = 395; y <= 399; ++y) EXPECT_EQ(Pixel(368, y), 7) << y;
    EXPECT_EQ(Pixel(368, 394), 0);
    const auto labelAt = [](int x, int y, char c) {
        const std::uint8_t* glyph = platform::font::AnkGlyph(static_cast<std::uint8_t>(c));
        int bad = 0;
        for (int r = 0; r < 16; ++r)
            for (int b = 0; b < 8; ++b) bad += Pixel(x + b, y + r) != ((glyph[r] & (0x80 >> b)) ? 7 : 0);
        return bad;
    };
    EXPECT_EQ(labelAt(237, 406, '0'), 0);
    EXPECT_EQ(labelAt(367, 404, '1'), 0);
    EXPECT_EQ(labelAt(model::Round(kDefaultMapping.Xs(2)) - 2, 404, '2'), 0);
    EXPECT_EQ(labelAt(220, 393, '-'), 0);
    EXPECT_EQ(labelAt(228, 393, '2'), 0);
    const SampleRecord& s = rec.samples[90];
    EXPECT_EQ(Pixel(model::Round(kDefaultMapping.Xs(s.x)), model::Round(kDefaultMapping.Ys(s.y))), 14);
}

}  // namespace
