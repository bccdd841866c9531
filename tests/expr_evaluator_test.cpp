// The evaluator: values, powers, functions and their domains, the value
// stack, coefficients, error bits and the division notice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <iterator>
#include <numbers>
#include <string>

#include "calc/expression.h"
#include "expression_support.h"
#include "support.h"

namespace {

using namespace expression_testing;

class EvaluatorTest : public ExpressionTest {};

struct EvalCase {
    const char* code;
    double x;
    double value;
    bool ok;
    ErrorBits bits;
};

// Eval presets the value to -1, so an expected 0 on failure shows that the evaluator stored it.
void ExpectEvaluates(const EvalCase* cases, std::size_t n, const Table& t) {
    for (std::size_t i = 0; i < n; ++i) {
        const EvalCase& c = cases[i];
        Evaluated r = Eval(c.code, t, c.x);
        EXPECT_EQ(r.ok, c.ok) << "«" << c.code << "» at " << c.x;
        EXPECT_EQ(r.bits, c.bits) << "«" << c.code << "» at " << c.x;
        // Zero cannot serve as a divisor, and values near the top of the double range are meant to
        // be exact. The rest are compared by ratio, which suits 1e-6 as well as 3e6.
        if (c.value == 0 || std::fabs(c.value) > 1e300)
            EXPECT_EQ(r.value, c.value) << "«" << c.code << "» at " << c.x;
        else
            EXPECT_NEAR(r.value / c.value, 1.0, 1e-12) << "«" << c.code << "» at " << c.x;
    }
}

// One unit letter may follow a number: 5m is 0.005, so times 2 it gives 0.01. A second letter or
// an unknown one fails the evaluation.
TEST_F(EvaluatorTest, EvaluatesArithmeticAndUnits) {
    const EvalCase cases[] = {
        {"X,1,+", 2, 3, true, 0},
        {"0,X,2,^,-", 3, -9, true, 0},
        {"2,3,^,2,^", 0, 64, true, 0},
        {"X,4,/", 2, 0.5, true, 0},
        {"7,X,-", 2, 5, true, 0},
        {"5m,X,*", 2, 0.01, true, 0},
        {"2k", 0, 2000, true, 0},
        {"3M", 0, 3e6, true, 0},
        {"1u", 0, 1e-6, true, 0},
        {"1.5E3", 0, 1500, true, 0},
        {"2 ", 0, 2, true, 0},
        {"PAI", 0, 3.1415926536, true, 0},
        {"X", -7.25, -7.25, true, 0},
        {"1,2,3", 0, 3, true, 0},   // values below the top are ignored
        {"2x", 0, 0, false, 0},
        {"5mm", 0, 0, false, 0},
        {"", 0, 0, false, 0},
        {"FOO", 0, 0, false, 0},   // matches no operator row
        {"x", 0, 0, false, 0},     // X only in upper case
    };
    ExpectEvaluates(cases, std::size(cases), Table{});
    // The constant has ten decimals and is not the nearest double to pi, so it is compared
    // exactly.
    EXPECT_EQ(Eval("PAI").value, 3.1415926536);
}

// Exponents must be whole and lie between -32768 and 32767; others fail without setting a bit.
// Base 1 tests the limits without overflow. Negative exponents are built by subtraction:
// 2,0,1,-,0,-,^ first makes -1, then 2^-1 = 0.5.
TEST_F(EvaluatorTest, PowerRules) {
    const EvalCase cases[] = {
        {"2,0.5,^", 0, 0, false, 0},
        {"0,0,^", 0, 1, true, 0},
        {"2,0,2,-,^", 0, 0.25, true, 0},
        {"X,3,^", -2, -8, true, 0},
        {"2,10,^", 0, 1024, true, 0},
        {"1,32767,^", 0, 1, true, 0},
        {"1,0,32768,-,^", 0, 1, true, 0},
        {"2,32768,^", 0, 0, false, 0},
        {"2,0,32769,-,^", 0, 0, false, 0},
        {"2,0,1,-,0,-,^", 0, 0.5, true, 0},
    };
    ExpectEvaluates(cases, std::size(cases), Table{});
}

// Bad arguments end in three ways. A negative one for SQRT, LN or LOG gives 0 with a bit and the
// run goes on; zero for LN or LOG fails without a bit; ASIN and ACOS beyond 1 in size give 0 with
// neither. EXP is capped at 1.797693E308.
TEST_F(EvaluatorTest, FunctionsAndTheirDomains) {
    const EvalCase cases[] = {
        {"X,SQRT", -4, 0, true, calc::kSqrtNegative},
        {"X,SQRT", 9, 3, true, 0},
        {"X,LN", 0, 0, false, 0},
        {"X,LN", -1, 0, true, calc::kLogNegative},
        {"X,LN", std::numbers::e, 1, true, 0},
        {"X,LOG", 0, 0, false, 0},
        {"X,LOG", -5, 0, true, calc::kLogNegative},
        {"X,LOG", 1000, 3, true, 0},
        {"X,TANH", 0, 0, true, 0},
        {"X,TANH", 1, std::tanh(1.0), true, 0},
        {"X,TANH", -2, std::tanh(-2.0), true, 0},
        {"X,TANH", 1000, 1, true, 0},
        {"X,SINH", 1, std::sinh(1.0), true, 0},
        {"X,COSH", 1, std::cosh(1.0), true, 0},
        {"X,EXP", 1000, 1.797693E308, true, 0},
        {"X,EXP", -1000, 0, true, 0},
        {"X,EXP", 1, std::numbers::e, true, 0},
        {"X,SIN", 1, std::sin(1.0), true, 0},
        {"X,COS", 1, std::cos(1.0), true, 0},
        {"X,TAN", 1, std::tan(1.0), true, 0},
        {"X,ATAN", 1, std::atan(1.0), true, 0},
        {"X,ASIN", 2, 0, true, 0},
        {"X,ACOS", -1.5, 0, true, 0},
        {"X,ASIN", 1, std::numbers::pi / 2, true, 0},
        {"X,ACOS", 0.5, std::acos(0.5), true, 0},
        {"X,SQRT,X,LN,+", -1, 0, true, calc::kSqrtNegative | calc::kLogNegative},
    };
    ExpectEvaluates(cases, std::size(cases), Table{});
    EXPECT_NEAR(Eval("X,TANH", {}, 1).value, 0.761594, 1e-6);
}

TEST_F(EvaluatorTest, ValueStackLimitsFailTheEvaluation) {
    std::string full = "1";
    for (int i = 0; i < 30; ++i) full += ",1";
    // The stack holds 31 values and this is the 32nd. Both strings need names because the table
    // below keeps pointers into them.
    const std::string over = full + ",1";
    const EvalCase cases[] = {
        {"+", 0, 0, false, 0},
        {"1,+", 0, 0, false, 0},
        {"SIN", 0, 0, false, 0},
        {"1,2,+,+", 0, 0, false, 0},
        {full.c_str(), 0, 1, true, 0},
        {over.c_str(), 0, 0, false, 0},
    };
    ExpectEvaluates(cases, std::size(cases), Table{});
}

TEST_F(EvaluatorTest, CoefficientsAndEmptyItems) {
    // Four names are set, so entry 4 is the first free one and supplies the value of an empty
    // item. A coefficient hides a function of the same name: X,SIN gives 10.
    Table t{{"A", 1}, {"SIN", 10}, {"Foo", 3}, {"B", 2.5}};
    const EvalCase named[] = {
        {"B,X,*", 2, 5, true, 0},
        {"b,X,*", 2, 5, true, 0},
        {"X,SIN", 0.5, 10, true, 0},   // a coefficient named like a function
        {"FOO", 0, 3, true, 0},
        {"FO", 0, 0, false, 0},
        {"X,,+", 2, 2, true, 0},        // the empty item: the first free entry
    };
    t.c[4].value = 0;
    ExpectEvaluates(named, std::size(named), t);
    t.c[4].value = 7;
    EXPECT_EQ(Eval("X,,+", t, 2).value, 9);
    // The comma at the end makes an empty last item, whose 7 lies on top of X.
    EXPECT_EQ(Eval("X,", t, 2).value, 7);

    // No free entry: the empty item takes one operand and fails.
    Table full;
    for (int i = 0; i < settings::kCoefficientCount; ++i) full.c[i].name = std::string(1, 'C' + i);
    EXPECT_FALSE(Eval("X,,+", full, 2).ok);
    EXPECT_FALSE(Eval("X,", full, 2).ok);
    EXPECT_EQ(Eval("X,,+", full, 2).value, 0);
}

// A run adds its bits to those passed in and clears none, even when it fails; a caller wanting the
// bits of one run must start from 0.
TEST_F(EvaluatorTest, BitsAreOnlyAddedTo) {
    Evaluated r = Eval("X,SQRT", {}, -1, calc::kInexact);
    EXPECT_EQ(r.bits, calc::kInexact | calc::kSqrtNegative);
    r = Eval("", {}, 0, calc::kOverflow);
    EXPECT_EQ(r.bits, calc::kOverflow);
    r = Eval("X,LN", {}, 0, calc::kOverflow);
    EXPECT_EQ(r.bits, calc::kOverflow);
}

// A code that fills its buffer has no zero byte and is read to its end.
TEST_F(EvaluatorTest, CodeWithoutZeroByteIsReadToItsEnd) {
    char code[5] = {'X', ',', '1', ',', '+'};
    // Eval would copy the code into a larger zeroed buffer and so supply the zero byte this test
    // must do without.
    Evaluated r = EvalBuffer(code, sizeof code, {}, 4);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value, 5);
}

