// The tests' model of the graph's numbers: the mapping of the plot area
// 240..600 x 80..400, the tick runs and the two conversions to integers,
// each operation cut toward zero as the program's arithmetic does, worked
// out with the software model of toward_zero.h (not with the program).
#pragma once

#include <vector>

#include "toward_zero.h"

namespace graph_model {

namespace tz = toward_zero;

struct Mapping {
    double scaleX, offsetX, scaleY, offsetY;

    double Xs(double v) const { return tz::Add(tz::Mul(scaleX, v), offsetX); }
    double Ys(double v) const { return tz::Sub(offsetY, tz::Mul(scaleY, v)); }
};

// The mapping with the origin snap of both axes.
inline Mapping Map(double xLow, double xHigh, double yLow, double yHigh) {
    Mapping m{};
    m.scaleX = tz::Div(600 - 240, tz::Sub(xHigh, xLow));
    m.offsetX = tz::Sub(240, tz::Mul(m.scaleX, xLow));
    if (0 < xLow && tz::Div(xLow, xHigh) < 0.01) {
        m.scaleX = tz::Div(600 - 240, xHigh);
        m.offsetX = 240;
    }
    m.scaleY = tz::Div(400 - 80, tz::Sub(yHigh, yLow));
    m.offsetY = tz::Add(tz::Mul(m.scaleY, yLow), 400);
    if (0 < yLow && tz::Div(yLow, yHigh) < 0.01) {
        m.scaleY = tz::Div(400 - 80, yHigh);
        m.offsetY = 400;
    }
    return m;
}

// TRUNC and ROUND (halves away from zero, the half added cut toward zero).
inline int Trunc(double v) { return static_cast<int>(v); }
inline int Round(double v) { return v >= 0 ? Trunc(tz::Add(v, 0.5)) : Trunc(tz::Sub(v, 0.5)); }

// The values an upward tick run visits from `from` while they stay at or
// below `until`, each the sum of the one before and the step.
inline std::vector<double> UpwardRun(double from, double step, double until) {
    std::vector<double> values;
    for (double v = from; v <= until; v = tz::Add(v, step)) values.push_back(v);
    return values;
}

// The values a downward run visits from `from` while they stay above `limit`.
inline std::vector<double> DownwardRun(double from, double step, double limit) {
    std::vector<double> values;
    for (double v = from; v > limit; v = tz::Sub(v, step)) values.push_back(v);
    return values;
}

}  // namespace graph_model
