// The expression evaluator against the same formulas written as plain C++
// (the floor) and, when it is installed, muparser.  Each formula is measured
// three times under one name, so that a run pairs them by name:
// BM_Evaluate<Name>, BM_Plain<Name>, BM_Muparser<Name>.  The formulas are
// those of the README and of examples/ (damped.fx, pole.fx, erf.fx), a
// polynomial in Horner's form, and a chain of four coefficients.
//
// The evaluations run as in a run of the program, their arithmetic cut
// toward zero; the plain C++ and muparser run to nearest.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <string>

#include "calc/erf.h"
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
// The error function is drawn for X from 0 (examples/erf.fx).
double SampleErfX(int i) { return 4.0 * i / (kSamples - 1); }

void Boot() {
    platform::ResetMachine(platform::MachineConfig{});
    calc::InitExpressionEngine();
}

struct Table {
    settings::Coefficient c[settings::kCoefficientCount];
};

// One formula: its text for the program and for muparser, its coefficients
// (at most three), the samples it runs over.
struct Formula {
    const char* text;
    const char* mu;
    const char* names[3];
    double values[3];
    double (*sample)(int);
};

constexpr double kPai = 3.1415926536;
const Formula kSinCosSquared{"2*Sin(X)*Cos(X)^2", "2*sin(x)*cos(x)^2", {}, {}, SampleX};
const Formula kDamped{"A*Exp(-X/T)*Cos(W*X)", "a*exp(-x/t)*cos(w*x)", {"A", "T", "W"},
                      {1, 5, 2 * kPai / 4}, SampleX};
const Formula kPole{"1/(X-A)+B*X", "1/(x-a)+b*x", {"A", "B"}, {kPai / 4, 0.5}, SampleX};
const Formula kHorner{"1+X*(2+X*(3+X*(4+X*5)))", "1+x*(2+x*(3+x*(4+x*5)))", {}, {}, SampleX};
const Formula kErfQuotient{"Erf(X/S)", "erf(x/s)", {"S"}, {1.4142135623730951}, SampleErfX};

// The formula compiled by the program's compiler, evaluated at every sample.
void EvaluateFormula(benchmark::State& state, const Formula& f) {
    platform::fpu::RunScope run;
    Boot();
    Table t;
    for (int k = 0; k < 3 && f.names[k] != nullptr; ++k) {
        t.c[k].name = f.names[k];
        t.c[k].value = f.values[k];
    }
    platform::Text<89> text(f.text), message;
    bool compiled = false;
    char code[calc::kFormulaCodeSize] = {};
    calc::CompileExpression(text, t.c, message, compiled, code, sizeof code);
    if (!compiled) {
        state.SkipWithError("the formula does not compile");
        return;
    }
    // A first evaluation outside the timing: the error function's table is
    // built and announced once.
    {
        double v = 0;
        bool ok = false;
        calc::ErrorBits bits = 0;
        calc::EvaluateCode(code, sizeof code, t.c, f.sample(1), v, ok, bits);
    }
    // Sampled as a Draw samples: the names and codes fixed, the values not.
    const calc::FixedCodes fixed(t.c);
    int i = 0;
    for (auto _ : state) {
        double v = 0;
        bool ok = false;
        calc::ErrorBits bits = 0;
        calc::EvaluateCode(code, sizeof code, t.c, f.sample(i), v, ok, bits);
        benchmark::DoNotOptimize(v);
        if (++i == kSamples) i = 0;
    }
}

#ifdef KURVIX_HAVE_MUPARSER
double MuErf(double v) { return std::erf(v); }

void MuparserFormula(benchmark::State& state, const Formula& f) {
    mu::Parser p;
    double x = 0, values[3] = {};
    p.DefineVar("x", &x);
    for (int k = 0; k < 3 && f.names[k] != nullptr; ++k) {
        values[k] = f.values[k];
        std::string name(f.names[k]);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        p.DefineVar(name, &values[k]);
    }
    p.DefineFun("erf", MuErf);
    p.SetExpr(f.mu);
    int i = 0;
    for (auto _ : state) {
        x = f.sample(i);
        double v = p.Eval();
        benchmark::DoNotOptimize(v);
        if (++i == kSamples) i = 0;
    }
}
#endif

