// The evaluator's basic operations (+ - * /, and the power loop) on a few
// thousand random operand pairs, against an exact reference cut toward zero:
// MPFR at 53 bits with the exponent range of doubles, subnormals emulated.
// Where nothing traps the results must agree bit for bit; where the
// reference overflows or underflows, the program must report the trap with
// its code and replace the result as the evaluator does.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "calc/arith_trap.h"
#include "calc/expression.h"
#include "expression_support.h"
#include "platform/double_bits.h"
#include "platform/fpu.h"
#include "platform/host_interface.h"
#include "support.h"
#include "toward_zero.h"

namespace {

using platform::BitsOf;

using namespace expression_testing;
namespace fpu = platform::fpu;

// One operation of the reference: the value cut toward zero and whether the
// arithmetic unit would raise overflow (the result beyond the largest
// double) or underflow (below the smallest normal double and inexact).
struct Exact {
    double value;
    bool overflow, underflow, zeroDivide;
};

class Reference {
public:
    Reference() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
        mpfr_set_emin(-1073);   // 2^-1074, the smallest subnormal, is 0.5 * 2^-1073
        mpfr_set_emax(1024);
        mpfr_inits2(53, x_, y_, r_, static_cast<mpfr_ptr>(nullptr));
    }
    ~Reference() {
        mpfr_clears(x_, y_, r_, static_cast<mpfr_ptr>(nullptr));
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
    }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    Exact Op(char op, double a, double b) {
        if (op == '/' && b == 0) return {std::copysign(INFINITY, a) * std::copysign(1.0, b), false, false, true};
        mpfr_clear_flags();
        mpfr_set_d(x_, a, MPFR_RNDN);   // exact
        mpfr_set_d(y_, b, MPFR_RNDN);
        int t = 0;
        switch (op) {
            case '+': t = mpfr_add(r_, x_, y_, MPFR_RNDZ); break;
            case '-': t = mpfr_sub(r_, x_, y_, MPFR_RNDZ); break;
            case '*': t = mpfr_mul(r_, x_, y_, MPFR_RNDZ); break;
            default: t = mpfr_div(r_, x_, y_, MPFR_RNDZ); break;
        }
        t = mpfr_subnormalize(r_, t, MPFR_RNDZ);
        Exact e{};
        e.value = mpfr_get_d(r_, MPFR_RNDZ);   // exact: r has a double's precision
        e.overflow = mpfr_overflow_p() != 0;
        e.underflow = t != 0 && std::fabs(e.value) < DBL_MIN;
        return e;
    }

private:
    mpfr_exp_t emin_, emax_;
    mpfr_t x_, y_, r_;
};

// The outcome of one evaluation.
struct Outcome {
    double value;
    bool ok;
    ErrorBits bits;
    int reports;
    int code;   // of the last report
};

ErrorBits BitOf(int code) {
    switch (code) {
        case fpu::kInvalid: return calc::kInvalid;
        case fpu::kDenormal: return calc::kDenormal;
        case fpu::kZeroDiv: return calc::kZeroDivide;
        case fpu::kOverflow: return calc::kOverflow;
        default: return calc::kUnderflow;
    }
}

// The evaluator as the design describes it, on the reference: every
// operation cut toward zero, a trap on overflow, underflow or a division
// by zero, named for a denormal operand when one was met since the last trap.
class Model {
public:
    explicit Model(Reference& exact) : exact_(exact) {}

    Outcome Evaluate(char op, double a, double b) {
        double v = 0;
        switch (op) {
            case '*':
                v = Operate('*', a, b);
                if (pending_) v = Replacement(code_);
                break;
            case '/':
                if (b == 0) {   // the notice, then 1.234E100
                    ++reports_;
                    bits_ |= calc::kZeroDivide;
                    return {1.234E100, true, bits_, reports_, 0};
                }
                v = Operate('*', a, Operate('/', 1, b));   // a * (1 / b)
                break;
            case '^': v = Power(a, static_cast<int>(b)); break;
            default: v = Operate(op, a, b); break;
        }
        return {v, true, bits_, reports_, code_};
    }

private:
    static bool Subnormal(double v) { return std::fpclassify(v) == FP_SUBNORMAL; }
    static double Replacement(int code) {
        switch (code) {
            case fpu::kZeroDiv:
            case fpu::kOverflow: return 1E200;
            case fpu::kUnderflow: return 1E-200;
            default: return 0;
        }
    }

