#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "calc/arith_trap.h"
#include "calc/erf.h"
#include "calc/expression.h"
#include "platform/console.h"
#include "platform/host_interface.h"
#include "platform/keyboard.h"
#include "platform/dos_process.h"
#include "support.h"

using calc::ErrorBits;

namespace {

// A coefficient table with names at given positions (the rest free).
struct Table {
    settings::Coefficient c[settings::kCoefficientCount];
    Table() = default;
    Table(std::initializer_list<std::pair<const char*, double>> entries) {
        int i = 0;
        for (const auto& e : entries) {
            c[i].name = e.first;
            c[i].value = e.second;
            ++i;
        }
    }
};

struct Compiled {
    bool ok;
    std::string code;
    std::string message;   // Shift-JIS
};

Compiled Compile(std::string_view text, const Table& t = {}, std::size_t codeSize = 101) {
    platform::Text<89> source(text);
    platform::Text<89> message("garbage");
    std::vector<char> code(codeSize + 1, 'Z');   // one guard byte
    bool ok = false;
    calc::CompileExpression(source, t.c, message, ok, code.data(), codeSize);
    EXPECT_EQ(code[codeSize], 'Z') << "wrote past the code buffer for " << text;
    return {ok, std::string(code.data(), platform::TextLength(code.data(), codeSize)),
            std::string(message.View())};
}

struct Evaluated {
    double value;
    bool ok;
    ErrorBits bits;
};

Evaluated Eval(std::string_view code, const Table& t = {}, double x = 0, ErrorBits bits = 0) {
    char buffer[101] = {};
    std::memcpy(buffer, code.data(), code.size() < 101 ? code.size() : 101);
    Evaluated r{-1, false, bits};
    calc::EvaluateCode(buffer, sizeof buffer, t.c, x, r.value, r.ok, r.bits);
    return r;
}

// A host that types a script and takes pictures of the console rows at every
// wait for a key and at every beep.
class WatchHost : public platform::Host {
public:
    std::string keys;
    std::size_t next = 0;
    std::vector<std::vector<std::string>> atIdle, atTone;

    void Idle() override {
        atIdle.push_back(Rows());
        if (next >= keys.size()) platform::process::EndRun(platform::process::EndKind::Keys);
        platform::keyboard::TypeByte(static_cast<std::uint8_t>(keys[next++]));
    }
    void ToneOn(int) override { atTone.push_back(Rows()); }
    static std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int r = 0; r < platform::console::kRows; ++r) rows.push_back(support::Row(r));
        return rows;
    }
};

class ExpressionTest : public ::testing::Test {
protected:
    void SetUp() override {
        support::Boot();
        platform::SetHost(&host);
    }
    void TearDown() override { platform::SetHost(nullptr); }
    WatchHost host;
};

// ------------------------------------------------------------- compiling ---

struct CompileCase {
    const char* text;
    bool ok;
    const char* codeOrMessage;   // the code when ok, else the message (UTF-8)
};

void ExpectCompiles(const CompileCase* cases, std::size_t n, const Table& t) {
    for (std::size_t i = 0; i < n; ++i) {
        const CompileCase& c = cases[i];
        Compiled r = Compile(c.text, t);
        EXPECT_EQ(r.ok, c.ok) << "«" << c.text << "»";
        if (c.ok) {
            EXPECT_EQ(r.code, c.codeOrMessage) << "«" << c.text << "»";
            EXPECT_EQ(r.message, "") << "«" << c.text << "»";
        } else {
            EXPECT_EQ(r.message, support::Sj(c.codeOrMessage)) << "«" << c.text << "»";
        }
    }
}

