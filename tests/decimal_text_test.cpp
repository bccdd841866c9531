// The decimal texts of doubles against the C++ library's own std::to_chars
// and std::from_chars (libstdc++, Ryu), which the program's texts were made
// with: the same characters for millions of doubles of every kind, with the
// cases where the shortest digits are hardest to get right (the powers of
// two, whose neighbour below is half as far as the one above; the powers of
// ten; the integers around 2^53; subnormals; short decimals and the doubles
// next to them).
#include "platform/decimal_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

double FromBits(std::uint64_t bits) {
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::string LibraryShortest(double v) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

std::string LibraryFixed(double v) {
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    return std::string(buffer, r.ptr);
}

std::string LibraryFixed(double v, int precision) {
    std::vector<char> buffer(static_cast<std::size_t>(precision) + 400);
    const auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::fixed, precision);
    return std::string(buffer.data(), r.ptr);
}

// Counts and shows the first few doubles whose texts differ.
struct Differences {
    long count = 0;
    long checked = 0;
    void Check(double v, bool withFixed = true) {
        ++checked;
        const std::string shortest = platform::ShortestText(v), libraryShortest = LibraryShortest(v);
        // The fixed form of a large number runs to hundreds of digits.
        const std::string fixed = withFixed ? platform::ShortestFixedText(v) : "";
        const std::string libraryFixed = withFixed ? LibraryFixed(v) : "";
        if (shortest == libraryShortest && fixed == libraryFixed) return;
        if (++count <= 5) {
            ADD_FAILURE() << std::hexfloat << v << ": " << shortest << " / " << fixed << ", to_chars "
                          << libraryShortest << " / " << libraryFixed;
        }
    }
    void CheckAround(double v) {
        Check(v);
        Check(std::nextafter(v, 0.0));
        Check(std::nextafter(v, std::numeric_limits<double>::infinity()));
        Check(-v);
    }
};

TEST(DecimalText, ShortestAsToCharsForMillionsOfDoubles) {
    Differences d;
    std::mt19937_64 random(20261219);
    for (int i = 0; i < 3000000; ++i) d.Check(FromBits(random()), i % 10 == 0);
    // Every power of two, with its neighbours: the interval that reads back
    // is lopsided there.
    for (int e = -1074; e <= 1023; ++e) d.CheckAround(std::ldexp(1.0, e));
    // The powers of ten and the doubles next to them (some are rounded up to
    // the power, which the fixed form must not show).
    for (int e = -323; e <= 308; ++e) d.CheckAround(std::strtod(("1e" + std::to_string(e)).c_str(), nullptr));
    // Integers around 2^53, where the fixed form starts to be written exactly.
    for (long long k = -3000; k <= 3000; ++k) d.Check(std::ldexp(1.0, 53) + static_cast<double>(k) * 2);
    for (int e = 50; e <= 70; ++e)
        for (int k = 0; k < 200; ++k) d.Check(std::ldexp(static_cast<double>((1ULL << 52) + random() % (1ULL << 52)), e - 52));
    // Short decimals and their neighbours.
    for (int i = 0; i < 300000; ++i) {
        const long long digits = static_cast<long long>(random() % 10000000);
        const int exponent = static_cast<int>(random() % 60) - 40;
        d.CheckAround(std::strtod((std::to_string(digits) + "e" + std::to_string(exponent)).c_str(), nullptr));
    }
    // Subnormals: the smallest ones in order, others at random.
    for (std::uint64_t bits = 1; bits < 100000; ++bits) d.Check(FromBits(bits));
    for (int i = 0; i < 200000; ++i) d.Check(FromBits(random() & ((1ULL << 52) - 1)));
    // The top of the range and the special values.
    for (std::uint64_t bits = 0x7FEFFFFFFFFFFFFFULL; bits > 0x7FEFFFFFFFFFF000ULL; --bits) d.Check(FromBits(bits));
    for (double v : {0.0, -0.0, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()})
        d.Check(v);
    EXPECT_EQ(d.count, 0) << "of " << d.checked;
    EXPECT_GT(d.checked, 4000000);
}

TEST(DecimalText, FixedWithAPrecisionAsToChars) {
    std::mt19937_64 random(7);
    long differences = 0;
    auto check = [&](double v, int precision) {
        const std::string ours = platform::FixedText(v, precision), library = LibraryFixed(v, precision);
        if (ours != library && ++differences <= 5)
            ADD_FAILURE() << std::hexfloat << v << " with " << precision << ": " << ours << ", to_chars " << library;
    };
    for (int i = 0; i < 200000; ++i) {
        const double v = FromBits(random());
        if (!std::isfinite(v)) continue;
        // The precision that holds every digit (the exact expansion the
        // number texts round from) and a few short ones, which round.
        int e = 0;
        std::frexp(v, &e);
        const int exact = std::min(std::max(53 - e, 0), 1074);
        if (exact <= 400) check(v, exact);
        check(v, static_cast<int>(random() % 20));
    }
    // Halves: to nearest, halves to even.
    for (double v : {0.5, 1.5, 2.5, 0.125, 0.375, -2.5, 1e22, 2.675, 1.005})
        for (int precision = 0; precision <= 3; ++precision) check(v, precision);
    EXPECT_EQ(differences, 0);
}

TEST(DecimalText, ReadingAsFromChars) {
    // Texts as the number reader builds them: digits, "e" and a scale.
    std::mt19937_64 random(11);
    long differences = 0;
    for (int i = 0; i < 1000000; ++i) {
        std::string text = std::to_string(random() % 1000000000000000000ULL);
        text.resize(1 + random() % text.size());
        text += "e" + std::to_string(static_cast<int>(random() % 600) - 310);
        double ours = 0, library = 0;
        const bool read = platform::DecimalTextToDouble(text, ours);
        std::from_chars(text.data(), text.data() + text.size(), library);
        if ((!read || std::memcmp(&ours, &library, sizeof ours) != 0) && ++differences <= 5)
            ADD_FAILURE() << text << ": " << ours << ", from_chars " << library;
    }
    EXPECT_EQ(differences, 0);
    double v = 0;
    EXPECT_FALSE(platform::DecimalTextToDouble("", v));
    EXPECT_FALSE(platform::DecimalTextToDouble("1e5x", v));
}

TEST(DecimalText, ShortestDigitsAndExponent) {
    struct Case {
        double v;
        bool negative;
        const char* digits;
        int exponent;
    };
    for (const Case& c : {Case{0.1, false, "1", -1}, Case{-1234.5, true, "12345", -1}, Case{1e23, false, "1", 23},
                          Case{0.0, false, "0", 0}, Case{-0.0, true, "0", 0},
                          Case{5e-324, false, "5", -324}, Case{1.7976931348623157e308, false, "17976931348623157", 292}}) {
        const platform::ShortestDecimal d = platform::ShortestDecimalOf(c.v);
        EXPECT_EQ(d.negative, c.negative) << c.v;
        EXPECT_EQ(d.digits, c.digits) << c.v;
        EXPECT_EQ(d.exponent, c.exponent) << c.v;
    }
}

}  // namespace