    double Operate(char op, double a, double b) {
        if (Subnormal(a) || Subnormal(b)) denormal_ = true;
        const Exact e = exact_.Op(op, a, b);
        if (e.overflow || e.underflow || e.zeroDivide) {
            code_ = denormal_ ? fpu::kDenormal : e.zeroDivide ? fpu::kZeroDiv
                                             : e.overflow ? fpu::kOverflow : fpu::kUnderflow;
            denormal_ = false;
            ++reports_;
            bits_ |= BitOf(code_);
            pending_ = true;
        }
        return e.value;
    }

    double Power(double a, int n) {
        double r = 1;
        for (int i = 0; i < n; ++i) {
            r = Operate('*', r, a);
            if (pending_) return 1.23E101;
        }
        for (int i = 0; i < -n; ++i) {
            r = Operate('*', r, Operate('/', 1, a));
            if (pending_) return 1.23E-99;
        }
        return r;
    }

    Reference& exact_;
    bool denormal_ = false;
    bool pending_ = false;
    int reports_ = 0;
    int code_ = 0;
    ErrorBits bits_ = 0;
};

std::string Code(char op) { return std::string("A,B,") + op; }

std::string Hex(double v) {
    char s[40];
    std::snprintf(s, sizeof s, "%a", v);
    return s;
}

class ArithSweepTest : public ::testing::Test {
protected:
    void SetUp() override {
        support::Boot();
        platform::SetHost(&host_);
    }
    void TearDown() override { platform::SetHost(nullptr); }

    // The program on «A,B,op» with A = a and B = b; every report answered Y.
    Outcome Program(char op, double a, double b) {
        host_.SetKeys("YYYYYYYY");
        host_.idleCount = 0;
        fpu::ClearFlags();   // no denormal operand remembered from the case before
        const Table t{{"A", a}, {"B", b}};
        const Evaluated r = Eval(Code(op), t);
        return {r.value, r.ok, r.bits, host_.idleCount, calc::ArithError().code};
    }

    // Runs the cases of one operation; returns how many of them trapped.
    int Sweep(char op, const std::vector<std::pair<double, double>>& cases) {
        int trapped = 0;
        for (const auto& [a, b] : cases) {
            Model model(reference_);
            const Outcome want = model.Evaluate(op, a, b);
            const Outcome got = Program(op, a, b);
            const std::string what = Hex(a) + " " + op + " " + Hex(b);
            EXPECT_EQ(BitsOf(got.value), BitsOf(want.value))
                << what << ": " << Hex(got.value) << " instead of " << Hex(want.value);
            EXPECT_EQ(got.ok, want.ok) << what;
            EXPECT_EQ(got.bits, want.bits) << what;
            EXPECT_EQ(got.reports, want.reports) << what;
            if (want.reports > 0 && want.code != 0) {
                EXPECT_EQ(got.code, want.code) << what;
            }
            trapped += want.reports > 0;
            if (HasFailure()) return trapped;
        }
        return trapped;
    }

    Reference reference_;
    support::KeyHost host_;
};

// Doubles of random mantissa and sign with an exponent in [lo, hi].
class Operands {
public:
    double Random(int lo, int hi) {
        const double mantissa = 1 + static_cast<double>(rng_() >> 12) * 0x1p-52;
        const int e = std::uniform_int_distribution<int>(lo, hi)(rng_);
        const double v = std::ldexp(mantissa, e);
        return (rng_() & 1) ? -v : v;
    }
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // n pairs: a with an exponent in [lo, hi], b with one that many more.
    std::vector<std::pair<double, double>> Pairs(int n, int lo, int hi, int dlo, int dhi) {
        std::vector<std::pair<double, double>> pairs;
        for (int i = 0; i < n; ++i) {
            const int e = Int(lo, hi);
            const double a = Random(e, e);
            pairs.emplace_back(a, Random(e + dlo, e + dhi));
        }
        return pairs;
    }

private:
    std::mt19937_64 rng_{20261219};
};