TEST_F(ExpressionTest, CompilesOrdinaryNotation) {
    const CompileCase cases[] = {
        {"X+1", true, "X,1,+"},
        {"a*x+b", true, "A,X,*,B,+"},
        {"sin(x)", true, "X,SIN"},
        {"2*Sin(x)*Cos(x)^2", true, "2,X,SIN,*,X,COS,2,^,*"},
        {"2^3^2", true, "2,3,^,2,^"},
        {"X-1-2", true, "X,1,-,2,-"},
        {"X+2*3", true, "X,2,3,*,+"},
        {"X*2+3", true, "X,2,*,3,+"},
        {"PAI*2", true, "PAI,2,*"},
        {"[X+1]*{2}", true, "X,1,+,2,*"},
        {"(X+1]", true, "X,1,+"},
        {"1E5", true, "1E5"},
        {"1.", true, "1."},
        {"1.E5", true, "1.E5"},
        {"5m*X", true, "5m,X,*"},
        {"3M+2k+1u", true, "3M,2k,+,1u,+"},
        {"2 *X", true, "2 ,X,*"},
        {"2 3", true, "2 3"},
        {"X)", true, "X"},
        {"X+1)*2", true, "X,1,+,2,*"},
        {"Sqrt(Ln(X))", true, "X,LN,SQRT"},
        {"asin(x)+acos(x)+atan(x)+log(x)+exp(x)+erf(x)", true,
         "X,ASIN,X,ACOS,+,X,ATAN,+,X,LOG,+,X,EXP,+,X,ERF,+"},
        {"sinh(x)*cosh(x)/tanh(x)", true, "X,SINH,X,COSH,*,X,TANH,/"},
    };
    ExpectCompiles(cases, std::size(cases), Table{{"A", 1}, {"B", 2}});
}

TEST_F(ExpressionTest, UnaryMinusGetsItsZero) {
    const CompileCase cases[] = {
        {"-X^2", true, "0,X,2,^,-"},
        {"(-X)^2", true, "0,X,-,2,^"},
        {"2*(-X)", true, "2,0,X,-,*"},
        {"X^(-2)", true, "X,0,2,-,^"},
        {"A*-B", false, "-"},
        {"X^-2", false, "-"},
        {"[-X]", false, "-"},   // only "(" counts
        {"( -X)", false, " "},
        // Every minus of a long text gets its zero, however far the
        // insertions have pushed it.
        {"(-1)+(-1)+(-1)+(-1)+(-1)", true, "0,1,-,0,1,-,+,0,1,-,+,0,1,-,+,0,1,-,+"},
        {"-(-(-(-(-(-(-X))))))", true, "0,0,0,0,0,0,0,X,-,-,-,-,-,-,-"},
    };
    ExpectCompiles(cases, std::size(cases), Table{{"A", 1}, {"B", 2}});
}

TEST_F(ExpressionTest, BracketsNeverPassForAFunction) {
    const CompileCase cases[] = {
        {"SIN((X))", true, "X,SIN"},
        {"((X))", true, "X"},
        {"SIN((X)+1)", true, "X,1,+,SIN"},
        {"EXP((X)*2)", true, "X,2,*,EXP"},
        {"SIN(0+(X))", true, "0,X,+,SIN"},
        {"EXP(2*(X))", true, "2,X,*,EXP"},
        {"SIN(COS(X))", true, "X,COS,SIN"},
        {"SIN([X])*2", true, "X,SIN,2,*"},
    };
    ExpectCompiles(cases, std::size(cases), Table{});
}

TEST_F(ExpressionTest, CompileFailuresAndTheirMessages) {
    const CompileCase cases[] = {
        {"", false, ""},
        {"X+", false, ""},
        {"+X", false, ""},
        {"*X", false, ""},
        {"^2", false, ""},
        {"/X", false, ""},
        {"(X", false, "X Internal Stack Error"},
        {"((X)", false, " Internal Stack Error"},
        {"(X+1", false, "1 Internal Stack Error"},
        {"SIN", false, "式が途中で切れている"},
        {"SIN+X", false, "\"(\" が無い"},
        {"SIN[X]", false, "\"(\" が無い"},
        {"SIN{X}", false, "\"(\" が無い"},
        {"A(X)", false, "("},
        {"X X", false, "X X"},
        {"2X", false, "2X"},
        {"(X)(X)", false, "("},
        {"X()", false, "("},
        {"()", false, ")"},
        {"X*/2", false, "/"},
    };
    ExpectCompiles(cases, std::size(cases), Table{{"A", 1}});
}

