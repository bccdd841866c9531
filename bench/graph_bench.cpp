// The heaviest drawing the form allows: grid on, 100 tick intervals on each
// axis with long labels, sixteen coefficients each using those above it, and
// 361 samples, drawn by PlotFunction from prepared plot settings.
#include <benchmark/benchmark.h>

#include <string>

#include "calc/plot_function.h"
#include "calc/expression.h"
#include "graph/axes.h"
#include "graph/graph.h"
#include "hosts/scripted_host.h"
#include "platform/fpu.h"
#include "platform/machine.h"
#include "platform/observer.h"
#include "platform/text.h"
#include "settings/plot_settings.h"

namespace {

// Counts what a drawing did.
class Counter : public platform::observer::Listener {
public:
    void Notice(std::string_view) override { ++notices; }
    void Sample(int, double, double, bool, bool visible, std::uint8_t) override {
        ++samples;
        visibleSamples += visible;
    }
    int notices = 0, samples = 0, visibleSamples = 0;
};

settings::PlotSettings HeaviestSettings() {
    settings::PlotSettings s{};
    s.formula = "-9987.5+A*0.01+B*0.01+C*0.01+D*0.01+P*0.5";
    // X: 100 intervals of 0.25, labels such as 9975.25 (not a whole step).
    s.xLow = 9975;
    s.xHigh = 10000;
    s.xTick = 0.25;
    // Y: 100 intervals of 0.25 below zero, labels such as -9999.75; the run
    // downwards steps over the 40000 values from 0 to the range first.
    s.yLow = -10000;
    s.yHigh = -9975;
    s.yTick = 0.25;
    s.xName = platform::Sj("時間 ｔ［秒］");
    s.yName = platform::Sj("振幅 ｙ［ｍｍ］");
    s.curveColor = 14;
    s.grid = true;
    const char* expressions[settings::kCoefficientCount] = {
        "Sin(X)",     "A*0.5+Cos(X)", "A*B+1",       "C*0.5-B",     "Sqrt(X)*0.01+D",
        "E*0.9+Ln(X)", "F-E*0.5",     "G*0.5+Exp(A)", "H*0.1+Tan(X*0.01)", "I*0.5+Sinh(A)",
        "J*0.5+Cosh(B)", "K*0.5+ATan(X)", "L*0.5+Log(X)", "M*0.5+Erf(A)", "N*0.5+A*B",
        "O*0.2+Sin(X*3)",
    };
    for (int i = 0; i < settings::kCoefficientCount; ++i) {
        s.coefficients[i].name = std::string(1, static_cast<char>('A' + i));
        s.coefficients[i].expression = expressions[i];
    }
    return s;
}

void BM_HeaviestPlotFunction(benchmark::State& state) {
    platform::fpu::RunScope run;   // as in a run of the program
    hosts::ScriptedHost host;
    Counter counter;
    const settings::PlotSettings prepared = HeaviestSettings();
    // The error-function table is built once, by the first drawing that needs it.
    calc::InitExpressionEngine();
    for (auto _ : state) {
        state.PauseTiming();
        platform::MachineConfig config;
        config.host = &host;
        platform::ResetMachine(config);
        // A blank for every wait for a key (a notice would wait).
        host.Clear();
        host.Key(hosts::Keystroke::Of(' '), hosts::kMaxRepeat);
        graph::InitGraphState();
        settings::MutablePlot() = prepared;
        counter = Counter{};
        platform::observer::SetListener(&counter);
        state.ResumeTiming();
        calc::PlotFunction();
    }
    platform::observer::SetListener(nullptr);
    state.counters["samples"] = counter.samples;
    state.counters["visible"] = counter.visibleSamples;
    state.counters["notices"] = counter.notices;
}
BENCHMARK(BM_HeaviestPlotFunction)->Unit(benchmark::kMillisecond);

}  // namespace
