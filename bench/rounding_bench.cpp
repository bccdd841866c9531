// What the rounding of the program's arithmetic costs: the check that every
// arming of the trap makes (once per evaluation), a call out to the host side
// (to nearest and back), and the C library's sine called cut toward zero and
// to nearest (glibc computes its sine, cosine, tangent and arc tangent to
// nearest whatever the rounding, switching it twice per call).
#include <benchmark/benchmark.h>

#include <cfenv>
#include <cmath>

#include "platform/fpu.h"

namespace {

void BM_RoundingSetAtAnArming(benchmark::State& state) {
    platform::fpu::RunScope run;
    for (auto _ : state) {
        platform::fpu::SetRounding();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RoundingSetAtAnArming);

void BM_RoundingOfACallToTheHostSide(benchmark::State& state) {
    platform::fpu::RunScope run;
    for (auto _ : state) {
        platform::fpu::HostSide host;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RoundingOfACallToTheHostSide);

template <bool kCut>
void Sine(benchmark::State& state) {
    std::fesetround(kCut ? FE_TOWARDZERO : FE_TONEAREST);
    double x = 0.3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        double r = std::sin(x);
        benchmark::DoNotOptimize(r);
    }
    std::fesetround(FE_TONEAREST);
}
void BM_SineCutTowardZero(benchmark::State& state) { Sine<true>(state); }
void BM_SineToNearest(benchmark::State& state) { Sine<false>(state); }
BENCHMARK(BM_SineCutTowardZero);
BENCHMARK(BM_SineToNearest);

}  // namespace