// Invalid tokens are written to the console where the cursor stands.
TEST_F(ExpressionTest, InvalidTokensAreWrittenAndMadeTheMessage) {
    const CompileCase cases[] = {
        {"SIN X", false, "SIN X"},
        {"X *2", false, "X "},
        {"2E-5", false, "2E"},
        {"1E", false, "1E"},
        {"5mm", false, "5mm"},
        {"FOO", false, "FOO"},
        {"$a", false, "$A"},
        {"X,1", false, ","},
        {"2+X+Y", false, "Y"},
        {"X+テスト", false, "テスト"},
    };
    for (const CompileCase& c : cases) {
        support::Boot();
        Compiled r = Compile(support::Sj(c.text));
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.message, support::Sj(c.codeOrMessage)) << c.text;
        std::string shown = c.codeOrMessage;
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        EXPECT_EQ(support::Row(0), shown) << c.text;
    }
}

TEST_F(ExpressionTest, CoefficientNamesComeBeforeEverythingElse) {
    const CompileCase cases[] = {
        {"SIN*2", true, "SIN,2,*"},
        {"sin*2", true, "SIN,2,*"},
        {"b*X", true, "B,X,*"},
        {"Ab1+1", true, "AB1,1,+"},
        {"FOO(X)", false, "("},
    };
    ExpectCompiles(cases, std::size(cases), Table{{"Sin", 1}, {"b", 2}, {"aB1", 3}, {"FOO", 4}});
}

TEST_F(ExpressionTest, StackAndCodeCapacity) {
    // 31 operator-stack entries are there; a 32nd is a compile failure.
    std::string fits = std::string(31, '(') + "X" + std::string(31, ')');
    std::string deep = std::string(32, '(') + "X" + std::string(32, ')');
    Compiled r = Compile(fits);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.code, "X");
    r = Compile(deep);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, " Internal Stack Error");

    // Code that fills its buffer exactly is complete; one byte more is not.
    r = Compile("X+1", {}, 5);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.code, "X,1,+");
    r = Compile("X+1", {}, 4);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, support::Sj("式が長すぎる"));
    // 45 ones and 44 pluses need 177 bytes of code.
    std::string sum = "1";
    for (int i = 0; i < 44; ++i) sum += "+1";
    r = Compile(sum, {}, calc::kFormulaCodeSize);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, support::Sj("式が長すぎる"));
}

// A text that fills its 89 bytes has no zero byte: it is read to the end of
// the array and no further.
TEST_F(ExpressionTest, FullTextIsReadToTheEndOfItsArray) {
    std::string sum = "1";
    for (int i = 0; i < 44; ++i) sum += "+1";
    ASSERT_EQ(sum.size(), 89u);
    Compiled r = Compile(sum, {}, 200);
    EXPECT_TRUE(r.ok);
    std::string expected = "1";
    for (int i = 0; i < 44; ++i) expected += ",1,+";
    EXPECT_EQ(r.code, expected);

    // The zero put in front of a leading minus of a full text pushes its
    // last byte out: «-1+1...+12» is read as «0-1+1...+1».
    std::string minus = "-1";
    for (int i = 0; i < 43; ++i) minus += "+1";
    minus += "2";
    ASSERT_EQ(minus.size(), 89u);
    r = Compile(minus, {}, 200);
    EXPECT_TRUE(r.ok);
    expected = "0,1,-";
    for (int i = 0; i < 43; ++i) expected += ",1,+";
    EXPECT_EQ(r.code, expected);
}

TEST_F(ExpressionTest, LongTokensKeepTheirFirst41Bytes) {
    Compiled r = Compile(std::string(50, '7'));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.code, std::string(41, '7'));
}

