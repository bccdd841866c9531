// The evaluator's fast path against its exact path: the same run of random
// codes, inputs and coefficient tables, once as the program runs it and once
// with every evaluation on the exact path, gives the same values to the bit,
// the same error bits and success, the same notices and reports (the screen
// at every wait for a key and at every beep, the observer's notices, the keys
// answered) and the same screen at the end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "calc/expr_testing.h"
#include "calc/expression.h"
#include "platform/machine.h"
#include "platform/observer.h"
#include "platform/speaker.h"
#include "settings/plot_settings.h"
#include "support.h"

namespace {

struct Result {
    std::uint64_t value;   // the bits of the value
    bool ok;
    calc::ErrorBits bits;
    bool operator==(const Result&) const = default;
};

struct Observed {
    std::vector<Result> results;
    std::vector<std::string> notices;   // the observer's
    std::vector<std::string> screens;   // at every wait for a key and every beep
    std::string screen;                 // at the end
    int beeps = 0;
    std::size_t keysLeft = 0;
    int fast = 0;   // evaluations the fast path finished
};

class Notices : public platform::observer::Listener {
public:
    explicit Notices(std::vector<std::string>& into) : into_(into) {}
    void Notice(std::string_view sjis) override { into_.emplace_back(sjis); }

private:
    std::vector<std::string>& into_;
};

// A small deterministic generator (the same sequence in both runs).
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed) {}
    std::size_t Below(std::size_t n) {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<std::size_t>((state_ >> 8) % n);
    }
    template <class T, std::size_t N>
    const T& Pick(const T (&a)[N]) { return a[Below(N)]; }

private:
    std::uint32_t state_;
};

const char* const kNumbers[] = {
    "0", "1", "2", "3", "0.5", "2.5", "10", "360", "1E200", "1E-200", "1E308", "1E-305", "1E-310",
    "4.9E-324", "5m", "2k", "3M", "1u", "1E-320u", "1E305k", "0m", "1.5E3",
};
const char* const kLeaves[] = {"X", "X", "X", "PAI", "A", "B", "C", "a", "AB", "SIN", ""};
const char* const kOperators[] = {"+", "-", "*", "/", "^", "+", "*", "/"};
const char* const kFunctions[] = {
    "SIN", "COS", "TAN", "ATAN", "ASIN", "ACOS", "LN", "LOG", "EXP", "SQRT", "SINH", "COSH", "TANH", "ERF",
};
const char* const kJunk[] = {"FOO", "2x", "5mm", "S", "+", "ABCDEFGHI"};
const double kXs[] = {0, 1, -1, 0.5, -2.5, 3, 1e-310, -4.9e-324, 1e300, -1e300, 700, -800, 1e-200,
                      0.7853981633974483, 2, 1.5e308, std::numeric_limits<double>::infinity()};
const double kValues[] = {0, 1, 2, -3, 0.25, 4.9e-324, 1e-308, 1e308, -1e300, 1e-160, 7,
                          std::numeric_limits<double>::quiet_NaN()};
const char* const kNames[] = {"A", "B", "C", "AB", "SIN", "a", "", "ABCDEFGHI", "S"};

// Mostly well-formed codes (an operand stack kept), some with stray items.
std::string RandomCode(Random& r) {
    std::string code;
    int depth = 0;
    const std::size_t items = 1 + r.Below(12);
    for (std::size_t i = 0; i < items; ++i) {
        std::string item;
        const std::size_t kind = r.Below(20);
        if (kind == 0) {
            item = r.Pick(kJunk);
        } else if (kind == 19) {   // a leaf squared, as in A,A,* and A,A,*,X,-
            const std::string leaf = r.Pick(kLeaves);
            item = leaf + "," + leaf + ",*";
            const std::size_t then = r.Below(3);
            if (then > 0) item += std::string(",") + r.Pick(kLeaves) + (then == 1 ? ",+" : ",-");
            ++depth;
        } else if (depth >= 2 && kind < 9) {
            item = r.Pick(kOperators);
            --depth;
        } else if (depth >= 1 && kind < 12) {
            item = r.Pick(kFunctions);
        } else {
            item = kind < 15 ? r.Pick(kNumbers) : r.Pick(kLeaves);
            ++depth;
        }
        if (!code.empty()) code += ',';
        code += item;
    }
    while (depth-- > 1 && r.Below(3) != 0) code += std::string(",") + r.Pick(kOperators);
    return code;
}

// What one run of the program evaluates (RunProgram takes a plain function).
// inStretches: the evaluations run in stretches of fixed codes, as a Draw
// runs them, each ended before a name or a code is written and opened again
// after; one in eight of them is over another table.
struct Program {
    Observed* observed;
    Random* random;
    int evaluations;
    bool inStretches;
};
Program program;

