// The plot settings: the one plot document that the form is collected into
// and that a drawing and a hardcopy read.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace settings {

using platform::Text;

constexpr int kCoefficientCount = 16;

struct Coefficient {
    Text<89> name;          // empty: a free entry
    Text<89> expression;
    Text<89> code;          // compiled form of expression (RPN text)
    double value = 0;
};

struct AxisSettings {
    double high = 0;
    double low = 0;
    double tick = 0;
    Text<81> name;
};

struct PlotSettings {
    std::uint16_t printerOffset = 5;
    bool printerX2 = true;
    Text<89> formula;
    double xHigh = 0, xLow = 0, xTick = 0;
    double yHigh = 0, yLow = 0, yTick = 0;
    Text<23> xName;
    Text<23> yName;
    std::int16_t curveColor = 14;
    bool grid = false;
    Text<45> name;
    Coefficient coefficients[kCoefficientCount];
    Text<11> versionText;
};

// The program's version, as the status line, the guide and the settings
// file's messages show it.
constexpr std::string_view kVersionText = "Ver2.4";

// The one plot document of the run: read through Plot(); written by the
// form's collection, the version text and the drawing (which keeps the
// coefficients' code and values in it) through MutablePlot().
const PlotSettings& Plot();
PlotSettings& MutablePlot();

void InitPlotSettings();   // start-up state (also for tests)
void SetVersionText(std::string_view text);

}  // namespace settings