TEST_F(ExpressionTest, CompileLeavesTheCallersTextAlone) {
    platform::Text<89> source("-X");
    platform::Text<89> message;
    char code[101];
    bool ok = false;
    Table t;
    calc::CompileExpression(source, t.c, message, ok, code, sizeof code);
    EXPECT_TRUE(ok);
    EXPECT_EQ(source.View(), "-X");
}

// ------------------------------------------------------------ evaluating ---

struct EvalCase {
    const char* code;
    double x;
    double value;
    bool ok;
    ErrorBits bits;
};

void ExpectEvaluates(const EvalCase* cases, std::size_t n, const Table& t) {
    for (std::size_t i = 0; i < n; ++i) {
        const EvalCase& c = cases[i];
        Evaluated r = Eval(c.code, t, c.x);
        EXPECT_EQ(r.ok, c.ok) << "«" << c.code << "» at " << c.x;
        EXPECT_EQ(r.bits, c.bits) << "«" << c.code << "» at " << c.x;
        if (c.value == 0 || std::fabs(c.value) > 1e300)
            EXPECT_EQ(r.value, c.value) << "«" << c.code << "» at " << c.x;
        else
            EXPECT_NEAR(r.value / c.value, 1.0, 1e-12) << "«" << c.code << "» at " << c.x;
    }
}

TEST_F(ExpressionTest, EvaluatesArithmeticAndUnits) {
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
    EXPECT_EQ(Eval("PAI").value, 3.1415926536);
}