void EvaluateAtRandom() {
    Observed& run = *program.observed;
    Random& r = *program.random;
    settings::Coefficient table[settings::kCoefficientCount];
    for (int i = 0; i < 6; ++i) {
        table[i].name = r.Pick(kNames);
        table[i].value = r.Pick(kValues);
    }
    // A few buffers, rewritten now and then, the codes in them read again
    // and again.
    char buffers[4][calc::kFormulaCodeSize] = {};
    for (auto& b : buffers) std::strcpy(b, RandomCode(r).c_str());
    settings::Coefficient other[settings::kCoefficientCount];
    std::optional<calc::FixedCodes> fixed;
    if (program.inStretches) {
        for (int i = 0; i < 6; ++i) {
            other[i].name = r.Pick(kNames);
            other[i].value = r.Pick(kValues);
        }
        fixed.emplace(table);
    }
    for (int e = 0; e < program.evaluations; ++e) {
        char* code = buffers[r.Below(std::size(buffers))];
        const std::size_t change = r.Below(10);
        if (change < 2) fixed.reset();
        switch (change) {
            case 0: {
                std::memset(code, 0, calc::kFormulaCodeSize);
                const std::string text = RandomCode(r);
                std::memcpy(code, text.data(), std::min(text.size(), calc::kFormulaCodeSize - 1));
                break;
            }
            case 1: table[r.Below(8)].name = r.Pick(kNames); break;
            case 2: table[r.Below(8)].value = r.Pick(kValues); break;
            default: break;
        }
        if (program.inStretches && !fixed) fixed.emplace(table);
        const settings::Coefficient(&over)[settings::kCoefficientCount] =
            program.inStretches && r.Below(8) == 0 ? other : table;
        const double x = r.Below(3) == 0 ? r.Pick(kXs) : (static_cast<double>(r.Below(2001)) - 1000) / 97;
        double value = -1;
        bool ok = false;
        calc::ErrorBits bits = static_cast<calc::ErrorBits>(r.Below(4) == 0 ? calc::kInexact : 0);
        calc::EvaluateCode(code, calc::kFormulaCodeSize, over, x, value, ok, bits);
        std::uint64_t b;
        std::memcpy(&b, &value, sizeof b);
        run.results.push_back({b, ok, bits});
    }
}

// Boots the machine with the answers to type and watches what it shows.
void Watch(Observed& run, const std::string& answers) {
    support::Boot({}, answers);
    support::Keys().AtEveryWait([&run] { run.screens.push_back(support::Screen()); });
    support::Keys().AtEveryTone([&run] { run.screens.push_back("beep\n" + support::Screen()); });
}

void EndWatching(Observed& run) {
    calc::SetFastPathForTesting(true);
    platform::observer::SetListener(nullptr);
    run.screen = support::Screen();
    run.beeps = support::Beeps();
    run.keysLeft = support::Keys().Remaining();
    support::Keys().AtEveryWait({});
    support::Keys().AtEveryTone({});
}

Observed Evaluate(bool fastPath, std::uint32_t seed, int evaluations, bool inStretches) {
    Observed run;
    Random r(seed);
    std::string answers;
    for (int i = 0; i < 3 * evaluations; ++i) answers += r.Below(7) == 0 ? 'n' : 'y';
    Watch(run, answers);
    Notices notices(run.notices);
    platform::observer::SetListener(&notices);
    calc::SetFastPathForTesting(fastPath);
    const int slowBefore = calc::SlowEvaluationsForTesting();
    program = Program{&run, &r, evaluations, inStretches};
    platform::RunProgram(EvaluateAtRandom);
    run.fast = static_cast<int>(run.results.size()) - (calc::SlowEvaluationsForTesting() - slowBefore);
    EndWatching(run);
    return run;
}

// The runs with their evaluations in stretches of fixed codes (seeds 7 to
// 9) check that a code compared once in a stretch still gives what the exact
// path gives, over its own table and over another one.
TEST(ExprFastPathTest, BothPathsGiveTheSameValuesBitsNoticesAndReports) {
    int fast = 0, evaluations = 0;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const bool inStretches = seed >= 7;
        const Observed exact = Evaluate(false, seed, 800, inStretches);
        const Observed quick = Evaluate(true, seed, 800, inStretches);
        ASSERT_EQ(quick.results.size(), exact.results.size());
        for (std::size_t i = 0; i < exact.results.size(); ++i)
            ASSERT_EQ(quick.results[i], exact.results[i]) << "evaluation " << i;
        EXPECT_EQ(quick.notices, exact.notices);
        ASSERT_EQ(quick.screens.size(), exact.screens.size());
        for (std::size_t i = 0; i < exact.screens.size(); ++i)
            ASSERT_EQ(quick.screens[i], exact.screens[i]) << "wait or beep " << i;
        EXPECT_EQ(quick.screen, exact.screen);
        EXPECT_EQ(quick.beeps, exact.beeps);
        EXPECT_EQ(quick.keysLeft, exact.keysLeft);
        EXPECT_EQ(exact.fast, 0);
        fast += quick.fast;
        evaluations += static_cast<int>(quick.results.size());
    }
    // Both paths were taken: the comparison is not of the exact path with
    // itself.
    EXPECT_GT(fast, evaluations / 5);
    EXPECT_LT(fast, evaluations);
}

