// The arithmetic-error trap: its report, its question, its record.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "calc/arith_trap.h"
#include "calc/expression.h"
#include "expression_support.h"
#include "platform/console.h"
#include "platform/fpu.h"
#include "platform/host_interface.h"
#include "platform/keyboard.h"
#include "support.h"
#include "toward_zero.h"

namespace {

using namespace expression_testing;

class ArithTrapTest : public ExpressionTest {};

constexpr double kMax = std::numeric_limits<double>::max();

struct TrapCase {
    const char* code;
    const char* keys;
    const char* name;     // the name in the first report
    int reports;
    double value;
    bool ok;
    ErrorBits bits;
};

TEST_F(ArithTrapTest, ArithmeticTrapsAreReportedAndRecorded) {
    const TrapCase cases[] = {
        {"1E200,1E200,*", "Y", " Overflow", 1, 1E200, true, calc::kOverflow},
        {"1E200,1E200,*", "y", " Overflow", 1, 1E200, true, calc::kOverflow},
        {"1E200,1E200,*", "N", " Overflow", 1, 0, false, calc::kOverflow},
        {"1E200,1E200,*,1,+", " ", " Overflow", 1, 0, false, calc::kOverflow},
        // The replaced product times 1E-10, cut toward zero.
        {"0.0000000001,1E-199,1E-200,*,*", "Y", " Underflow", 1, toward_zero::Mul(1E-10, 1E-200), true,
         calc::kUnderflow},
        {"1E-200,1E-200,*", "Y", " Underflow", 1, 1E-200, true, calc::kUnderflow},
        // An overflowing addition keeps its sum, cut toward zero the largest
        // double; the next multiplication of the same evaluation gets 1E200.
        {"9E307,9E307,+", "Y", " Overflow", 1, kMax, true, calc::kOverflow},
        {"9E307,9E307,+,0.5,*", "Y", " Overflow", 1, 1E200, true, calc::kOverflow},
        // The largest double doubled overflows once more.
        {"9E307,9E307,+,2,*", "YY", " Overflow", 2, 1E200, true, calc::kOverflow},
        // A "no" fails the evaluation at its end whichever operation trapped.
        {"9E307,9E307,+", "N", " Overflow", 1, 0, false, calc::kOverflow},
        {"9E307,9E307,+,1,2,+", "n", " Overflow", 1, 0, false, calc::kOverflow},
        // The handler stays installed: two traps in one evaluation.
        {"9E307,9E307,+,9E307,9E307,+", "YY", " Overflow", 2, kMax, true,
         calc::kOverflow},
        // The two largest doubles differ by nothing (no invalid operation);
        // the multiplication then meets the pending overflow.
        {"9E307,9E307,+,9E307,9E307,+,-,2,*", "YYY", " Overflow", 2, 1E200, true,
         calc::kOverflow},
        // Zero to a negative power divides by zero inside the power.
        {"0,0,1,-,^", "Y", " ZeroDiv", 1, 1.23E-99, true, calc::kZeroDivide},
        {"1E200,2,^", "Y", " Overflow", 1, 1.23E101, true, calc::kOverflow},
        // Domain problems of the functions never trap.
        {"0,1,-,SQRT,0,LN,+", "", nullptr, 0, 0, false, calc::kSqrtNegative},
        {"1000,EXP,0,1000,-,EXP,+", "", nullptr, 0, 1.797693E308, true, 0},
        {"0,2,-,ASIN,2,ACOS,+", "", nullptr, 0, 0, true, 0},
    };
    for (const TrapCase& c : cases) {
        support::Boot();
        WatchHost h;
        h.SetKeys(c.keys);
        platform::SetHost(&h);
        Evaluated r = Eval(c.code);
        platform::SetHost(&host);
        std::string where = std::string("«") + c.code + "» keys " + c.keys;
        EXPECT_EQ(r.ok, c.ok) << where;
        EXPECT_EQ(r.value, c.value) << where;
        EXPECT_EQ(r.bits, c.bits) << where;
        ASSERT_EQ(static_cast<int>(h.atIdle.size()), c.reports) << where;
        EXPECT_EQ(support::Beeps(), c.reports) << where;
        if (c.reports > 0) {
            EXPECT_EQ(h.atIdle[0][25],
                      std::string("   計算エラーが発生した！ ") + c.name + "   続けますか Y/N:")
                << where;
        }
        EXPECT_EQ(support::Row(25), "") << where;   // blanked after the answer
    }
}

// (X/3)^365 at X = 0.375: X * (1/3) cut toward zero is a hair below 1/8
// (to nearest the product is a tie and gives 1/8 exactly).  Its powers are
// inexact from the first on, so the product that falls below the smallest
// normal double underflows: the report names Underflow and the power ends
// with 1.23E101.  (Exact powers of 1/8 would run through denormals without a
// trap until one is lost, and name a denormal operand.)
TEST_F(ArithTrapTest, PowerOfAThirdOfThreeEighthsUnderflows) {
    for (double x : {0.375, -0.375}) {
        support::Boot();
        WatchHost h;
        h.SetKeys("Y");
        platform::SetHost(&h);
        const Evaluated r = Eval("X,3,/,365,^", {}, x);
        platform::SetHost(&host);
        EXPECT_TRUE(r.ok) << x;
        EXPECT_EQ(r.value, 1.23E101) << x;
        EXPECT_EQ(r.bits, calc::kUnderflow) << x;
        ASSERT_EQ(h.atIdle.size(), 1u) << x;
        EXPECT_EQ(h.atIdle[0][25], "   計算エラーが発生した！  Underflow   続けますか Y/N:") << x;
    }
}

// pending and abandon belong to the evaluation in which the trap happened.
TEST_F(ArithTrapTest, TrapRecordDoesNotOutliveItsEvaluation) {
    host.SetKeys("Y");
    Evaluated r = Eval("9E307,9E307,+");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.bits, calc::kOverflow);
    EXPECT_TRUE(calc::ArithError().pending);
    EXPECT_EQ(calc::ArithError().code, platform::fpu::kOverflow);
    r = Eval("2,3,*");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value, 6);
    EXPECT_EQ(r.bits, 0);

    host.SetKeys("N");
    r = Eval("9E307,9E307,+");
    EXPECT_FALSE(r.ok);
    r = Eval("2,3,*");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value, 6);
    EXPECT_FALSE(calc::ArithError().abandon);
}

