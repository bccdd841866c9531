// The items read ahead per code buffer: results and notices as if every
// code were read afresh at each call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "calc/expression.h"
#include "expression_support.h"

namespace {

using namespace expression_testing;

class ItemCacheTest : public ExpressionTest {};

// The evaluation reads the names as they stand at each call, even for a code
// it has run before; a changed code text in the same buffer is read again.
TEST_F(ItemCacheTest, RepeatedEvaluationsFollowTheCallersData) {
    Table t{{"B", 2.5}};
    char code[101] = "B,X,*";
    for (int round = 0; round < 2; ++round) {
        Evaluated r = EvalBuffer(code, sizeof code, t, 2);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.value, 5);
    }
    t.c[0].name = "C";
    EXPECT_FALSE(Eval("B,X,*", t, 2).ok);
    t.c[0].name = "B";
    t.c[0].value = 4;
    EXPECT_EQ(Eval("B,X,*", t, 2).value, 8);
    std::strcpy(code, "B,X,+");
    EXPECT_EQ(EvalBuffer(code, sizeof code, t, 2).value, 6);
}

// In a stretch of fixed codes the values still count at every call; an
// evaluation over another table in it gets that table's names, and the next
// one over the stretch's table its own again; names and codes written
// between two stretches count in the next.
TEST_F(ItemCacheTest, StretchesOfFixedCodesFollowTheirTable) {
    Table t{{"B", 2.5}, {"Q", 7}};   // Q where the other table has its B
    Table other{{"A", 1}, {"B", 10}};
    char code[101] = "B,X,*";
    {
        const calc::FixedCodes fixed(t.c);
        for (double value : {2.5, 3.0}) {
            t.c[0].value = value;
            for (int round = 0; round < 3; ++round) EXPECT_EQ(EvalBuffer(code, sizeof code, t, 2).value, 2 * value);
        }
        EXPECT_EQ(EvalBuffer(code, sizeof code, other, 2).value, 20);
        EXPECT_EQ(EvalBuffer(code, sizeof code, t, 2).value, 6);
        other.c[0].name = "C";
        other.c[1].name = "D";
        EXPECT_FALSE(EvalBuffer(code, sizeof code, other, 2).ok);
        EXPECT_EQ(EvalBuffer(code, sizeof code, t, 2).value, 6);
    }
    t.c[0].name = "C";
    {
        const calc::FixedCodes fixed(t.c);
        EXPECT_FALSE(EvalBuffer(code, sizeof code, t, 2).ok);
    }
    t.c[0].name = "B";
    std::strcpy(code, "B,X,+");
    {
        const calc::FixedCodes fixed(t.c);
        EXPECT_EQ(EvalBuffer(code, sizeof code, t, 2).value, 5);
    }
    std::strcpy(code, "B,X,-");
    EXPECT_EQ(EvalBuffer(code, sizeof code, t, 2).value, 1);
}

