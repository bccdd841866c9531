#include "calc/plot_function.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/expression.h"
#include "graph/axes.h"
#include "graph/graph.h"
#include "graph/lines.h"
#include "platform/console.h"
#include "platform/observer.h"
#include "platform/text.h"
#include "settings/plot_settings.h"
#include "form/screen_control.h"
#include "form/calc_notice.h"

namespace calc {

namespace {

using settings::Coefficient;
using platform::Sj;

constexpr double kMaxTickIntervals = 100;
constexpr double kSamplingIntervals = 360;
constexpr double kTrialX = 1;
// Range ends and tick steps must be labelled and tested as 16-bit numbers.
constexpr double kMaxMagnitude = 32767;
constexpr std::size_t kMessageSize = 89;

// A composed message: the pieces in order, cut to 89 bytes so that no
// double-byte character is split.
platform::Text<kMessageSize> Compose(std::initializer_list<std::string_view> pieces) {
    std::string all;
    for (std::string_view p : pieces) all.append(p);
    return platform::Text<kMessageSize>(platform::CutAtCharacter(all, kMessageSize));
}

// One axis: low below high, a step that is not zero, at most 100 intervals
// (a quotient that is not a number passes), then a positive step and nothing
// beyond 16 bits.
bool AxisAccepted(double low, double high, double tick) {
    if (!(low < high)) return false;
    if (tick == 0) return false;
    const double intervals = (high - low) / tick;
    if (!(intervals <= kMaxTickIntervals)) return false;
    if (!(tick > 0)) return false;
    return std::fabs(low) <= kMaxMagnitude && std::fabs(high) <= kMaxMagnitude &&
           std::fabs(tick) <= kMaxMagnitude;
}

// Compiles entry `position` and tries it at X = 1.
void CompileCoefficient(int position, calc::ErrorBits& bits) {
    Coefficient& entry = settings::MutablePlot().coefficients[position];
    char code[calc::kCoefficientCodeSize] = {};
    platform::Text<kMessageSize> message;
    bool ok = false;
    calc::CompileExpression(entry.expression, settings::MutablePlot().coefficients, message, ok, code,
                               sizeof code);
    if (ok) {
        entry.code.Clear();
        entry.code.Assign(std::string_view(code, platform::TextLength(code, sizeof code)));
        double value = 0;
        bool evaluated = false;
        calc::EvaluateCode(entry.code.bytes, sizeof entry.code.bytes, settings::MutablePlot().coefficients,
                              kTrialX, value, evaluated, bits);
        if (evaluated) {
            entry.value = value;
            return;
        }
        form::GotoXY(0, 1);
        platform::console::WriteInt(position, 3);
        platform::console::WriteString(" ");
        platform::console::WriteString(entry.expression.View());
        platform::console::WriteString(" ");
        platform::console::WriteString(entry.code.View());
        platform::console::WriteString(" ");
        const auto text = Compose({Sj("係数がおかしい "), entry.code.View()});
        platform::console::WriteInt(position, 3);
        form::ShowCalcMessage(text.View());
        return;
    }
    form::GotoXY(0, 1);
    platform::console::WriteString(entry.code.View());
    platform::console::WriteString(" ");
    const char digits[2] = {static_cast<char>('0' + position / 10), static_cast<char>('0' + position % 10)};
    const auto text = Compose({" No=", std::string_view(digits, 2), Sj("係数がおかしい "),
                               Sj("RPN に変換不可 "), entry.expression.View(), "' ", message.View()});
    form::ShowCalcMessage(text.View());
}

// The notices after the curve, one for each bit met during the run.
void Report(calc::ErrorBits bits) {
    struct Line {
        calc::ErrorBits bit;
        const char* text;
    };
    static const Line lines[] = {
        {calc::kSqrtNegative, "負数の平方根があった"},
        {calc::kZeroDivide, "0 割りがあった"},
        {calc::kOverflow, "実数オーバーフローがあった"},
        {calc::kDenormal, "不正実数があった"},
        {calc::kInexact, "不正実数があった"},
        {calc::kLogNegative, "負数 Log があった"},
    };
    for (const Line& l : lines) {
        if (bits & l.bit) form::ShowCalcMessage(Sj(l.text));
    }
}

// Stops the run on one of its own notices.
void Refuse(std::string_view text) {
    form::ShowCalcMessage(text);
    platform::observer::DrawEnded(false);
}

// The pen before the first visible sample, then: up (after a sample out of
// the Y range), re-entered (one visible sample after a gap), drawing.
enum class Pen { NotFound, Up, ReEntered, Drawing };

// What one sample does with the pen; returns the new pen state.
Pen MovePenOn(Pen pen, bool visible, double x, double y, std::int16_t colour) {
    if (pen == Pen::NotFound) {
        if (!visible) return Pen::NotFound;
        graph::MovePen(x, y);
        return Pen::Drawing;
    }
    if (!visible) return Pen::Up;
    switch (pen) {
    case Pen::ReEntered:
        graph::MovePen(x, y);
        return Pen::Drawing;
    case Pen::Drawing:
        graph::DrawLineTo(x, y, colour);
        return Pen::Drawing;
    default:
        return Pen::ReEntered;
    }
}

}  // namespace

void PlotFunction() {
    platform::observer::DrawStarted();
    settings::PlotSettings& s = settings::MutablePlot();
    calc::ErrorBits bits = 0;

    char formulaCode[calc::kFormulaCodeSize] = {};
    {
        platform::Text<kMessageSize> message;
        bool ok = false;
        calc::CompileExpression(s.formula, s.coefficients, message, ok, formulaCode,
                                   sizeof formulaCode);
        if (!ok) {
            Refuse(Sj("計算式が間違っているのでは？"));
            return;
        }
    }

    if (!AxisAccepted(s.xLow, s.xHigh, s.xTick)) {
        Refuse(Sj(" X 軸設定ミス"));
        return;
    }
    if (!AxisAccepted(s.yLow, s.yHigh, s.yTick)) {
        Refuse(Sj(" Y 軸設定ミス"));
        return;
    }

    for (int position = 0; position < settings::kCoefficientCount; ++position) {
        if (!s.coefficients[position].name.Empty()) CompileCoefficient(position, bits);
    }

    graph::SetPlotArea(240, 600, 400, 80);
    graph::SetWorldRanges(s.xLow, s.xHigh, s.xTick, s.yLow, s.yHigh, s.yTick);
    graph::SetAxisNames(s.xName.View(), s.yName.View());
    graph::DrawAxes(s.grid);

    // The step and the sums are cut toward zero, like every result of the
    // arithmetic: from xLow up, the last x stays at or below xHigh.
    const double step = (s.xHigh - s.xLow) / kSamplingIntervals;
    // From here on only the coefficients' values change.
    const calc::FixedCodes fixed(s.coefficients);
    Pen pen = Pen::NotFound;
    double x = s.xLow;
    for (int index = 0; x <= s.xHigh; ++index) {
        // Each evaluation adds its bits to the sample's, which go to the run's.
        calc::ErrorBits sampleBits = 0;
        for (Coefficient& entry : s.coefficients) {
            if (entry.name.Empty()) continue;
            double value = 0;
            bool ok = false;
            calc::EvaluateCode(entry.code.bytes, sizeof entry.code.bytes, s.coefficients, x, value,
                                  ok, sampleBits);
            if (!ok) {
                bits |= sampleBits;
                platform::observer::Sample(index, x, 0, false, false, sampleBits);
                Refuse("Error");
                return;
            }
            entry.value = value;
        }
        double y = 0;
        bool ok = false;
        calc::EvaluateCode(formulaCode, sizeof formulaCode, s.coefficients, x, y, ok, sampleBits);
        bits |= sampleBits;
        if (!ok) {
            platform::observer::Sample(index, x, y, false, false, sampleBits);
            Refuse(Sj("計算エラー、式が間違っているか、Xの範囲が正しくないのでは？"));
            return;
        }
        const bool visible = s.yLow < y && y < s.yHigh;
        platform::observer::Sample(index, x, y, true, visible, sampleBits);
        pen = MovePenOn(pen, visible, x, y, s.curveColor);

        // x := x + step, the error accumulating; a range so narrow that the
        // step is lost in the addition ends the sampling.
        const double next = x + step;
        if (!(next > x)) break;
        x = next;
    }

    if (bits != 0) Report(bits);
    platform::observer::DrawEnded(true);
}

}  // namespace calc