// The plain C++ of a formula, x opaque to the compiler.
void Plain(benchmark::State& state, double (*sample)(int), double (*f)(double)) {
    int i = 0;
    for (auto _ : state) {
        double x = sample(i);
        benchmark::DoNotOptimize(x);
        double v = f(x);
        benchmark::DoNotOptimize(v);
        if (++i == kSamples) i = 0;
    }
}

#ifdef KURVIX_HAVE_MUPARSER
#define KURVIX_MUPARSER_BENCHMARK(Name, formula)                                             \
    void BM_Muparser##Name(benchmark::State& state) { MuparserFormula(state, formula); }   \
    BENCHMARK(BM_Muparser##Name);
#else
#define KURVIX_MUPARSER_BENCHMARK(Name, formula)
#endif

#define KURVIX_FORMULA_BENCHMARKS(Name, formula, plain)                                      \
    void BM_Evaluate##Name(benchmark::State& state) { EvaluateFormula(state, formula); }   \
    BENCHMARK(BM_Evaluate##Name);                                                          \
    void BM_Plain##Name(benchmark::State& state) { Plain(state, formula.sample, plain); }  \
    BENCHMARK(BM_Plain##Name);                                                             \
    KURVIX_MUPARSER_BENCHMARK(Name, formula)

// The formulas as plain C++.
double SinCosSquared(double x) {
    double c = std::cos(x);
    return 2 * std::sin(x) * (c * c);
}
double Damped(double x) {
    const double a = 1, t = 5, w = 2 * kPai / 4;
    return a * std::exp(-x / t) * std::cos(w * x);
}
double Pole(double x) {
    const double a = kPai / 4, b = 0.5;
    return 1 / (x - a) + b * x;
}
double Horner(double x) { return 1 + x * (2 + x * (3 + x * (4 + x * 5))); }
double ErfQuotient(double x) { return std::erf(x / 1.4142135623730951); }

KURVIX_FORMULA_BENCHMARKS(SinCosSquared, kSinCosSquared, SinCosSquared)
KURVIX_FORMULA_BENCHMARKS(Damped, kDamped, Damped)
KURVIX_FORMULA_BENCHMARKS(Pole, kPole, Pole)
KURVIX_FORMULA_BENCHMARKS(Horner, kHorner, Horner)
KURVIX_FORMULA_BENCHMARKS(ErfQuotient, kErfQuotient, ErfQuotient)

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

// A Draw samples in a stretch of fixed codes (calc::FixedCodes); alone,
// every call compares the code's text and the names as any other call.
void EvaluateCoefficientChain(benchmark::State& state, bool inDraw) {
    platform::fpu::RunScope run;
    Boot();
    Table t;
    for (int k = 0; k < 4; ++k) {
        t.c[k].name = kChainNames[k];
        t.c[k].code = kChainCodes[k];
    }
    std::optional<calc::FixedCodes> fixed;
    if (inDraw) fixed.emplace(t.c);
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
void BM_EvaluateCoefficientChain(benchmark::State& state) { EvaluateCoefficientChain(state, true); }
BENCHMARK(BM_EvaluateCoefficientChain);
void BM_EvaluateCoefficientChainAlone(benchmark::State& state) { EvaluateCoefficientChain(state, false); }
BENCHMARK(BM_EvaluateCoefficientChainAlone);

// The same four as plain C++: b/2+a like the others, not b/a+3.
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

// The error function's table built, announced and its bar drawn, as the
// first ERF of a run does it.
void BM_ErfTable(benchmark::State& state) {
    platform::fpu::RunScope run;
    Boot();
    for (auto _ : state) {
        calc::ForgetErfTable();
        double v = calc::ErrorFunction(1);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ErfTable)->Unit(benchmark::kMicrosecond);

}  // namespace