// The items read ahead for a code buffer never change a result: a run of
// evaluations on buffers whose contents, sizes and coefficient names change
// between calls gives what the same run gives with every read-ahead item
// forgotten before each call.  Most name changes keep the first byte of the
// name (A, a, AB, aB, ...), so that a name keeps or loses its match while the
// first bytes of all names stay as they were.
std::vector<Evaluated> ChangingRun(bool forgetEachTime) {
    static const char* const items[] = {
        "A", "a", "AB", "Ab", "ABCDEFG", "ABCDEFGH", "abcdefgh", "B", "b", "", "X", "PAI",
        "SIN", "1", "2", "5m", "+", "*", "1,2"};
    static const char* const sameFirst[][6] = {
        {"A", "a", "AB", "aB", "ABCDEFG", "ABCDEFGH"},
        {"a", "A", "Ab", "ab", "abcdefgh", "ABCDEFGHI"},
        {"B", "b", "BA", "b", "B", "bA"},
    };
    static const char* const others[] = {"", "SIN", "C", "+", "X", "1", "*"};
    std::uint32_t seed = 777;
    auto pick = [&](std::size_t n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::size_t>((seed >> 8) % n);
    };
    constexpr int kBuffers = 6;
    constexpr std::size_t kBytes = 140;
    static char buffers[kBuffers][kBytes];
    std::memset(buffers, 0, sizeof buffers);
    std::size_t sizes[kBuffers];
    for (std::size_t& s : sizes) s = 101;
    Table t;
    int group[settings::kCoefficientCount];   // -1: one of the others
    for (int i = 0; i < settings::kCoefficientCount; ++i) {
        group[i] = i < 8 ? static_cast<int>(pick(3)) : -1;
        t.c[i].name = group[i] < 0 ? others[pick(std::size(others))] : sameFirst[group[i]][0];
        t.c[i].value = i + 0.5;
    }
    std::vector<Evaluated> results;
    for (int round = 0; round < 20000; ++round) {
        const std::size_t b = pick(kBuffers);
        const std::size_t k = pick(settings::kCoefficientCount);
        switch (pick(8)) {
            case 0: {   // new contents, with or without a zero byte after them
                std::string code;
                for (std::size_t i = 0, n = 1 + pick(4); i < n; ++i)
                    code += (i ? "," : "") + std::string(items[pick(std::size(items))]);
                std::memset(buffers[b], pick(2) ? 0 : 'Q', kBytes);
                std::memcpy(buffers[b], code.data(), std::min(code.size(), kBytes));
                sizes[b] = pick(4) == 0 ? 1 + pick(kBytes - 1) : 101;
                break;
            }
            case 1: case 2: case 3:   // a name changes, its first byte stays
                if (group[k] >= 0) t.c[k].name = sameFirst[group[k]][pick(6)];
                break;
            case 4:   // a name changes, first byte and all
                group[k] = pick(4) == 0 ? -1 : static_cast<int>(pick(3));
                t.c[k].name = group[k] < 0 ? others[pick(std::size(others))] : sameFirst[group[k]][pick(6)];
                break;
            case 5: t.c[k].value = pick(100) / 4.0; break;
            case 6: sizes[b] = 1 + pick(kBytes - 1); break;
            default: break;
        }
        if (forgetEachTime) calc::InitExpressionEngine();
        results.push_back(EvalBuffer(buffers[b], sizes[b], t, 1.5));
    }
    return results;
}

TEST_F(ItemCacheTest, ItemsReadAheadNeverChangeAResult) {
    const std::vector<Evaluated> kept = ChangingRun(false);
    const std::vector<Evaluated> fresh = ChangingRun(true);
    ASSERT_EQ(kept.size(), fresh.size());
    int differences = 0;
    for (std::size_t i = 0; i < kept.size() && differences < 5; ++i) {
        const Evaluated& k = kept[i];
        const Evaluated& f = fresh[i];
        const bool same = k.ok == f.ok && k.bits == f.bits &&
                          (k.value == f.value || (std::isnan(k.value) && std::isnan(f.value)));
        if (!same) {
            ++differences;
            ADD_FAILURE() << "call " << i << ": " << k.value << " ok " << k.ok << " bits "
                          << int(k.bits) << ", afresh " << f.value << " ok " << f.ok << " bits "
                          << int(f.bits);
        }
    }
}

// Running a code again (its items are read ahead once) shows its notices and
// reports again.
TEST_F(ItemCacheTest, RepeatedRunsReportAgain) {
    host.SetKeys(" Y Y");
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Eval("X,0,/", {}, 1).bits, calc::kZeroDivide);
        Evaluated r = Eval("1E200,1E200,*");
        EXPECT_EQ(r.value, 1E200);
        EXPECT_EQ(r.bits, calc::kOverflow);
    }
    EXPECT_EQ(host.atIdle.size(), 4u);
}

}  // namespace
