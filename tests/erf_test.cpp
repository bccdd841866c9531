// The error function: its table, announced once, and its values.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "calc/erf.h"
#include "calc/erf_table.h"
#include "calc/expression.h"
#include "expression_support.h"
#include "platform/console.h"
#include "support.h"

namespace {

using namespace expression_testing;

class ErfTest : public ExpressionTest {};

TEST_F(ErfTest, ErrorFunctionAnnouncesItsTableOnce) {
    // Marks on row 14 show where the bar stood once it is gone.
    platform::console::WriteString("\x1b[15;31f" + std::string(30, 'x'));
    EXPECT_FALSE(calc::ErfTableBuilt());
    Evaluated r = Eval("1,ERF");
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(calc::ErfTableBuilt());
    ASSERT_EQ(host.atTone.size(), 2u);
    // At the second beep the two lines still stand and the bar is gone.
    EXPECT_EQ(host.atTone[1][12], std::string(35, ' ') + "Error Function 計算中");
    EXPECT_EQ(host.atTone[1][13], std::string(35, ' ') + "   DX2/66 で約 1.5sec");
    EXPECT_EQ(host.atTone[1][14], std::string(30, ' ') + "xxxxx" + std::string(20, ' ') + "xxxxx");
    EXPECT_EQ(support::Row(12), "");
    EXPECT_EQ(support::Row(13), "");
    EXPECT_EQ(support::Beeps(), 2);
    // The second call shows nothing.
    r = Eval("2,ERF");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(support::Beeps(), 2);
    EXPECT_TRUE(host.atIdle.empty());
    // A new start forgets the table.
    calc::InitExpressionEngine();
    EXPECT_FALSE(calc::ErfTableBuilt());
}

TEST_F(ErfTest, ErrorFunctionValues) {
    struct Case { double a; double value; double tolerance; };
    const Case cases[] = {
        {0, 0, 0},
        {5, 0.9999999999, 0},
        {7, 0.9999999999, 0},
        {1, 0.842700792948, 5e-12},
        {0.5, std::erf(0.5), 5e-12},
        {0.0013, std::erf(0.0013), 1e-8},   // between entries 0 and 1
        {1.2345, std::erf(1.2345), 5e-7},
        {3.9, std::erf(3.9), 1e-10},
        {4.999, std::erf(4.999), 1e-10},
    };
    for (const Case& c : cases) {
        double v = calc::ErrorFunction(c.a);
        if (c.tolerance == 0) EXPECT_EQ(v, c.value) << c.a;
        else EXPECT_NEAR(v, c.value, c.tolerance) << c.a;
    }
    // True linear interpolation between neighbouring entries.
    double e400 = calc::ErfTableEntry(400), e401 = calc::ErfTableEntry(401);
    EXPECT_NEAR(calc::ErrorFunction(1.0 + 0.25 / 400), e400 + (e401 - e400) * 0.25, 1e-15);
    // Entries up to 3.75 and beyond agree with erf.
    for (int i = 0; i <= 2000; i += 50)
        EXPECT_NEAR(calc::ErfTableEntry(i), std::erf(i / 400.0), 2e-11) << i;
}

// The entries compiled in are those the program computes cut toward zero,
// to the last bit.
TEST_F(ErfTest, TheTableIsTheOneComputedCutTowardZero) {
    static double computed[calc::kErfEntries];
    std::fesetround(FE_TOWARDZERO);
    calc::ComputeErfTable(computed);
    std::fesetround(FE_TONEAREST);
    calc::ErrorFunction(1);
    for (int i = 0; i < calc::kErfEntries; ++i) {
        std::uint64_t a, b;
        const double entry = calc::ErfTableEntry(i);
        std::memcpy(&a, &entry, sizeof a);
        std::memcpy(&b, &computed[i], sizeof b);
        ASSERT_EQ(a, b) << "entry " << i;
    }
    // The last entry, cut toward zero (to nearest: 0.99999999999677103).
    EXPECT_EQ(calc::ErfTableEntry(2000), 0.99999999999665667);
}

TEST_F(ErfTest, ErrorFunctionOfANegativeArgument) {
    calc::ErrorFunction(1);   // the table first
    int beeps = support::Beeps();
    platform::console::WriteString("\x1b[4;3f");
    Evaluated r = Eval("0,1,-,ERF");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value, 0);
    EXPECT_EQ(r.bits, 0);
    EXPECT_EQ(support::Beeps(), beeps + 1);
    EXPECT_EQ(support::Row(3), "   Error Function は正の引数をとるべし");
}

TEST_F(ErfTest, NegativeArgumentStillBuildsTheTable) {
    EXPECT_EQ(calc::ErrorFunction(-1), 0);
    EXPECT_TRUE(calc::ErfTableBuilt());
    EXPECT_EQ(support::Beeps(), 3);
}

}  // namespace
