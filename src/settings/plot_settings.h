// The plot settings and the main form that presents them.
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

// The module's one instance.
extern PlotSettings plotSettings;

void InitPlotSettings();   // start-up state (also for tests)
void SetVersionText(std::string_view text);

// The main form: fills the 26 windows and the two panels; with initial the
// Name window too.
void BuildMainForm(bool initial);
// Copies the form into plotSettings.
void CollectSettings();

}  // namespace settings