TEST_F(ExpressionTest, PowerRules) {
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

TEST_F(ExpressionTest, FunctionsAndTheirDomains) {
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

TEST_F(ExpressionTest, ValueStackLimitsFailTheEvaluation) {
    std::string full = "1";
    for (int i = 0; i < 30; ++i) full += ",1";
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

TEST_F(ExpressionTest, CoefficientsAndEmptyItems) {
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
    EXPECT_EQ(Eval("X,", t, 2).value, 7);

    // No free entry: the empty item takes one operand and fails.
    Table full;
    for (int i = 0; i < settings::kCoefficientCount; ++i) full.c[i].name = std::string(1, 'C' + i);
    EXPECT_FALSE(Eval("X,,+", full, 2).ok);
    EXPECT_FALSE(Eval("X,", full, 2).ok);
    EXPECT_EQ(Eval("X,,+", full, 2).value, 0);
}

// The evaluation reads the names as they stand at each call, even for a code
// it has run before; a changed code text in the same buffer is read again.
TEST_F(ExpressionTest, RepeatedEvaluationsFollowTheCallersData) {
    Table t{{"B", 2.5}};
    char code[101] = "B,X,*";
    for (int round = 0; round < 2; ++round) {
        double v = 0;
        bool ok = false;
        ErrorBits bits = 0;
        calc::EvaluateCode(code, sizeof code, t.c, 2, v, ok, bits);
        EXPECT_TRUE(ok);
        EXPECT_EQ(v, 5);
    }
    t.c[0].name = "C";
    EXPECT_FALSE(Eval("B,X,*", t, 2).ok);
    t.c[0].name = "B";
    t.c[0].value = 4;
    EXPECT_EQ(Eval("B,X,*", t, 2).value, 8);
    std::strcpy(code, "B,X,+");
    double v = 0;
    bool ok = false;
    ErrorBits bits = 0;
    calc::EvaluateCode(code, sizeof code, t.c, 2, v, ok, bits);
    EXPECT_EQ(v, 6);
}

TEST_F(ExpressionTest, BitsAreOnlyAddedTo) {
    Evaluated r = Eval("X,SQRT", {}, -1, calc::kInexact);
    EXPECT_EQ(r.bits, calc::kInexact | calc::kSqrtNegative);
    r = Eval("", {}, 0, calc::kOverflow);
    EXPECT_EQ(r.bits, calc::kOverflow);
    r = Eval("X,LN", {}, 0, calc::kOverflow);
    EXPECT_EQ(r.bits, calc::kOverflow);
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
        Evaluated r{-1, false, 0};
        calc::EvaluateCode(buffers[b], sizes[b], t.c, 1.5, r.value, r.ok, r.bits);
        results.push_back(r);
    }
    return results;
}

TEST_F(ExpressionTest, ItemsReadAheadNeverChangeAResult) {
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

// A code that fills its buffer has no zero byte and is read to its end.
TEST_F(ExpressionTest, CodeWithoutZeroByteIsReadToItsEnd) {
    char code[5] = {'X', ',', '1', ',', '+'};
    Table t;
    double v = 0;
    bool ok = false;
    ErrorBits bits = 0;
    calc::EvaluateCode(code, sizeof code, t.c, 4, v, ok, bits);
    EXPECT_TRUE(ok);
    EXPECT_EQ(v, 5);
}

// Compiled code runs to the value of the formula.
TEST_F(ExpressionTest, CompiledFormulasEvaluate) {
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
    Table t{{"A", 3}, {"B", 1}};
    for (const Case& c : cases) {
        Compiled r = Compile(c.text, t);
        ASSERT_TRUE(r.ok) << c.text;
        Evaluated e = Eval(r.code, t, c.x);
        EXPECT_TRUE(e.ok) << c.text;
        EXPECT_NEAR(e.value, c.value, 1e-12) << c.text;
    }
}

// ------------------------------------------------- notices and the trap ---

TEST_F(ExpressionTest, DivisionByZeroShowsItsNoticeAndGoesOn) {
    host.keys = " ";
    Evaluated r = Eval("X,0,/,1,+", {}, 3);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value, 1.234E100 + 1);
    EXPECT_EQ(r.bits, calc::kZeroDivide);
    ASSERT_EQ(host.atIdle.size(), 1u);
    EXPECT_EQ(host.atIdle[0][0], "0 で割ろうとした");
    EXPECT_EQ(support::Row(0), "");
    EXPECT_EQ(support::Beeps(), 2);   // its own beep and the notice's
}

struct TrapCase {
    const char* code;
    const char* keys;
    const char* name;     // the name in the first report
    int reports;
    double value;
    bool ok;
    ErrorBits bits;
};

TEST_F(ExpressionTest, ArithmeticTrapsAreReportedAndRecorded) {
    const TrapCase cases[] = {
        {"1E200,1E200,*", "Y", " Overflow", 1, 1E200, true, calc::kOverflow},
        {"1E200,1E200,*", "y", " Overflow", 1, 1E200, true, calc::kOverflow},
        {"1E200,1E200,*", "N", " Overflow", 1, 0, false, calc::kOverflow},
        {"1E200,1E200,*,1,+", " ", " Overflow", 1, 0, false, calc::kOverflow},
        {"0.0000000001,1E-199,1E-200,*,*", "Y", " Underflow", 1, 1E-200 * 1E-10, true,
         calc::kUnderflow},
        {"1E-200,1E-200,*", "Y", " Underflow", 1, 1E-200, true, calc::kUnderflow},
        // An overflowing addition keeps its sum; the next multiplication of
        // the same evaluation gets 1E200.
        {"9E307,9E307,+", "Y", " Overflow", 1, HUGE_VAL, true, calc::kOverflow},
        {"9E307,9E307,+,2,*", "Y", " Overflow", 1, 1E200, true, calc::kOverflow},
        // A "no" fails the evaluation at its end whichever operation trapped.
        {"9E307,9E307,+", "N", " Overflow", 1, 0, false, calc::kOverflow},
        {"9E307,9E307,+,1,2,+", "n", " Overflow", 1, 0, false, calc::kOverflow},
        // The handler stays installed: two traps in one evaluation.
        {"9E307,9E307,+,9E307,9E307,+", "YY", " Overflow", 2, HUGE_VAL, true,
         calc::kOverflow},
        {"9E307,9E307,+,9E307,9E307,+,-,2,*", "YYY", " Overflow", 3, 0, true,
         calc::kOverflow | calc::kInvalid},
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
        h.keys = c.keys;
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

// pending and abandon belong to the evaluation in which the trap happened.
TEST_F(ExpressionTest, TrapRecordDoesNotOutliveItsEvaluation) {
    host.keys = "Y";
    Evaluated r = Eval("9E307,9E307,+");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.bits, calc::kOverflow);
    EXPECT_TRUE(calc::ArithError().pending);
    EXPECT_EQ(calc::ArithError().code, 0x84);
    r = Eval("2,3,*");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value, 6);
    EXPECT_EQ(r.bits, 0);

    host.keys = "N";
    host.next = 0;
    r = Eval("9E307,9E307,+");
    EXPECT_FALSE(r.ok);
    r = Eval("2,3,*");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value, 6);
    EXPECT_FALSE(calc::ArithError().abandon);
}

TEST_F(ExpressionTest, HandlerReportsEachCode) {
    struct Case { int code; const char* name; ErrorBits bit; };
    const Case cases[] = {
        {0x81, " Invalid80x87", calc::kInvalid}, {0x82, " Denormal", calc::kDenormal},
        {0x83, " ZeroDiv", calc::kZeroDivide},   {0x84, " Overflow", calc::kOverflow},
        {0x85, " Underflow", calc::kUnderflow},  {0x86, " Inexact", calc::kInexact},
        {0x99, "", 0},
    };
    for (const Case& c : cases) {
        support::Boot();
        WatchHost h;
        h.keys = "y";
        platform::SetHost(&h);
        platform::console::WriteString("\x1b[23;1fRow 22 stays");
        calc::ArithErrorHandler(8, c.code);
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

// Running a code again (its items are read ahead once) shows its notices and
// reports again.
TEST_F(ExpressionTest, RepeatedRunsReportAgain) {
    host.keys = " Y Y";
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Eval("X,0,/", {}, 1).bits, calc::kZeroDivide);
        Evaluated r = Eval("1E200,1E200,*");
        EXPECT_EQ(r.value, 1E200);
        EXPECT_EQ(r.bits, calc::kOverflow);
    }
    EXPECT_EQ(host.atIdle.size(), 4u);
}

// Flags that other code left set are not reported as the evaluation's own.
TEST_F(ExpressionTest, FlagsLeftByOtherCodeAreNotTraps) {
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
TEST_F(ExpressionTest, DenormalOperandNamesTheNextTrap) {
    host.keys = "Y";
    Table t{{"A", 4.9E-324}};
    Evaluated r = Eval("A,2,*,1E200,1E200,*,+", t);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.bits, calc::kDenormal);
    EXPECT_EQ(r.value, 2 * 4.9E-324);   // the product replaced by 0
    ASSERT_EQ(host.atIdle.size(), 1u);
    EXPECT_EQ(host.atIdle[0][25], "   計算エラーが発生した！  Denormal   続けますか Y/N:");
}

// Only the first code of an extended key is read as the answer.
TEST_F(ExpressionTest, ExtendedKeyAnswersNoAndLeavesItsScanCode) {
    platform::keyboard::TypeExtended(0x48);
    calc::ArithErrorHandler(8, 0x84);
    EXPECT_TRUE(calc::ArithError().abandon);
    EXPECT_EQ(platform::keyboard::BufferedCount(), 1u);
}

// --------------------------------------------------------- error function ---

TEST_F(ExpressionTest, ErrorFunctionAnnouncesItsTableOnce) {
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

TEST_F(ExpressionTest, ErrorFunctionValues) {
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

TEST_F(ExpressionTest, ErrorFunctionOfANegativeArgument) {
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

TEST_F(ExpressionTest, NegativeArgumentStillBuildsTheTable) {
    EXPECT_EQ(calc::ErrorFunction(-1), 0);
    EXPECT_TRUE(calc::ErfTableBuilt());
    EXPECT_EQ(support::Beeps(), 3);
}

}  // namespace
