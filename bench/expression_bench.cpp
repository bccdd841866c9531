// The expression evaluator against the same formulas written as plain C++
// (the floor) and, when it is installed, muparser.  Each formula is measured
// three times under one name: BM_Evaluate<Name>, BM_Plain<Name>,
// BM_Muparser<Name>.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "calc/expression.h"
#include "platform/fpu.h"
#include "platform/machine.h"
#include "settings/plot_settings.h"

#ifdef KURVIX_HAVE_MUPARSER
#include <muParser.h>
#endif

namespace {

// One evaluation per formula sample: X runs over 361 points as in a drawing.
constexpr int kSamples = 361;
double SampleX(int i) { return -3 + 6.0 * i / (kSamples - 1); }

void Boot() {
    platform::ResetMachine(platform::MachineConfig{});
    calc::InitExpressionEngine();
}

// The evaluations run as in a run of the program, their arithmetic cut
// toward zero; the plain C++ and muparser run to nearest.

struct Table {
    settings::Coefficient c[settings::kCoefficientCount];
};

// SinCosSquared: 2*sin(x)*cos(x)^2, the formula of the README.
const char kSinCosSquaredCode[] = "2,X,SIN,*,X,COS,2,^,*";
const char kSinCosSquaredMu[] = "2*sin(x)*cos(x)^2";

void BM_EvaluateSinCosSquared(benchmark::State& state) {
    platform::fpu::RunScope run;
    Boot();
    Table t;
    char code[calc::kFormulaCodeSize] = {};
    std::strcpy(code, kSinCosSquaredCode);
    int i = 0;
    for (auto _ : state) {
        double v = 0;
        bool ok = false;
        calc::ErrorBits bits = 0;
        calc::EvaluateCode(code, sizeof code, t.c, SampleX(i), v, ok, bits);
        benchmark::DoNotOptimize(v);
        if (++i == kSamples) i = 0;
    }
}
BENCHMARK(BM_EvaluateSinCosSquared);

void BM_PlainSinCosSquared(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        double x = SampleX(i);
        benchmark::DoNotOptimize(x);
        double c = std::cos(x);
        double v = 2 * std::sin(x) * (c * c);
        benchmark::DoNotOptimize(v);
        if (++i == kSamples) i = 0;
    }
}
BENCHMARK(BM_PlainSinCosSquared);

#ifdef KURVIX_HAVE_MUPARSER
void BM_MuparserSinCosSquared(benchmark::State& state) {
    mu::Parser p;
    double x = 0;
    p.DefineVar("x", &x);
    p.SetExpr(kSinCosSquaredMu);
    int i = 0;
    for (auto _ : state) {
        x = SampleX(i);
        double v = p.Eval();
        benchmark::DoNotOptimize(v);
        if (++i == kSamples) i = 0;
    }
}
BENCHMARK(BM_MuparserSinCosSquared);
#endif

// CoefficientChain: four coefficients, each using those above it, evaluated
// from the top at every sample (a = x*2+1, b = a*a-x, c = b/2+a, d = c*b-a);
// per_eval is the time per evaluation.
const char* const kChainNames[4] = {"A", "B", "C", "D"};
const char* const kChainCodes[4] = {"X,2,*,1,+", "A,A,*,X,-", "B,2,/,A,+", "C,B,*,A,-"};
const char* const kChainMu[4] = {"x*2+1", "a*a-x", "b/2+a", "c*b-a"};

auto PerEvaluation() {
    return benchmark::Counter(4, benchmark::Counter::kIsIterationInvariantRate |
                                     benchmark::Counter::kInvert);
}

void BM_EvaluateCoefficientChain(benchmark::State& state) {
    platform::fpu::RunScope run;
    Boot();
    Table t;
    for (int k = 0; k < 4; ++k) {
        t.c[k].name = kChainNames[k];
        t.c[k].code = kChainCodes[k];
    }
    int i = 0;
    for (auto _ : state) {
        double x = SampleX(i);
        for (int k = 0; k < 4; ++k) {
            double v = 0;
            bool ok = false;
            calc::ErrorBits bits = 0;
            calc::EvaluateCode(t.c[k].code.bytes, sizeof t.c[k].code.bytes, t.c, x, v, ok, bits);
            t.c[k].value = v;
        }
        benchmark::DoNotOptimize(t.c[3].value);
        if (++i == kSamples) i = 0;
    }
    state.counters["per_eval"] = PerEvaluation();
}
BENCHMARK(BM_EvaluateCoefficientChain);

void BM_PlainCoefficientChain(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        double x = SampleX(i);
        benchmark::DoNotOptimize(x);
        double a = x * 2 + 1;
        benchmark::DoNotOptimize(a);
        double b = a * a - x;
        benchmark::DoNotOptimize(b);
        double c = b / 2 + a;
        benchmark::DoNotOptimize(c);
        double d = c * b - a;
        benchmark::DoNotOptimize(d);
        if (++i == kSamples) i = 0;
    }
    state.counters["per_eval"] = PerEvaluation();
}
BENCHMARK(BM_PlainCoefficientChain);

#ifdef KURVIX_HAVE_MUPARSER
void BM_MuparserCoefficientChain(benchmark::State& state) {
    mu::Parser p[4];
    double x = 0, values[4] = {};
    const char* vars[4] = {"a", "b", "c", "d"};
    for (int k = 0; k < 4; ++k) {
        p[k].DefineVar("x", &x);
        for (int j = 0; j < k; ++j) p[k].DefineVar(vars[j], &values[j]);
        p[k].SetExpr(kChainMu[k]);
    }
    int i = 0;
    for (auto _ : state) {
        x = SampleX(i);
        for (int k = 0; k < 4; ++k) values[k] = p[k].Eval();
        benchmark::DoNotOptimize(values[3]);
        if (++i == kSamples) i = 0;
    }
    state.counters["per_eval"] = PerEvaluation();
}
BENCHMARK(BM_MuparserCoefficientChain);
#endif

}  // namespace
