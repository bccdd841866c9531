// What the C library's elementary functions do when the arithmetic unit cuts
// toward zero, as Kurvix's program runs them: for each function the largest
// difference, in units in the last place, between the call cut toward zero
// and the same call to nearest, and the largest distance of the call cut
// toward zero from the exact value cut toward zero (MPFR).  Also the
// language's Sinh, Cosh and Tanh as the evaluator forms them from EXP, and
// the error-function table as the program builds it, in both roundings.
//
//   cmake --build build --target libm_rounding && build/libm_rounding [samples]
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

namespace {

using Fn = double (*)(double);
using MpFn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

std::int64_t Ordered(double v) {
    std::int64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b < 0 ? std::numeric_limits<std::int64_t>::min() - b : b;
}

double Ulps(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : INFINITY;
    return std::fabs(static_cast<double>(Ordered(a) - Ordered(b)));
}

// The call in the rounding given, kept from being folded or moved.
double Call(Fn f, double x, int rounding) {
    std::fesetround(rounding);
    volatile double in = x;
    volatile double r = f(in);
    std::fesetround(FE_TONEAREST);
    return r;
}

// The evaluator's EXP and the hyperbolic functions built on it.
double Exp(double a) {
    volatile double r = std::exp(a);
    if (a > 0 && !(r < std::numeric_limits<double>::max())) return 1.797693E308;
    if (r < std::numeric_limits<double>::min()) return 0;
    return r;
}
double Sinh(double a) { return (Exp(a) - Exp(-a)) / 2; }
double Cosh(double a) { return (Exp(-a) + Exp(a)) / 2; }
double Tanh(double a) {
    const double p = Exp(a), m = Exp(-a);
    return (p - m) / (p + m);
}

// The error-function table as the program builds it.
double Integrand(double t) { return std::exp(-t * t); }
double Simpson(double lo, double hi, int n) {
    const double h = (hi - lo) / n;
    double sum = 0, x = lo;
    for (int k = 0; k < n / 2; ++k) {
        sum += (Integrand(x) + 4 * Integrand(x + h) + Integrand(x + 2 * h)) * h / 3;
        x += 2 * h;
    }
    return sum;
}
void BuildErfTable(double* e, int rounding) {
    std::fesetround(rounding);
    volatile double pai = 3.1415926536;
    const double s = std::sqrt(pai);
    e[0] = 0;
    int n = 40;
    for (int i = 1; i <= 2000; ++i) {
        if (i > 1000) n = 20;
        if (i > 1500) n = 14;
        const double lo = (i - 1) / 400.0, hi = i / 400.0;
        const double v = e[i - 1] / (2 / s);
        e[i] = (v + Simpson(lo, hi, n)) * 2 / s;
    }
    std::fesetround(FE_TONEAREST);
}

struct Function {
    const char* name;
    Fn f;
    MpFn exact;      // nullptr: no exact reference (a formula of the program)
    double low, high;
    bool positive;   // arguments above zero only
};

}  // namespace