// Cases each of which the fast path gives up to the exact path, one by one:
// what the exact path shows or reports happens as it happens there, in its
// order.
// Evaluations in turn: a code and its X each.
struct Single {
    const char* code;
    double x;
};
struct Sequence {
    Single evaluations[2];
};
const Sequence* single;

TEST(ExprFastPathTest, WhatTheExactPathShowsIsShownInItsOrder) {
    const Sequence cases[] = {
        {{{"X,0,/,1E200,1E200,*,+", 1}}},      // the notice, then the report
        {{{"1E200,1E200,*,X,0,/,+", 1}}},      // the report, then the notice
        {{{"X,2,*,1E-200,1E-200,*,-", 3}}},    // underflow
        {{{"X,A,*,1E200,1E200,*,+", 2}}},      // a denormal operand names the trap
        {{{"X,ERF,1,X,-,ERF,+", 0.5}}},        // the table, then the complaint
        {{{"X,LN,X,SQRT,+", 0}}},              // fails
        {{{"X,SQRT,X,LOG,+", -2}}},            // two bits
        {{{"1E308,1E308,+,X,*", 1}}},          // overflow of a sum
        {{{"X,0.5,^,1,+", 2}}},                // a power that fails
        {{{"X,0,1,-,^", 0}}},                  // zero to a negative power traps
        // A product and the sum after it, where only the product traps.
        {{{"X,1E-300,*,1,+", 1e-10}}},         // underflow
        {{{"X,1E300,*,1,-", 1e10}}},           // overflow
        {{{"X,1E300,*,X,+", -1e10}}},          // overflow, then a coefficient-free sum
        // A sum or difference with a product of two leaves that traps.
        {{{"X,2,+,1E-300,1E-20,*,+", 1}}},     // underflow
        {{{"X,3,*,1E-300,1E-20,*,-", 1}}},     // underflow, the product subtracted
        {{{"1E300,1E10,*,X,1,+,+", 1}}},       // overflow, the product first
        // Functions the fast path calls itself, their results traps later on.
        {{{"X,EXP,1E300,*", 700}}},
        {{{"X,COS,1E-320,*", 0.5}}},
        {{{"X,TAN,X,ATAN,*,1E-308,*", 1.5}}},
        {{{"X,SIN,X,COS,2,^,*,2,*", 0.25}}},
        // A denormal result of a function, added to 1, names the trap of a
        // later evaluation.
        {{{"X,SIN,1,+", 4.9e-324}, {"1E200,X,*", 1e200}}},
        {{{"X,ERF,1,+", 1e-310}, {"1E200,X,*", 1e200}}},
        {{{"A,1,+", 0}, {"X,X,*", 1e200}}},
    };
    for (const Sequence& c : cases) {
        SCOPED_TRACE(c.evaluations[0].code);
        Observed runs[2];
        for (int fastPath = 0; fastPath < 2; ++fastPath) {
            Observed& run = runs[fastPath];
            Watch(run, "ynyyny");
            calc::SetFastPathForTesting(fastPath == 1);
            single = &c;
            program.observed = &run;
            platform::RunProgram([] {
                settings::Coefficient table[settings::kCoefficientCount];
                table[0].name = "A";
                table[0].value = 4.9e-324;
                for (int repeat = 0; repeat < 2; ++repeat) {
                    for (const Single& e : single->evaluations) {
                        if (e.code == nullptr) continue;
                        char code[calc::kFormulaCodeSize] = {};
                        std::strcpy(code, e.code);
                        double value = -1;
                        bool ok = false;
                        calc::ErrorBits bits = 0;
                        calc::EvaluateCode(code, sizeof code, table, e.x, value, ok, bits);
                        std::uint64_t b;
                        std::memcpy(&b, &value, sizeof b);
                        program.observed->results.push_back({b, ok, bits});
                    }
                }
            });
            EndWatching(run);
        }
        EXPECT_EQ(runs[1].results, runs[0].results);
        EXPECT_EQ(runs[1].screens, runs[0].screens);
        EXPECT_EQ(runs[1].screen, runs[0].screen);
        EXPECT_EQ(runs[1].beeps, runs[0].beeps);
        EXPECT_EQ(runs[1].keysLeft, runs[0].keysLeft);
    }
}

}  // namespace