template <class T>
void Append(std::vector<T>& to, const std::vector<T>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

TEST_F(ArithSweepTest, SumsAndDifferences) {
    Operands r;
    std::vector<std::pair<double, double>> cases;
    Append(cases, r.Pairs(800, -60, 60, -60, 4));          // every amount of cancellation and carry
    Append(cases, r.Pairs(200, 1020, 1023, -3, 0));        // at the overflow
    Append(cases, r.Pairs(200, -1022, -1020, -2, 0));      // differences in the subnormal range (exact)
    Append(cases, {{DBL_MAX, DBL_MAX}, {DBL_MAX, 0x1p970}, {DBL_MAX, 0x1p971}, {-DBL_MAX, -0x1p971},
                   {DBL_MIN, -0x1.0000000000001p-1022}, {0x1p-1074, 0x1p-1074}, {1, -1}, {-0.0, 0.0}});
    int trapped = 0;
    for (char op : {'+', '-'}) trapped += Sweep(op, cases);
    RecordProperty("cases", static_cast<int>(2 * cases.size()));
    RecordProperty("trapped", trapped);
    EXPECT_GT(trapped, 0);
}

TEST_F(ArithSweepTest, Products) {
    Operands r;
    std::vector<std::pair<double, double>> cases;
    Append(cases, r.Pairs(800, -500, 500, -500, 500));
    for (int i = 0; i < 200; ++i) {                        // at the overflow
        const int e = r.Int(2, 1023), sum = r.Int(1021, 1025);
        cases.emplace_back(r.Random(e, e), r.Random(sum - e, sum - e));
    }
    for (int i = 0; i < 400; ++i) {                        // subnormal results and underflow
        const int e = r.Int(-1000, 0), sum = r.Int(-1080, -1018);
        cases.emplace_back(r.Random(e, e), r.Random(sum - e, sum - e));
    }
    Append(cases, {{DBL_MAX, 1}, {DBL_MAX, 1 + DBL_EPSILON}, {DBL_MIN, 0.5}, {DBL_MIN, 1 - DBL_EPSILON / 2},
                   {0x1p-1074, 0.5}, {0x1p-1000, 0x1p-74}, {0x1p-1000, 0x1.8p-74}, {1e200, 1e200},
                   {1e-200, 1e-200}, {0, -3}});
    const int trapped = Sweep('*', cases);
    RecordProperty("cases", static_cast<int>(cases.size()));
    RecordProperty("trapped", trapped);
    EXPECT_GT(trapped, 0);
}

// The quotient is a * (1 / b): two operations, each cut toward zero.
TEST_F(ArithSweepTest, Quotients) {
    Operands r;
    std::vector<std::pair<double, double>> cases;
    Append(cases, r.Pairs(800, -500, 500, -500, 500));
    Append(cases, r.Pairs(200, -3, 3, 1015, 1020));        // 1 / b subnormal: its own underflow
    for (int i = 0; i < 200; ++i) {                        // a * (1 / b) at the overflow
        const int eb = r.Int(-1000, -2), d = r.Int(1021, 1025);
        cases.emplace_back(r.Random(d + eb, d + eb), r.Random(eb, eb));
    }
    for (int i = 0; i < 200; ++i) {                        // at the underflow
        const int eb = r.Int(0, 1000), d = r.Int(-1080, -1018);
        cases.emplace_back(r.Random(d + eb, d + eb), r.Random(eb, eb));
    }
    Append(cases, {{1, 3}, {1, 10}, {-7, 10}, {1, DBL_MAX}, {DBL_MAX, 0.5}, {1, 0x1p-1023}, {5, 0}});
    const int trapped = Sweep('/', cases);
    RecordProperty("cases", static_cast<int>(cases.size()));
    RecordProperty("trapped", trapped);
    EXPECT_GT(trapped, 0);
}

// The power multiplies step by step (by 1 / a for a negative exponent) and
// stops at the first trap.
TEST_F(ArithSweepTest, Powers) {
    Operands r;
    std::vector<std::pair<double, double>> cases;
    for (int i = 0; i < 300; ++i) cases.emplace_back(r.Random(-3, 3), r.Int(-400, 400));
    for (int i = 0; i < 100; ++i) cases.emplace_back(r.Random(-1, 0), r.Int(-60, 60));
    for (int i = 0; i < 100; ++i) cases.emplace_back(r.Random(-40, 40), r.Int(-40, 40));
    for (int i = 0; i < 300; ++i) {   // powers that end near the overflow or in the subnormal range
        double a = r.Random(-3, 3);
        while (std::fabs(std::log2(std::fabs(a))) < 0.25) a = r.Random(-3, 3);
        const double target = (i % 3 == 0) ? 1024 : (i % 3 == 1) ? -1022 : -1074;
        const int n = static_cast<int>(target / std::log2(std::fabs(a))) + r.Int(-3, 3);
        cases.emplace_back(a, n);
    }
    Append(cases, {{0.125, 365}, {std::nextafter(0.125, 0.0), 365}, {2, 1023}, {2, 1024}, {2, -1022},
                   {2, -1074}, {2, -1075}, {-0.5, 1075}, {0, -1}, {10, -308}, {10, 308}, {10, 309}});
    const int trapped = Sweep('^', cases);
    RecordProperty("cases", static_cast<int>(cases.size()));
    RecordProperty("trapped", trapped);
    EXPECT_GT(trapped, 0);
}

// The tests' model of the arithmetic (toward_zero.h, worked out in software
// from operations to nearest) against the reference, whatever the rounding
// of the caller; results in the subnormal range or near it are left out, as
// the model does not cover them.
TEST_F(ArithSweepTest, TheTestsModelAgreesWithTheReference) {
    Operands r;
    std::vector<std::pair<double, double>> cases = r.Pairs(2000, -400, 400, -60, 60);
    Append(cases, r.Pairs(500, 1018, 1023, -4, 0));
    for (int i = 0; i < 500; ++i) {
        const int e = r.Int(2, 1023), sum = r.Int(1021, 1025);
        cases.emplace_back(r.Random(e, e), r.Random(sum - e, sum - e));
    }
    using ModelFn = double (*)(double, double);
    const struct { char op; ModelFn model; } ops[] = {
        {'+', toward_zero::Add}, {'-', toward_zero::Sub}, {'*', toward_zero::Mul}, {'/', toward_zero::Div}};
    for (bool inRun : {false, true}) {
        SCOPED_TRACE(inRun ? "the caller cuts toward zero" : "the caller rounds to nearest");
        std::fesetround(inRun ? FE_TOWARDZERO : FE_TONEAREST);
        int compared = 0;
        for (const auto& o : ops) {
            for (const auto& [a, b] : cases) {
                const Exact e = reference_.Op(o.op, a, b);
                if (std::fabs(e.value) < 0x1p-960) continue;
                ++compared;
                const double got = o.model(a, b);
                ASSERT_EQ(BitsOf(got), BitsOf(e.value)) << Hex(a) << " " << o.op << " " << Hex(b) << ": " << Hex(got)
                                                    << " instead of " << Hex(e.value);
            }
        }
        EXPECT_GT(compared, 10000);
    }
    std::fesetround(FE_TONEAREST);
}

// The C library's elementary functions are called as they are, in the
// rounding of the program's arithmetic.  They must stay accurate there: each
// within a few units in the last place of the exact value cut toward zero
// (measured with glibc 2.36 over a million arguments each: at most 2 units,
// for the decimal logarithm; 1 for the others).
TEST_F(ArithSweepTest, ElementaryFunctionsStayAccurateCutTowardZero) {
    using MpFn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
    struct Function {
        const char* code;
        MpFn exact;
        int lo, hi;      // exponents of the arguments
        bool positive;   // arguments above zero only
        double below;    // arguments below this only
    };
    const Function functions[] = {
        {"X,SIN", mpfr_sin, -20, 40, false, INFINITY},   {"X,COS", mpfr_cos, -20, 40, false, INFINITY},
        {"X,TAN", mpfr_tan, -20, 40, false, INFINITY},   {"X,ASIN", mpfr_asin, -30, -1, false, 1},
        {"X,ACOS", mpfr_acos, -30, -1, false, 1},        {"X,ATAN", mpfr_atan, -30, 60, false, INFINITY},
        {"X,LN", mpfr_log, -1000, 1000, true, INFINITY}, {"X,LOG", mpfr_log10, -1000, 1000, true, INFINITY},
        {"X,EXP", mpfr_exp, -30, 9, false, 700},         {"X,SQRT", mpfr_sqrt, -1000, 1000, true, INFINITY},
    };
    Operands r;
    mpfr_t x, y;
    mpfr_inits2(53, x, y, static_cast<mpfr_ptr>(nullptr));
    for (const Function& f : functions) {
        double worst = 0;
        for (int i = 0; i < 500; ++i) {
            double a = r.Random(f.lo, f.hi);
            if (f.positive) a = std::fabs(a);
            if (!(std::fabs(a) < f.below)) continue;
            host_.SetKeys("");
            const Evaluated got = Eval(f.code, {}, a);
            ASSERT_TRUE(got.ok) << f.code << " at " << Hex(a);
            ASSERT_EQ(got.bits, 0) << f.code << " at " << Hex(a);
            mpfr_set_d(x, a, MPFR_RNDN);
            f.exact(y, x, MPFR_RNDZ);
            const double want = mpfr_get_d(y, MPFR_RNDZ);
            const double ulps = std::fabs(static_cast<double>(static_cast<std::int64_t>(BitsOf(std::fabs(got.value))) -
                                                              static_cast<std::int64_t>(BitsOf(std::fabs(want)))));
            ASSERT_EQ(std::signbit(got.value), std::signbit(want)) << f.code << " at " << Hex(a);
            EXPECT_LE(ulps, 3) << f.code << " at " << Hex(a) << ": " << Hex(got.value) << " for " << Hex(want);
            if (ulps > worst) worst = ulps;
        }
        RecordProperty(f.code, static_cast<int>(worst));
    }
    mpfr_clears(x, y, static_cast<mpfr_ptr>(nullptr));
}

}  // namespace
