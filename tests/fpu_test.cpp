#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/fpu.h"
#include "platform/machine.h"
#include "platform/dos_process.h"
#include "toward_zero.h"

namespace fpu = platform::fpu;

namespace {

constexpr double kMax = std::numeric_limits<double>::max();

struct Delivery {
    int signal;
    int code;
};
std::vector<Delivery> deliveries;

void Record(int signal, int code) { deliveries.push_back({signal, code}); }
void Other(int, int) {}

// The handler computes on its own, as the real one does with the console.
void RecordAndCompute(int signal, int code) {
    Record(signal, code);
    volatile double big = 1e300;
    volatile double r = big * big;
    (void)r;
}

class FpuTest : public ::testing::Test {
protected:
    void SetUp() override {
        fpu::Reset();
        deliveries.clear();
        fpu::Install(Record);
    }
    void TearDown() override { fpu::Reset(); }

    // Operands pass through volatiles so the compiler neither folds the
    // operation nor moves it past the check.
    static double Mul(double a, double b) {
        volatile double x = a, y = b;
        volatile double r = x * y;
        fpu::Check(x, y);
        return r;
    }
    static std::vector<int> Codes() {
        std::vector<int> codes;
        for (const Delivery& d : deliveries) codes.push_back(d.code);
        return codes;
    }
};

TEST_F(FpuTest, EachTrappingExceptionDeliversItsCode) {
    struct Case {
        const char* name;
        double (*op)();
        int code;
    };
    const Case cases[] = {
        {"1e200*1e200", [] { return fpu::Mul(1e200, 1e200); }, fpu::kOverflow},
        {"1e-200*1e-200", [] { return fpu::Mul(1e-200, 1e-200); }, fpu::kUnderflow},
        {"1/0", [] { return fpu::Div(1, 0); }, fpu::kZeroDiv},
        {"0/0", [] { return fpu::Div(0, 0); }, fpu::kInvalid},
        {"inf-inf", [] { return fpu::Sub(INFINITY, INFINITY); }, fpu::kInvalid},
        {"1e308+1e308", [] { return fpu::Add(1e308, 1e308); }, fpu::kOverflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        deliveries.clear();
        c.op();
        ASSERT_EQ(deliveries.size(), 1u);
        EXPECT_EQ(deliveries[0].signal, fpu::kSignal);
        EXPECT_EQ(deliveries[0].code, c.code);
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);  // a trap clears the flags
    }
}

TEST_F(FpuTest, TheOperationCompletesWithItsOwnResult) {
    // Cut toward zero, an overflow gives the largest double; a division by
    // zero is exact and infinite.
    EXPECT_EQ(fpu::Mul(1e200, 1e200), kMax);
    EXPECT_EQ(fpu::Add(-1e308, -1e308), -kMax);
    EXPECT_EQ(fpu::Div(-1, 0), -INFINITY);
    EXPECT_TRUE(std::isnan(fpu::Div(0, 0)));
    EXPECT_EQ(fpu::Mul(3, 4), 12);
    EXPECT_EQ(Codes(), (std::vector<int>{fpu::kOverflow, fpu::kOverflow, fpu::kZeroDiv, fpu::kInvalid}));
}

// Every result of the arithmetic unit is cut toward zero; the tests' model
// (worked out from operations to nearest) agrees.
TEST_F(FpuTest, ResultsAreCutTowardZero) {
    const double below = std::nextafter(0.1, 0.0);   // 0.1 is stored a little above a tenth
    struct Case { char op; double a, b, want; };
    const Case cases[] = {
        {'+', 0.1, 0.2, 0.3},          // to nearest: 0.30000000000000004
        {'+', -0.1, -0.2, -0.3},
        {'+', 1, 1e-20, 1},
        {'+', -1, 1e-20, std::nextafter(-1.0, 0.0)},
        {'+', 0.5, 0.25, 0.75},
        {'+', 0.3, -0.3, 0},
        {'-', 1, 1e-20, std::nextafter(1.0, 0.0)},
        {'/', 1, 10, below},
        {'/', -1, 10, -below},
        {'/', 1, -10, -below},
        {'/', 1, 3, 1.0 / 3},          // to nearest is already below
        {'/', 1, 4, 0.25},
        {'*', 0.1, 3, 0.3},            // to nearest: 0.30000000000000004
        {'*', -0.1, 3, -0.3},
        {'*', 1e200, 1e200, kMax},     // overflow (trapped)
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        double machine = 0, model = 0;
        switch (c.op) {
            case '+': machine = fpu::Add(c.a, c.b); model = toward_zero::Add(c.a, c.b); break;
            case '-': machine = fpu::Sub(c.a, c.b); model = toward_zero::Sub(c.a, c.b); break;
            case '*': machine = fpu::Mul(c.a, c.b); model = toward_zero::Mul(c.a, c.b); break;
            default: machine = fpu::Div(c.a, c.b); model = toward_zero::Div(c.a, c.b); break;
        }
        EXPECT_EQ(machine, c.want) << i;
        EXPECT_EQ(model, c.want) << i;
    }
    // From 0 by 2.8 / 360 the 360th sum stays at or below 2.8.
    const double step = fpu::Div(2.8, 360);
    double x = 0, modelX = 0;
    for (int i = 0; i < 360; ++i) {
        x = fpu::Add(x, step);
        modelX = toward_zero::Add(modelX, toward_zero::Div(2.8, 360));
    }
    EXPECT_EQ(x, modelX);
    EXPECT_LE(x, 2.8);
    EXPECT_NEAR(x, 2.8, 1e-12);
}

TEST_F(FpuTest, BareOperationsWithCheckTrapToo) {
    EXPECT_EQ(Mul(1e200, 1e200), kMax);
    volatile double minusOne = -1;
    volatile double root = std::sqrt(minusOne);
    fpu::Check(minusOne);
    EXPECT_TRUE(std::isnan(root));
    EXPECT_EQ(Codes(), (std::vector<int>{fpu::kOverflow, fpu::kInvalid}));
}

TEST_F(FpuTest, InexactAndDenormalNeverTrapAlone) {
    fpu::Div(1, 3);                         // inexact
    fpu::Add(0.1, 0.2);
    const double tiny = 1e-310;             // subnormal
    ASSERT_EQ(std::fpclassify(tiny), FP_SUBNORMAL);
    fpu::Mul(tiny, 2);                      // denormal operand, exact result
    EXPECT_TRUE(deliveries.empty());
    EXPECT_TRUE(std::fetestexcept(FE_INEXACT));
}

TEST_F(FpuTest, ARememberedDenormalOperandGivesTheNextTrapItsCode) {
    fpu::Mul(1e-310, 2);
    fpu::Div(1, 0);                         // zero divide, but a denormal came first
    fpu::Div(1, 0);                         // the trap cleared the denormal
    EXPECT_EQ(Codes(), (std::vector<int>{fpu::kDenormal, fpu::kZeroDiv}));

    deliveries.clear();
    fpu::Check(1e-310);
    fpu::Div(0, 0);                         // invalid is lower than denormal
    EXPECT_EQ(Codes(), (std::vector<int>{fpu::kInvalid}));

    deliveries.clear();
    fpu::Check(1e-310);
    fpu::ClearFlags();                      // forgets the denormal operand
    fpu::Mul(1e200, 1e200);
    EXPECT_EQ(Codes(), (std::vector<int>{fpu::kOverflow}));
}

TEST_F(FpuTest, TheLowestFlagSetDecidesTheCode) {
    // Raise zero divide and overflow before one check.
    volatile double one = 1, zero = 0, big = 1e200;
    volatile double q = one / zero;
    volatile double p = big * big;
    (void)q;
    (void)p;
    fpu::Check(big);
    EXPECT_EQ(Codes(), (std::vector<int>{fpu::kZeroDiv}));
}

TEST_F(FpuTest, InstallReturnsThePreviousHandlerAndTheHandlerStaysInstalled) {
    EXPECT_EQ(fpu::Install(Other), Record);
    EXPECT_EQ(fpu::Install(Record), Other);
    fpu::Mul(1e200, 1e200);
    fpu::Mul(1e200, 1e200);                 // still delivered to the same handler
    EXPECT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(fpu::Install(nullptr), Record);
    EXPECT_EQ(fpu::Install(Record), nullptr);
    fpu::Reset();
    EXPECT_EQ(fpu::Install(Record), nullptr);
}

TEST_F(FpuTest, FlagsRaisedByTheHandlerDoNotTrapAgain) {
    fpu::Install(RecordAndCompute);
    fpu::Div(1, 0);
    fpu::Add(1, 1);
    EXPECT_EQ(Codes(), (std::vector<int>{fpu::kZeroDiv}));
}

TEST_F(FpuTest, QuietKeepsTheFlagsOfAFunction) {
    fpu::ClearFlags();
    volatile double big = 1000;
    double r = fpu::Quiet([&] { return std::exp(static_cast<double>(big)); });
    EXPECT_EQ(r, kMax);                     // cut toward zero, not infinity
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    fpu::Check(r);
    EXPECT_TRUE(deliveries.empty());
}

// The rounding belongs to a run: set when it starts and by every
// installation of the handler, the caller's rounding back when it ends; a call
// out to the host side rounds to nearest and comes back to the program's
// rounding, also when it ends by an exception.
TEST(FpuRoundingTest, TheRoundingBelongsToTheRun) {
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    {
        fpu::RunScope run;
        EXPECT_EQ(std::fegetround(), FE_TOWARDZERO);
        {
            fpu::HostSide host;
            EXPECT_EQ(std::fegetround(), FE_TONEAREST);
            {
                fpu::HostSide again;   // nested: nothing changes
                EXPECT_EQ(std::fegetround(), FE_TONEAREST);
            }
            EXPECT_EQ(std::fegetround(), FE_TONEAREST);
        }
        EXPECT_EQ(std::fegetround(), FE_TOWARDZERO);
        try {
            fpu::HostSide host;
            throw std::runtime_error("the host ends the run");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(std::fegetround(), FE_TOWARDZERO);
        std::fesetround(FE_UPWARD);
        fpu::Install(nullptr);            // re-arming sets the unit up again
        EXPECT_EQ(std::fegetround(), FE_TOWARDZERO);
    }
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    {
        fpu::HostSide host;               // outside a run: nothing to change
        EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    }
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    std::fesetround(FE_DOWNWARD);
    {
        fpu::RunScope run;
        EXPECT_EQ(std::fegetround(), FE_TOWARDZERO);
    }
    EXPECT_EQ(std::fegetround(), FE_DOWNWARD);   // whatever the caller had
    std::fesetround(FE_TONEAREST);
}

void OverflowWithoutHandler() {
    fpu::Install(nullptr);
    fpu::Mul(1e200, 1e200);
    platform::console::WriteString("not reached");
}

TEST(FpuDefaultTest, WithoutHandlerTheProgramEndsWithItsMessage) {
    platform::ResetMachine(platform::MachineConfig{});
    platform::RunResult result = platform::RunProgram(OverflowWithoutHandler);
    EXPECT_EQ(result.kind, platform::process::EndKind::Error);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(platform::console::RowText(0), "Process Terminated By Floating Point Exception");
    platform::ResetMachine(platform::MachineConfig{});
}

}  // namespace