// Compiled code runs to the value of the formula.
TEST_F(EvaluatorTest, CompiledFormulasEvaluate) {
    struct Case { const char* text; double x; double value; };
    const Case cases[] = {
        {"2*Sin(x)*Cos(x)^2", 0.7, 2 * std::sin(0.7) * std::pow(std::cos(0.7), 2)},
        {"-X^2", 3, -9},
        {"(-X)^2", 3, 9},
        {"[X+1]*{2}", 1, 4},
        {"5m*X", 2, 0.01},
        {"SIN((X)+1)", 0.5, std::sin(1.5)},
        {"A*X+B", 2, 7},
    };
    // The code carries names, not values, so compiling and evaluating need the same table: A*X+B
    // at 2 is 3*2+1 = 7.
    Table t{{"A", 3}, {"B", 1}};
    for (const Case& c : cases) {
        Compiled r = Compile(c.text, t);
        ASSERT_TRUE(r.ok) << c.text;
        Evaluated e = Eval(r.code, t, c.x);
        EXPECT_TRUE(e.ok) << c.text;
        EXPECT_NEAR(e.value, c.value, 1e-12) << c.text;
    }
}

TEST_F(EvaluatorTest, DivisionByZeroShowsItsNoticeAndGoesOn) {
    // The notice waits for a key, so the blank must be queued before the evaluation starts.
    host.SetKeys(" ");
    Evaluated r = Eval("X,0,/,1,+", {}, 3);
    EXPECT_TRUE(r.ok);
    // The quotient is replaced by 1.234E100. Adding 1 does not change a double of that size, but
    // without the plus the top value would be 1.
    EXPECT_EQ(r.value, 1.234E100 + 1);
    EXPECT_EQ(r.bits, calc::kZeroDivide);
    ASSERT_EQ(host.atIdle.size(), 1u);
    // Row 0 as it stood during the wait; after the key the notice is gone again.
    EXPECT_EQ(host.atIdle[0][0], "0 で割ろうとした");
    EXPECT_EQ(support::Row(0), "");
    EXPECT_EQ(support::Beeps(), 2);   // its own beep and the notice's
}

}  // namespace