TEST_F(ArithTrapTest, HandlerReportsEachCode) {
    struct Case { int code; const char* name; ErrorBits bit; };
    const Case cases[] = {
        {platform::fpu::kInvalid, " Invalid80x87", calc::kInvalid},
        {platform::fpu::kDenormal, " Denormal", calc::kDenormal},
        {platform::fpu::kZeroDiv, " ZeroDiv", calc::kZeroDivide},
        {platform::fpu::kOverflow, " Overflow", calc::kOverflow},
        {platform::fpu::kUnderflow, " Underflow", calc::kUnderflow},
        {platform::fpu::kInexact, " Inexact", calc::kInexact},
        {0x99, "", 0},   // no code of the arithmetic unit
    };
    for (const Case& c : cases) {
        support::Boot();
        WatchHost h;
        h.SetKeys("y");
        platform::SetHost(&h);
        platform::console::WriteString("\x1b[23;1fRow 22 stays");
        calc::ArithErrorHandler(platform::fpu::kSignal, c.code);
        platform::SetHost(&host);
        const calc::ArithErrorRecord& rec = calc::ArithError();
        EXPECT_EQ(rec.bits, c.bit) << c.code;
        EXPECT_TRUE(rec.pending) << c.code;
        EXPECT_FALSE(rec.abandon) << c.code;
        EXPECT_EQ(rec.code, c.code);
        ASSERT_EQ(h.atIdle.size(), 1u);
        EXPECT_EQ(h.atIdle[0][25],
                  std::string("   計算エラーが発生した！ ") + c.name + "   続けますか Y/N:");
        EXPECT_EQ(support::Row(25), "");
        EXPECT_EQ(support::Row(22), "Row 22 stays");
        EXPECT_EQ(support::Beeps(), 1);
    }
}

// Flags that other code left set are not reported as the evaluation's own.
TEST_F(ArithTrapTest, FlagsLeftByOtherCodeAreNotTraps) {
    volatile double big = 1E308;
    volatile double product = big * 10;   // leaves the overflow flag set
    (void)product;
    Evaluated r = Eval("X,0,+,1E-200,1E-100,*,*", {}, 0);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value, 0);
    EXPECT_EQ(r.bits, 0);
    EXPECT_TRUE(host.atIdle.empty());
}

// A denormal operand met earlier in the evaluation gives the next trap the
// code of a denormal operand.
TEST_F(ArithTrapTest, DenormalOperandNamesTheNextTrap) {
    host.SetKeys("Y");
    Table t{{"A", 4.9E-324}};
    Evaluated r = Eval("A,2,*,1E200,1E200,*,+", t);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.bits, calc::kDenormal);
    EXPECT_EQ(r.value, 2 * 4.9E-324);   // the product replaced by 0
    ASSERT_EQ(host.atIdle.size(), 1u);
    EXPECT_EQ(host.atIdle[0][25], "   計算エラーが発生した！  Denormal   続けますか Y/N:");
}

// Only the first code of an extended key is read as the answer.
TEST_F(ArithTrapTest, ExtendedKeyAnswersNoAndLeavesItsScanCode) {
    platform::keyboard::TypeExtended(platform::keyboard::kScanUp);
    calc::ArithErrorHandler(platform::fpu::kSignal, platform::fpu::kOverflow);
    EXPECT_TRUE(calc::ArithError().abandon);
    EXPECT_EQ(platform::keyboard::BufferedCount(), 1u);
}

}  // namespace
