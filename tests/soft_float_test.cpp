// The software arithmetic of the web build against the processor itself:
// for millions of operand pairs of every kind (random bit patterns,
// subnormals and results near them, results near overflow, cancellations,
// quotients near powers of two, the special values) the same result, bit for
// bit, and the same exception flags, cut toward zero and to nearest.
#include "platform/soft_float.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "platform/double_bits.h"

namespace {

using platform::BitsOf;
using platform::FromBits;

namespace sf = platform::soft_float;

constexpr int kFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT;

enum class Op { Add, Sub, Mul, Div, Sqrt };

// The processor's result and flags in the given rounding.
sf::Result Hardware(Op op, double x, double y, int rounding) {
    volatile double a = x, b = y, r = 0;
    std::fesetround(rounding);
    std::feclearexcept(FE_ALL_EXCEPT);
    switch (op) {
    case Op::Add: r = a + b; break;
    case Op::Sub: r = a - b; break;
    case Op::Mul: r = a * b; break;
    case Op::Div: r = a / b; break;
    case Op::Sqrt: r = std::sqrt(a); break;
    }
    const int flags = std::fetestexcept(kFlags);
    std::fesetround(FE_TONEAREST);
    return {r, flags};
}

sf::Result Software(Op op, double a, double b, bool towardZero) {
    switch (op) {
    case Op::Add: return sf::Add(a, b, towardZero);
    case Op::Sub: return sf::Sub(a, b, towardZero);
    case Op::Mul: return sf::Mul(a, b, towardZero);
    case Op::Div: return sf::Div(a, b, towardZero);
    case Op::Sqrt: return sf::Sqrt(a, towardZero);
    }
    return {0, 0};
}

// Operand pairs of the kinds where the arithmetic is hard, drawn each in a
// statement of its own (the order of draws must not depend on the compiler).
std::vector<std::pair<double, double>> Pairs(unsigned seed, int count) {
    std::mt19937_64 g(seed);
    auto unit = [&] { return static_cast<double>(g() >> 11) * 0x1p-53; };
    const double specials[] = {0.0, -0.0, 1.0, -1.0, std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                               -std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::signaling_NaN(),
                               std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
                               0x1p1023, 0x1p-1022 * 1.5, 3.0, 0.1};
    std::vector<std::pair<double, double>> pairs;
    for (int i = 0; i < count; ++i) {
        double a = 0, b = 0;
        switch (g() % 8) {
        case 0: a = FromBits(g()); b = FromBits(g()); break;
        case 1: {   // subnormals and tiny results
            a = FromBits(g() & 0x801FFFFFFFFFFFFFULL);
            const int e = static_cast<int>(g() % 80);
            b = std::ldexp(1 + unit(), -e) * (g() % 2 ? 1 : -1);
            break;
        }
        case 2: {   // near overflow
            const int e = static_cast<int>(g() % 60);
            a = std::ldexp(1 + unit(), 1023 - e);
            const int f = static_cast<int>(g() % 60);
            b = std::ldexp(1 + unit(), f - 20) * (g() % 2 ? 1 : -1);
            break;
        }
        case 3: {   // tiny products and quotients
            const int e = static_cast<int>(g() % 600);
            a = std::ldexp(1 + unit(), -e);
            const int f = static_cast<int>(g() % 600);
            b = std::ldexp(1 + unit(), (g() % 2 ? -f : f));
            break;
        }
        case 4: {   // cancellation
            a = std::ldexp(1 + unit(), static_cast<int>(g() % 200) - 100);
            const double d = std::ldexp(unit(), -static_cast<int>(g() % 60));
            b = -(a * (1 + d));
            break;
        }
        case 5: {   // b near a / 2^k
            a = std::ldexp(1 + unit(), static_cast<int>(g() % 2000) - 1000);
            const int k = static_cast<int>(g() % 64);
            b = std::nextafter(std::ldexp(a, -k), g() % 2 ? 0.0 : INFINITY);
            break;
        }
        case 6: {   // a special value with anything
            a = specials[g() % std::size(specials)];
            b = g() % 2 ? specials[g() % std::size(specials)] : FromBits(g());
            if (g() % 2) std::swap(a, b);
            break;
        }
        default: {  // ordinary numbers of a plot
            a = (unit() - 0.5) * std::ldexp(1.0, static_cast<int>(g() % 40) - 20);
            b = (unit() - 0.5) * std::ldexp(1.0, static_cast<int>(g() % 40) - 20);
            break;
        }
        }
        pairs.emplace_back(a, b);
    }
    return pairs;
}

TEST(SoftFloat, AsTheProcessorCutTowardZeroAndToNearest) {
    std::fesetround(FE_TONEAREST);
    long compared = 0, mismatches = 0;
    for (const unsigned seed : {1u, 2u, 3u}) {
        for (const auto& [a, b] : Pairs(seed, 400000)) {
            for (const Op op : {Op::Add, Op::Sub, Op::Mul, Op::Div, Op::Sqrt}) {
                const double x = op == Op::Sqrt ? std::fabs(a) * (b < 0 ? -1 : 1) : a;
                for (const bool towardZero : {true, false}) {
                    const sf::Result hardware = Hardware(op, x, b, towardZero ? FE_TOWARDZERO : FE_TONEAREST);
                    const sf::Result software = Software(op, x, b, towardZero);
                    ++compared;
                    // Bit for bit, NaNs too, but for two NaN operands: the
                    // processor passes on the one the compiler put first.
                    const bool twoNans = std::isnan(x) && std::isnan(b) && op != Op::Sqrt;
                    const bool same = (twoNans ? std::isnan(software.value) && std::isnan(hardware.value)
                                               : BitsOf(software.value) == BitsOf(hardware.value)) &&
                                      software.flags == hardware.flags;
                    if (same) continue;
                    if (++mismatches <= 10) {
                        ADD_FAILURE() << "op " << static_cast<int>(op) << (towardZero ? " cut " : " nearest ")
                                      << std::hexfloat << x << ", " << b << ": software " << software.value
                                      << " flags " << std::hex << software.flags << ", processor " << std::hexfloat
                                      << hardware.value << " flags " << std::hex << hardware.flags;
                    }
                }
            }
        }
    }
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(mismatches, 0) << "of " << compared;
}

// The processor's fused multiply-add in the given rounding (its FMA unit).
__attribute__((target("fma"))) sf::Result HardwareFma(double x, double y, double z, int rounding) {
    volatile double a = x, b = y, c = z, r = 0;
    std::fesetround(rounding);
    std::feclearexcept(FE_ALL_EXCEPT);
    r = __builtin_fma(a, b, c);
    const int flags = std::fetestexcept(kFlags);
    std::fesetround(FE_TONEAREST);
    return {r, flags};
}

// The fused multiply-add (the C library's functions of the web build fuse
// products into sums as glibc's are fused natively): triples of the same
// kinds, and addends that cancel the product nearly or exactly, where the
// single rounding shows.
TEST(SoftFloat, FusedMultiplyAddAsTheProcessor) {
    if (!__builtin_cpu_supports("fma")) GTEST_SKIP() << "this processor has no fused multiply-add to compare with";
    std::fesetround(FE_TONEAREST);
    long compared = 0, mismatches = 0;
    const auto pairs = Pairs(7, 300000);
    const auto addends = Pairs(8, 300000);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto [a, b] = pairs[i];
        const double p = a * b;
        const double near = std::nextafter(-p, addends[i].first);
        for (const double c : {addends[i].first, addends[i].second, -p, near, std::ldexp(-p, -40)}) {
            for (const bool towardZero : {true, false}) {
                const sf::Result hardware = HardwareFma(a, b, c, towardZero ? FE_TOWARDZERO : FE_TONEAREST);
                const sf::Result software = sf::Fma(a, b, c, towardZero);
                ++compared;
                const int nans = std::isnan(a) + std::isnan(b) + std::isnan(c);
                const bool same = (nans > 1 ? std::isnan(software.value) && std::isnan(hardware.value)
                                            : BitsOf(software.value) == BitsOf(hardware.value)) &&
                                  software.flags == hardware.flags;
                if (same) continue;
                if (++mismatches <= 10) {
                    ADD_FAILURE() << (towardZero ? "cut " : "nearest ") << std::hexfloat << a << " * " << b << " + "
                                  << c << ": software " << software.value << " flags " << std::hex << software.flags
                                  << ", processor " << std::hexfloat << hardware.value << " flags " << std::hex
                                  << hardware.flags;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << compared;
}

}  // namespace
