// The compiler: ordinary notation to code, its failures and their messages.
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>

#include "calc/expression.h"
#include "expression_support.h"
#include "platform/text.h"
#include "support.h"

namespace {

using namespace expression_testing;

class CompilerTest : public ExpressionTest {};

// The text reaches Compile as written here; a formula outside ASCII needs the Sj conversion that
// the invalid-token test applies.
struct CompileCase {
    const char* text;
    bool ok;
    const char* codeOrMessage;   // the code when ok, else the message (UTF-8)
};

// Compile presets the message to "garbage", so even an expected empty message shows that the
// compiler wrote it. After a failure the code buffer is not compared.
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

// Operators of equal rank group from the left, powers included: 2^3^2 becomes 2,3,^,2,^, which is
// 64 and not 512. Function names come out in upper case after their argument.
TEST_F(CompilerTest, CompilesOrdinaryNotation) {
    // The three bracket kinds may close one another, and a surplus closing bracket is accepted: in
    // X+1)*2 it forces out the waiting plus, so the text reads as (X+1)*2. Unit letters and a
    // blank after a number stay in the item for the evaluator to read.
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

// A minus gets its zero only at the start of the text or directly after "(". The zero does not
// bind tighter than a power: -X^2 is 0-(X^2), while (-X)^2 squares the difference.
TEST_F(CompilerTest, UnaryMinusGetsItsZero) {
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
    // A and B must be known here, or A*-B would fail on the name A before reaching the minus.
    ExpectCompiles(cases, std::size(cases), Table{{"A", 1}, {"B", 2}});
}

// A function is emitted when its own bracket closes, not at an inner one: SIN((X)+1) must give
// X,1,+,SIN and not X,SIN,1,+. Plain brackets leave no item in the code.
TEST_F(CompilerTest, BracketsNeverPassForAFunction) {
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

// A function accepts only "(" after its name, although grouping allows all three kinds. A is in
// the table so that A(X) fails at the bracket, not at the name.
TEST_F(CompilerTest, CompileFailuresAndTheirMessages) {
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
TEST_F(CompilerTest, InvalidTokensAreWrittenAndMadeTheMessage) {
    // A blank belongs to the token before it, so "X " is not X, though "2 " passes as a number. An
    // exponent takes no sign: 2E-5 breaks off at the minus and leaves the invalid 2E.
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
        // Each case needs a fresh console, because the token is written at the cursor and row 0 is
        // compared whole.
        support::Boot();
        Compiled r = Compile(support::Sj(c.text));
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.message, support::Sj(c.codeOrMessage)) << c.text;
        // Row gives no trailing blanks, so "X " is expected on screen as "X" while the message
        // keeps its blank.
        std::string shown = c.codeOrMessage;
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        EXPECT_EQ(support::Row(0), shown) << c.text;
    }
}

// Names match without regard to case. Once SIN is a coefficient it is an operand and needs no "(",
// and FOO(X) fails at the bracket because FOO itself is known.
TEST_F(CompilerTest, CoefficientNamesComeBeforeEverythingElse) {
    const CompileCase cases[] = {
        {"SIN*2", true, "SIN,2,*"},
        {"sin*2", true, "SIN,2,*"},
        {"b*X", true, "B,X,*"},
        {"Ab1+1", true, "AB1,1,+"},
        {"FOO(X)", false, "("},
    };
    ExpectCompiles(cases, std::size(cases), Table{{"Sin", 1}, {"b", 2}, {"aB1", 3}, {"FOO", 4}});
}

TEST_F(CompilerTest, StackAndCodeCapacity) {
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
    // The five bytes of X,1,+ leave no room for a closing zero, so the length has to come from the
    // buffer size.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.code, "X,1,+");
    r = Compile("X+1", {}, 4);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, support::Sj("式が長すぎる"));
    // 45 ones and 44 pluses need 177 bytes of code.
    std::string sum = "1";
    // The 89 items need 88 commas between them, hence 89 + 88 = 177. The failure expected below
    // relies on kFormulaCodeSize being smaller than that.
    for (int i = 0; i < 44; ++i) sum += "+1";
    r = Compile(sum, {}, calc::kFormulaCodeSize);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, support::Sj("式が長すぎる"));
}

// A text that fills its 89 bytes has no zero byte: it is read to the end of
// the array and no further.
TEST_F(CompilerTest, FullTextIsReadToTheEndOfItsArray) {
    std::string sum = "1";
    for (int i = 0; i < 44; ++i) sum += "+1";
    ASSERT_EQ(sum.size(), 89u);
    // A size of 200 holds the 177 bytes of code, so only the length of the text is at stake.
    Compiled r = Compile(sum, {}, 200);
    EXPECT_TRUE(r.ok);
    std::string expected = "1";
    for (int i = 0; i < 44; ++i) expected += ",1,+";
    EXPECT_EQ(r.code, expected);

    // The zero put in front of a leading minus of a full text pushes its
    // last byte out: «-1+1...+12» is read as «0-1+1...+1».
    std::string minus = "-1";
    for (int i = 0; i < 43; ++i) minus += "+1";
    // 2 + 43 * 2 + 1 = 89 bytes. The inserted zero drops this final 2; if it survived, the code
    // would end in 12,+ instead of 1,+.
    minus += "2";
    ASSERT_EQ(minus.size(), 89u);
    r = Compile(minus, {}, 200);
    EXPECT_TRUE(r.ok);
    expected = "0,1,-";
    for (int i = 0; i < 43; ++i) expected += ",1,+";
    EXPECT_EQ(r.code, expected);
}

// The nine surplus digits are skipped and do not start a second token.
TEST_F(CompilerTest, LongTokensKeepTheirFirst41Bytes) {
    Compiled r = Compile(std::string(50, '7'));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.code, std::string(41, '7'));
}

// The zero for the minus must go into a copy. The call is made directly because the Compile helper
// keeps its source text to itself.
TEST_F(CompilerTest, CompileLeavesTheCallersTextAlone) {
    platform::Text<89> source("-X");
    platform::Text<89> message;
    char code[101];
    bool ok = false;
    Table t;
    calc::CompileExpression(source, t.c, message, ok, code, sizeof code);
    EXPECT_TRUE(ok);
    EXPECT_EQ(source.View(), "-X");
}

}  // namespace