int main(int argc, char** argv) {
    const long samples = argc > 1 ? std::atol(argv[1]) : 1000000;
    const Function functions[] = {
        {"sin", std::sin, mpfr_sin, 1e-300, 1e308, false},
        {"cos", std::cos, mpfr_cos, 1e-300, 1e308, false},
        {"tan", std::tan, mpfr_tan, 1e-300, 1e308, false},
        {"asin", std::asin, mpfr_asin, 1e-300, 1, false},
        {"acos", std::acos, mpfr_acos, 1e-300, 1, false},
        {"atan", std::atan, mpfr_atan, 1e-300, 1e308, false},
        {"sinh", std::sinh, mpfr_sinh, 1e-300, 710, false},
        {"cosh", std::cosh, mpfr_cosh, 1e-300, 710, false},
        {"tanh", std::tanh, mpfr_tanh, 1e-300, 30, false},
        {"log", std::log, mpfr_log, 1e-308, 1e308, true},
        {"log10", std::log10, mpfr_log10, 1e-308, 1e308, true},
        {"exp", std::exp, mpfr_exp, 1e-300, 745, false},
        {"sqrt", std::sqrt, mpfr_sqrt, 1e-308, 1e308, true},
        {"Sinh (EXP)", Sinh, nullptr, 1e-3, 720, false},
        {"Cosh (EXP)", Cosh, nullptr, 1e-3, 720, false},
        {"Tanh (EXP)", Tanh, nullptr, 1e-3, 400, false},
    };
    mpfr_t mx, my;
    mpfr_init2(mx, 53);
    mpfr_init2(my, 53);
    std::mt19937_64 rng(15);
    std::printf("%-11s %22s %28s  %s\n", "function", "cut vs to nearest", "cut vs exact cut", "worst argument");
    for (const Function& fn : functions) {
        std::uniform_real_distribution<double> logMagnitude(std::log(fn.low), std::log(fn.high));
        std::uniform_real_distribution<double> linear(0, fn.high < 100 ? fn.high : 100);
        double worst = 0, worstExact = 0, worstX = 0, worstScaled = 0;
        long beyondOne = 0;
        for (long i = 0; i < samples; ++i) {
            // Half spread over the magnitudes, half over the range a formula meets.
            double x = (i & 1) ? std::exp(logMagnitude(rng)) : linear(rng);
            if (!fn.positive && (rng() & 1)) x = -x;
            const double nearest = Call(fn.f, x, FE_TONEAREST);
            const double cut = Call(fn.f, x, FE_TOWARDZERO);
            const double d = Ulps(cut, nearest);
            if (d > worst) {
                worst = d;
                worstX = x;
            }
            // The difference in units of the last place of 1 where the
            // result is below 1 (what a cancellation near 0 leaves).
            const double unit = std::fabs(nearest) < 1 ? std::numeric_limits<double>::epsilon()
                                                       : std::fabs(nearest) * std::numeric_limits<double>::epsilon();
            const double scaled = std::fabs(cut - nearest) / unit;
            if (scaled > worstScaled) worstScaled = scaled;
            if (fn.exact) {
                mpfr_set_d(mx, x, MPFR_RNDN);
                fn.exact(my, mx, MPFR_RNDZ);
                const double e = Ulps(cut, mpfr_get_d(my, MPFR_RNDZ));
                if (e > worstExact) worstExact = e;
                beyondOne += e > 1;
            }
        }
        char where[40] = "-";
        if (worst > 0) std::snprintf(where, sizeof where, "%.17g", worstX);
        if (fn.exact)
            std::printf("%-11s %18.0f ulp %16.0f ulp (%6ld > 1)  %s\n", fn.name, worst, worstExact, beyondOne, where);
        else
            std::printf("%-11s %18.0f ulp %28s  %s (at most %.2g units of the last place of max(|y|, 1))\n",
                        fn.name, worst, "-", where, worstScaled);
    }
    const double edges[] = {709.782712893384, 709.79, 1000, -745.2, -1000};
    for (double x : edges) {
        std::fesetround(FE_TOWARDZERO);
        std::feclearexcept(FE_ALL_EXCEPT);
        volatile double in = x;
        volatile double cut = std::exp(in);
        const int flags = std::fetestexcept(FE_OVERFLOW | FE_UNDERFLOW);
        std::fesetround(FE_TONEAREST);
        std::printf("exp(%g) cut toward zero: %.17g%s%s, to nearest: %.17g\n", x, static_cast<double>(cut),
                    flags & FE_OVERFLOW ? " (overflow)" : "", flags & FE_UNDERFLOW ? " (underflow)" : "",
                    Call(std::exp, x, FE_TONEAREST));
    }
    static double nearestTable[2001], cutTable[2001];
    BuildErfTable(nearestTable, FE_TONEAREST);
    BuildErfTable(cutTable, FE_TOWARDZERO);
    double worst = 0, worstAbs = 0;
    int differ = 0, worstAt = 0;
    for (int i = 0; i <= 2000; ++i) {
        const double d = Ulps(cutTable[i], nearestTable[i]);
        differ += d != 0;
        if (d > worst) {
            worst = d;
            worstAt = i;
        }
        const double a = std::fabs(cutTable[i] - nearestTable[i]);
        if (a > worstAbs) worstAbs = a;
    }
    std::printf("erf table: %d of 2001 entries differ, at most %.0f ulp (entry %d: %.17g cut, %.17g to nearest), "
                "at most %.3g in value; entry 400: %.15g cut, %.15g to nearest\n",
                differ, worst, worstAt, cutTable[worstAt], nearestTable[worstAt], worstAbs, cutTable[400],
                nearestTable[400]);
    mpfr_clear(mx);
    mpfr_clear(my);
    return 0;
}
