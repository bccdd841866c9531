#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/fpu.h"
#include "platform/numbers.h"

namespace numbers = platform::numbers;

namespace {

// The conversions round to nearest whatever the rounding of the program's
// arithmetic: each check runs on the host side (to nearest) and inside a run,
// whose arithmetic cuts toward zero, and gives the same there; the run's
// rounding is still in force after it.
template <class Check>
void InBothRoundings(Check check) {
    {
        SCOPED_TRACE("to nearest");
        check();
    }
    SCOPED_TRACE("in a run, cut toward zero");
    platform::fpu::RunScope run;
    check();
    EXPECT_EQ(std::fegetround(), FE_TOWARDZERO);
}

struct RealCase {
    const char* text;
    bool ok;
    double value;
};

TEST(NumbersTest, TextToRealFollowsTheNumberPattern) {
    InBothRoundings([] {
        const RealCase cases[] = {
            {"2", true, 2},
            {"2 3", true, 2},              // a blank ends the number
            {"  -3e-2", true, -0.03},      // leading blanks, signs on both parts
            {"+4.5", true, 4.5},
            {"1.", true, 1},
            {"1.E5", true, 1e5},
            {".5", true, 0.5},
            {".", true, 0},                // a lone point
            {"-.", true, 0},
            {".E3", true, 0},
            {"2.5\t;x", true, 2.5},        // a control character ends it too
            {"7\x1a", true, 7},
            {"1e+3", true, 1000},
            {"12.5E-1", true, 1.25},
            {"0e5", true, 0},              // zero is never out of range
            {"0.1e-306", true, 1e-307},    // the smallest magnitude allowed
            {"9.99e307", true, 9.99e307},
            {"9.9999999999999999E307", true, 1e308},  // below 1E308 as written
            {"1E", false, 0},              // exponent without digits
            {"1E ", false, 0},
            {"1E+", false, 0},
            {"-", false, 0},               // a lone sign
            {"+ 1", false, 0},
            {"", false, 0},
            {"   ", false, 0},
            {"E5", false, 0},
            {"1.2.3", false, 0},
            {"1,5", false, 0},
            {"12a", false, 0},
            {"1e5e", false, 0},
            {"--1", false, 0},
            {"2;", false, 0},
            {"1m", false, 0},
            {"\xb1", false, 0},            // a byte above 7Fh is no terminator
            {"\t5", false, 0},             // only blanks are skipped in front
            {"1E308", false, 0},           // magnitude limits with an exponent
            {"-1E308", false, 0},
            {"10E307", false, 0},
            {"1e-308", false, 0},
            {"0.01e-306", false, 0},
            {"1E99999999999999999999", false, 0},
        };
        for (const RealCase& c : cases) {
            SCOPED_TRACE(c.text);
            double v = -12345;
            EXPECT_EQ(numbers::TextToReal(c.text, v), c.ok);
            if (c.ok) {
                EXPECT_EQ(v, c.value);
            }
        }
    });
}

TEST(NumbersTest, TextToRealStopsAtTheEndOfTheViewAndAtAZero) {
    double v = 0;
    EXPECT_TRUE(numbers::TextToReal(std::string_view("12x", 2), v));
    EXPECT_EQ(v, 12);
    EXPECT_TRUE(numbers::TextToReal(std::string_view("34\0x", 4), v));
    EXPECT_EQ(v, 34);
}

TEST(NumbersTest, TextToRealRoundsCorrectlyAndKeepsTheFlags) {
    InBothRoundings([] {
        double v = 0;
        ASSERT_TRUE(numbers::TextToReal("0.1", v));
        EXPECT_EQ(v, 0.1);
        ASSERT_TRUE(numbers::TextToReal("1.7976931348623157E307", v));
        EXPECT_EQ(v, 1.7976931348623157e307);
        // Many digits beyond the precision still give the nearest double.
        ASSERT_TRUE(numbers::TextToReal("3.14159265358979323846264338327950288", v));
        EXPECT_EQ(v, 3.141592653589793);
        // PAI's decimal: the double nearest to it, as the compiler converts
        // the constant the evaluator pushes.
        ASSERT_TRUE(numbers::TextToReal("3.1415926536", v));
        EXPECT_EQ(v, 3.1415926536);

        std::feclearexcept(FE_ALL_EXCEPT);
        ASSERT_TRUE(numbers::TextToReal("1.5e-300", v));
        ASSERT_TRUE(numbers::TextToReal("0.3", v));
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    });
}

struct FixedCase {
    double v;
    int decimals;
    int width;
    const char* text;
};

TEST(NumbersTest, RealToStringRoundsHalvesAwayFromZero) {
    InBothRoundings([] {
        const FixedCase cases[] = {
            {2.5, 1, 5, "  2.5"},
            {-2.5, 1, 5, " -2.5"},
            {0.125, 2, 6, "  0.13"},     // exactly a half: away from zero
            {-0.125, 2, 6, " -0.13"},
            {2.675, 2, 4, "2.67"},       // the double lies below 2.675
            {0.5, 0, 3, "  1"},
            {-102.5, 2, 10, "   -102.50"},
            {0.123456, 5, 9, "  0.12346"},
            {9.996, 2, 4, "10.00"},      // carry into a new digit; runs over the width
            {0.999, 1, 1, "1.0"},
            {0, 3, 6, " 0.000"},
            {-0.0, 1, 0, "0.0"},
            {-0.001, 2, 5, "-0.00"},     // the sign follows the value
            {1e20, 1, 0, "100000000000000000000.0"},
            {5e-324, 3, 0, "0.000"},
        };
        for (const FixedCase& c : cases) {
            SCOPED_TRACE(c.text);
            char out[40];
            std::memset(out, 'x', sizeof out);
            EXPECT_TRUE(numbers::RealToString(c.v, c.decimals, c.width, out, sizeof out));
            EXPECT_EQ(std::string(out), c.text);
        }
    });
}

TEST(NumbersTest, RealToStringCutsTheWidthToTheArrayAndFailsWhenTooLong) {
    char out[6];
    ASSERT_TRUE(numbers::RealToString(1.5, 1, 20, out, sizeof out));
    EXPECT_EQ(std::string(out, 6), "   1.5");   // fills the array, no zero
    ASSERT_TRUE(numbers::RealToString(1.5, 1, 4, out, sizeof out));
    EXPECT_STREQ(out, " 1.5");
    EXPECT_FALSE(numbers::RealToString(12345.5, 1, 4, out, sizeof out));
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(numbers::RealToString(std::nan(""), 1, 4, out, sizeof out));
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(numbers::RealToString(INFINITY, 1, 4, out, sizeof out));
}

struct ExponentCase {
    double v;
    int digits;
    int width;
    const char* text;
};

TEST(NumbersTest, FormatExponentWritesSignDigitsAndShortExponent) {
    InBothRoundings([] {
        const ExponentCase cases[] = {
            {1.5, 3, 8, " 1.50E+0"},
            {123456, 2, 8, "  1.2E+5"},
            {0.005, 2, 8, "  5.0E-3"},
            {-250000, 2, 8, " -2.5E+5"},
            {9.96, 2, 8, "  1.0E+1"},       // rounding carries into the exponent
            {125, 2, 0, " 1.3E+2"},         // a half rounds away from zero
            {-0.00015, 2, 0, "-1.5E-4"},
            {1.23e-100, 3, 8, " 1.23E-100"},  // longer than the width: not cut
            {1.797e308, 2, 8, " 1.8E+308"},
            {0, 2, 8, "  0.0E+0"},
            {7, 1, 0, " 7.E+0"},
        };
        for (const ExponentCase& c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(numbers::FormatExponent(c.v, c.digits, c.width), c.text);
        }
    });
}

TEST(NumbersTest, TextToCardinalAcceptsOnlyZeroTo65535) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"0", true, 0},       {"65535", true, 65535}, {"  +12", true, 12},
        {"-0", true, 0},      {"00042", true, 42},    {"65536", false, 0},
        {"99999999", false, 0}, {"-1", false, 0},     {"12.5", false, 0},
        {"1E3", false, 0},    {"", false, 0},         {" ", false, 0},
        {"+", false, 0},      {"12 ", false, 0},      {"1 2", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::uint16_t n = 777;
        EXPECT_EQ(numbers::TextToCardinal(c.text, n), c.ok);
        if (c.ok) {
            EXPECT_EQ(n, c.value);
        }
    }
    std::uint16_t n = 0;
    EXPECT_TRUE(numbers::TextToCardinal(std::string_view("40000\0zz", 8), n));
    EXPECT_EQ(n, 40000);
}

TEST(NumbersTest, IntegerWritersAlignRightWithoutCutting) {
    EXPECT_EQ(numbers::FormatInt(-7, 3), " -7");
    EXPECT_EQ(numbers::FormatInt(12345, 3), "12345");
    EXPECT_EQ(numbers::FormatInt(0, 0), "0");
    EXPECT_EQ(numbers::FormatCard(65535, 5), "65535");
    EXPECT_EQ(numbers::FormatCard(42, 5), "   42");
}

TEST(NumbersTest, TruncToInt16CutsTowardZeroAndSaturates) {
    const struct {
        double v;
        int n;
    } cases[] = {
        {2.9, 2},         {-2.9, -2},        {0.5, 0},          {-0.5, 0},
        {32767.9, 32767}, {32768, 32767},    {1e300, 32767},    {INFINITY, 32767},
        {-32768.9, -32768}, {-40000, -32768}, {-INFINITY, -32768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(numbers::TruncToInt16(c.v), c.n);
    }
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(numbers::TruncToInt16(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_FALSE(std::fetestexcept(FE_INVALID));
}

}  // namespace
