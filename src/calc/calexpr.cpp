/*
 * Compiles a formula into a comma-separated postfix code and evaluates such a code for one X and a
 * set of named coefficients. CompileExpression copies the text into the shared engine, puts a 0
 * before leading minus signs and lets Parse turn tokens into items, with operators waiting on a
 * stack. EvaluateCode takes the items from a small cache, or reads them as it goes, and runs them
 * on a value stack. Arithmetic traps pass through ArithErrorHandler into arithErrorRecord, which
 * the evaluator tests between steps. InitExpressionEngine must run first, because both halves look
 * names up in the operator table it fills.
 */
#include "calc/calexpr.h"

#include <cmath>
#include <cstring>

#include "platform/console.h"
#include "platform/fpu.h"
#include "platform/keyboard.h"
#include "platform/numbers.h"
#include "win/ibmscree.h"
#include "win/winatf.h"

namespace calexpr {

// Written by ArithErrorHandler and tested by the evaluator after its operations. EvaluateCode
// resets bits, pending and abandon but not code, so code is to be read only while pending is set.
ArithErrorRecord arithErrorRecord;

namespace {

using platform::Sj;
using platform::Text;
using kurvwi::Coefficient;
using kurvwi::kCoefficientCount;

// Must stay equal to the 89 in CompileExpression's parameters: the text is copied with this
// length, and message goes to Parse as a Text of this size.
constexpr std::size_t kTextSize = 89;      // expression texts, messages, items
constexpr std::size_t kTokenSize = 41;
constexpr int kOperatorRows = 21;
// A 32nd entry is refused rather than written: Push answers StackFull and PushValue answers false,
// which ends the compilation or the evaluation.
constexpr int kStackSize = 31;             // operator stack and value stack
// Entries stand 1/400 apart, so 2001 of them cover 0 to 5 with both ends included.
constexpr int kErfEntries = 2001;

// ---------------------------------------------------------------- tables ---

enum class TokenKind : std::uint8_t {
    Number, Operand, Function, Operator, OpenBracket, CloseBracket, End, Invalid,
};

// What an operator-table row does when the evaluator applies it.
enum class Op : std::uint8_t {
    Plus, Minus, Times, Divide, Power,
    Sin, Cos, Tan, Acos, Asin, Atan, Log, Ln, Exp, Sqrt, Sinh, Cosh, Tanh, Erf,
    None,
};

struct OperatorRow {
    Text<kTokenSize> text;
    // A higher number binds tighter. With 1 for + and 2 for *, the text 2+3*X becomes the code
    // 2,3,X,*,+.
    std::uint16_t priority = 0;
    std::uint8_t twoOperands = 0;
    Op op = Op::None;
};

struct Token {
    Text<kTokenSize> text;
    TokenKind kind = TokenKind::End;
    // 0 for a function name, 1 for a bracket or an operator. CloseStep tests it on the stack to
    // find a function whose argument has just ended.
    std::uint8_t mark = 1;
    std::uint16_t priority = 0;
};

// A code item read ahead of its evaluation: everything about it that depends
// on the code text alone.  Numbers are converted, the unit letter kept as the
// scaling still to do; any other item keeps its place in the code text (for
// the coefficient names, which belong to the call) and its operator row.
enum class ItemKind : std::uint8_t { Number, BadNumber, X, Pai, Named };
enum class Scale : std::uint8_t { None, Micro, Milli, Kilo, Mega };

struct Item {
    ItemKind kind = ItemKind::BadNumber;
    Scale scale = Scale::None;
    // Index into the operator table, or -1 for a name that is not in it. A -1 is not yet an error
    // when the item is read, because the coefficient names of the call are tried first.
    std::int8_t row = -1;
    std::uint8_t length = 0;
    std::uint32_t offset = 0;
    double value = 0;
};

// Codes read ahead, one slot per code text.  Only texts up to kCachedText
// bytes are kept; longer ones are read item by item as they run.
constexpr std::size_t kCachedText = 128;
// One-byte items with commas between them put at most 64 items into 128 bytes (64 + 63 = 127).
// Only a text with empty items can run past this limit, and CachedItems then declines it.
constexpr int kCachedItems = kCachedText / 2 + 1;
constexpr int kCacheSlots = 64;

struct CachedCode {
    std::size_t length = 0;     // 0: slot free
    char text[kCachedText] = {};
    int count = 0;
    Item items[kCachedItems];
};

struct Engine {
    OperatorRow operatorTable[kOperatorRows];
    // The compiler's working state.
    char text[kTextSize] = {};
    std::size_t position = 0;
    // The end is noticed in two stages: endOfText is set when the last token runs into the end of
    // the text, finished by the read after that. The last token is therefore still handled
    // normally before Parse flushes the stack.
    bool endOfText = false;
    bool finished = false;
    Token token;
    Token operatorStack[kStackSize];
    int stackCount = 0;
    // The error function.
    double erfTable[kErfEntries] = {};
    bool erfBuilt = false;
    CachedCode cache[kCacheSlots];
};

// The single instance is shared by all calls. A compilation owns the text, position, token and
// operator stack until it returns, so a second one must not start in between.
Engine engine;

void FillOperatorTable() {
    struct RowInit { const char* text; std::uint16_t priority; std::uint8_t two; Op op; };
    static constexpr RowInit rows[kOperatorRows] = {
        {"+", 1, 1, Op::Plus},     {"-", 1, 1, Op::Minus},    {"*", 2, 1, Op::Times},
        {"/", 2, 1, Op::Divide},   {"^", 3, 1, Op::Power},    {"SIN", 4, 0, Op::Sin},
        {"COS", 4, 0, Op::Cos},    {"TAN", 4, 0, Op::Tan},    {"ACOS", 4, 0, Op::Acos},
        {"ASIN", 4, 0, Op::Asin},  {"ATAN", 4, 0, Op::Atan},  {"LOG", 4, 0, Op::Log},
        {"LN", 4, 0, Op::Ln},      {"EXP", 4, 0, Op::Exp},    {"LOG", 4, 0, Op::Log},
        {"SQRT", 4, 0, Op::Sqrt},  {"", 1, 0, Op::None},      {"SINH", 4, 0, Op::Sinh},
        {"COSH", 4, 0, Op::Cosh},  {"TANH", 4, 0, Op::Tanh},  {"ERF", 4, 0, Op::Erf},
    };
    // Cached items hold row indexes into this table, so the cache must be emptied when rows change
    // place. InitExpressionEngine does both.
    for (int i = 0; i < kOperatorRows; ++i) {
        engine.operatorTable[i].text = rows[i].text;
        engine.operatorTable[i].priority = rows[i].priority;
        engine.operatorTable[i].twoOperands = rows[i].two;
        engine.operatorTable[i].op = rows[i].op;
    }
}

// First row whose text equals s, or -1.
int FindOperatorRow(std::string_view s) {
    for (int i = 0; i < kOperatorRows; ++i)
        if (engine.operatorTable[i].text.View() == s) return i;
    return -1;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Equal length and equal bytes, a-z compared as A-Z.
bool SameName(const Text<kTextSize>& name, const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (Upper(name.bytes[i]) != Upper(s[i])) return false;
    // The name has to end where the item ends, so the item K1 does not match a name K12. A name
    // that fills all its bytes has no terminator to test.
    return n >= kTextSize || name.bytes[n] == 0;
}

bool ToReal(std::string_view s, double& v) {
    return platform::fpu::Quiet([&] { return platform::numbers::TextToReal(s, v); });
}

bool IsUnitLetter(char c) { return c == 'u' || c == 'm' || c == 'k' || c == 'M'; }

// -------------------------------------------------------------- compiler ---

bool IsDelimiter(char c) {
    switch (c) {
        case ',': case '^': case '*': case '/': case '-': case '+':
        case '}': case '{': case ']': case '[': case ')': case '(':
            return true;
        default:
            return false;
    }
}

// A "0" in front of every "-" at the start or right after "(", the text
// scanned as it grows.  An insertion into a full text drops its last byte.
void RewriteUnaryMinus() {
    char* t = engine.text;
    for (std::size_t i = 0; i < platform::TextLength(t, kTextSize); ++i) {
        if (t[i] != '-' || (i > 0 && t[i - 1] != '(')) continue;
        std::size_t len = platform::TextLength(t, kTextSize);
        // When the text is already full, its last byte is left out of the move so that the shifted
        // part still ends inside the array. For -X, with len 2 and i 0, two bytes move and the
        // result is 0-X.
        std::size_t moved = (len < kTextSize ? len : kTextSize - 1) - i;
        std::memmove(t + i + 1, t + i, moved);
        if (len + 1 < kTextSize) t[len + 1] = 0;
        t[i] = '0';
        ++i;   // past the "-"
    }
}

TokenKind Classify(const kurvwi::Coefficient (&coefficients)[kCoefficientCount]) {
    Token& tk = engine.token;
    std::string_view s = tk.text.View();
    if (s.empty()) return TokenKind::End;
    // The order of the tests decides what a name means. X and PAI come before the coefficients, so
    // a coefficient cannot replace them; the coefficients come before the functions, so one named
    // SIN hides the function. RunItem resolves names in the same order.
    if (s == "X" || s == "PAI") return TokenKind::Operand;
    for (const Coefficient& c : coefficients)
        if (SameName(c.name, s.data(), s.size())) return TokenKind::Operand;
    char first = s[0];
    if (first == ')' || first == ']' || first == '}') return TokenKind::CloseBracket;
    if (first == '(' || first == '[' || first == '{') {
        tk.mark = 1;   // a bracket never passes for a function
        return TokenKind::OpenBracket;
    }
    // The comma separates items in the finished code, so it cannot be part of a formula.
    if (first == ',') return TokenKind::Invalid;
    if (first == '^' || first == '/' || first == '*' || first == '-' || first == '+') {
        int row = FindOperatorRow(s);
        if (row >= 0) tk.priority = engine.operatorTable[row].priority;
        tk.mark = 1;
        return TokenKind::Operator;
    }
    if (first >= 'A' && first <= 'Z') {
        static constexpr std::string_view functions[] = {
            "COSH", "SINH", "TANH", "SIN", "COS", "TAN", "ASIN",
            "ACOS", "ATAN", "SQRT", "EXP", "LOG", "LN", "ERF",
        };
        for (std::string_view f : functions) {
            if (s == f) {
                // The priority is not set here and keeps the value of an earlier token. That does
                // no harm: Parse puts an opening bracket on top of the function at once, and
                // CloseStep removes the function together with that bracket, so OperatorStep never
                // compares it.
                tk.mark = 0;
                return TokenKind::Function;
            }
        }
        return TokenKind::Invalid;
    }
    if (IsDigit(first)) {
        double v;
        if (ToReal(s, v)) return TokenKind::Number;
        // A number may end in one unit letter: when 10k does not convert as a whole, 10 is tried
        // alone. The token keeps its letter, since the scaling is done when the code runs.
        if (IsUnitLetter(s.back()) && ToReal(s.substr(0, s.size() - 1), v)) return TokenKind::Number;
        return TokenKind::Invalid;
    }
    return TokenKind::Invalid;
}

// Reads and classifies the next token.
void ReadToken(const kurvwi::Coefficient (&coefficients)[kCoefficientCount]) {
    Token& tk = engine.token;
    if (engine.endOfText) {
        engine.finished = true;
        tk.kind = TokenKind::End;   // the previous text stays
        return;
    }
    char buffer[kTokenSize];
    std::size_t n = 0;
    const char* t = engine.text;
    std::size_t& p = engine.position;
    if (p >= kTextSize || t[p] == 0) {
        engine.endOfText = true;
    } else {
        char c = t[p++];
        buffer[n++] = c;
        if (!IsDelimiter(c)) {
            for (;;) {
                if (p >= kTextSize || t[p] == 0) {
                    engine.endOfText = true;
                    break;
                }
                if (IsDelimiter(t[p])) break;
                // Bytes past the 41st are skipped but not kept, while the position still moves on
                // to the next delimiter.
                if (n < kTokenSize) buffer[n++] = t[p];
                ++p;
            }
        }
        // Names are raised to upper case, so sin and x are found as SIN and X. A token that starts
        // with a digit keeps its case, because 5m and 5M are scaled differently.
        if ((buffer[0] >= 'A' && buffer[0] <= 'Z') || (buffer[0] >= 'a' && buffer[0] <= 'z') ||
            buffer[0] == '$') {
            for (std::size_t i = 0; i < n; ++i) buffer[i] = Upper(buffer[i]);
        }
    }
    tk.text.Assign(std::string_view(buffer, n));
    tk.kind = Classify(coefficients);
}

enum class Step { Ok, Fail, TooLong, StackFull };

struct CodeOut {
    char* code;
    std::size_t size;
    std::size_t length;
};

Step AppendItem(CodeOut& out, std::string_view item) {
    // The separating comma counts too. Adding X to a code that holds 2 needs 1 + 1 + 1 = 3 bytes.
    // Nothing is written when the item does not fit.
    std::size_t need = out.length + (out.length > 0 ? 1 : 0) + item.size();
    if (need > out.size) return Step::TooLong;
    if (out.length > 0) out.code[out.length++] = ',';
    std::memcpy(out.code + out.length, item.data(), item.size());
    out.length += item.size();
    // A code that fills the buffer exactly gets no terminator, so its reader has to know the
    // buffer size, as EvaluateCode does.
    if (out.length < out.size) out.code[out.length] = 0;
    return Step::Ok;
}

Step Push(const Token& t) {
    if (engine.stackCount >= kStackSize) return Step::StackFull;
    engine.operatorStack[engine.stackCount++] = t;
    return Step::Ok;
}

// The stack must not be empty; callers test stackCount first.
const Token& Top() { return engine.operatorStack[engine.stackCount - 1]; }

Step PopAppend(CodeOut& out) {
    --engine.stackCount;
    return AppendItem(out, engine.operatorStack[engine.stackCount].text.View());
}

Step OperatorStep(CodeOut& out) {
    const Token& t = engine.token;
    // Equal priority also pops, which makes operators group from the left: 8-3-2 becomes 8,3,-,2,-
    // and 2^3^2 becomes 2,3,^,2,^, which is 64. An opening bracket stops the loop, so operators
    // outside it wait until it is closed.
    while (engine.stackCount > 0 && Top().kind != TokenKind::OpenBracket &&
           Top().priority >= t.priority) {
        if (Step s = PopAppend(out); s != Step::Ok) return s;
    }
    return Push(t);
}

Step CloseStep(CodeOut& out) {
    if (engine.stackCount == 0) return Step::Ok;
    // Empties the stack down to the latest opening bracket, so the operators inside the brackets
    // are applied first. The shapes are not compared: any closing kind ends any opening kind.
    // PopAppend shortens the stack, so its count is tested again before the next Top.
    while (Top().kind != TokenKind::OpenBracket) {
        if (Step s = PopAppend(out); s != Step::Ok) return s;
        if (engine.stackCount == 0) return Step::Ok;
    }
    --engine.stackCount;   // the opening bracket
    // For SIN(X) the stack holds SIN and the bracket. With the bracket gone, SIN is on top and is
    // appended after its argument, giving X,SIN.
    if (engine.stackCount > 0 && Top().mark == 0) {
        if (Top().kind == TokenKind::OpenBracket) return Step::Fail;
        return PopAppend(out);   // the function whose argument just closed
    }
    return Step::Ok;
}

// Flush at the end: Fail when an opening bracket is still open.
Step FlushStep(CodeOut& out) {
    while (engine.stackCount > 0) {
        if (Top().kind == TokenKind::OpenBracket) return Step::Fail;
        if (Step s = PopAppend(out); s != Step::Ok) return s;
    }
    return Step::Ok;
}

bool Allowed(int state, TokenKind k) {
    switch (state) {
        case 0:   // expecting an operand
            return k == TokenKind::Number || k == TokenKind::Operand ||
                   k == TokenKind::Function || k == TokenKind::OpenBracket;
        case 1:   // after an operand
            // End is missing here because an operand at the end of the text has already set
            // endOfText. The next read sets finished, and Parse handles that before it asks
            // Allowed.
            return k == TokenKind::Operator || k == TokenKind::CloseBracket;
        default:  // after a closing bracket
            return k == TokenKind::Operator || k == TokenKind::CloseBracket ||
                   k == TokenKind::End;
    }
}

// The parse loop.  Returns true when the code is complete; otherwise message
// holds the diagnostic.
bool Parse(const kurvwi::Coefficient (&coefficients)[kCoefficientCount],
           Text<kTextSize>& message, CodeOut& out) {
    constexpr int kExpectOperand = 0, kAfterOperand = 1, kExpectOperator = 2;
    const Token& tk = engine.token;
    auto failWith = [&](Step s, std::string_view text) {
        if (s == Step::TooLong) message = Sj("式が長すぎる");
        else if (s == Step::StackFull) message = " Internal Stack Error";
        else message = text;
        return false;
    };
    int state = kExpectOperand;
    bool first = true;
    for (;;) {
        ReadToken(coefficients);
        if (first) {
            first = false;
            char c = tk.text.bytes[0];
            // Nothing is shown for a text that starts with an operator: message is still empty
            // from CompileExpression. A leading minus does not get this far, since it has a 0 in
            // front by now.
            if (c == '+' || c == '-' || c == '/' || c == '*' || c == '^') return false;
        }
        if (tk.kind == TokenKind::Invalid) {
            platform::console::WriteString(tk.text.View());
            message = tk.text.View();
            return false;
        }
        // Has to come before the Allowed test, which would turn End down after an operand. On this
        // path the token still holds the last text read, and that text opens the message.
        if (engine.finished) {
            Step s = FlushStep(out);
            if (s == Step::Fail) {
                message = tk.text.View();
                message.Append(" Internal Stack Error");
                return false;
            }
            if (s != Step::Ok) return failWith(s, {});
            return true;
        }
        if (!Allowed(state, tk.kind)) {
            message = tk.text.View();
            return false;
        }
        switch (tk.kind) {
            case TokenKind::OpenBracket:
                if (Step s = Push(tk); s != Step::Ok) return failWith(s, {});
                state = kExpectOperand;
                break;
            case TokenKind::CloseBracket:
                state = kExpectOperator;
                if (Step s = CloseStep(out); s != Step::Ok) return failWith(s, tk.text.View());
                break;
            case TokenKind::Number:
            case TokenKind::Operand:
                if (Step s = AppendItem(out, tk.text.View()); s != Step::Ok) return failWith(s, {});
                state = kAfterOperand;
                break;
            case TokenKind::Operator:
                state = kExpectOperand;
                if (Step s = OperatorStep(out); s != Step::Ok) return failWith(s, {});
                break;
            case TokenKind::Function:
                // The function is pushed before the next read because both use the same
                // engine.token, which ReadToken overwrites.
                if (Step s = Push(tk); s != Step::Ok) return failWith(s, {});
                ReadToken(coefficients);
                if (engine.finished) {
                    message = Sj("式が途中で切れている");
                    return false;
                }
                // A function takes round brackets only; [ and { are refused here although they
                // serve for grouping elsewhere.
                if (tk.text.bytes[0] != '(') {
                    message = Sj("\"(\" が無い");
                    return false;
                }
                engine.token.kind = TokenKind::OpenBracket;   // even when a coefficient is named "("
                engine.token.mark = 1;
                if (Step s = Push(tk); s != Step::Ok) return failWith(s, {});
                state = kExpectOperand;
                break;
            default:   // End after a closing bracket: the next read finishes
                break;
        }
    }
}

// ------------------------------------------------------------- evaluator ---

// Keeps an arithmetic operation between the flag tests around it.
#if defined(__x86_64__) || defined(__i386__)
#define CALEXPR_PIN(v) asm volatile("" : "+x"(v) : : "memory")
#elif defined(__aarch64__)
// The empty assembly claims to read and change v, here in a floating-point register, so the
// compiler can neither compute the operation in advance nor move it across this point.
#define CALEXPR_PIN(v) asm volatile("" : "+w"(v) : : "memory")
#else
#define CALEXPR_PIN(v) asm volatile("" : "+m"(v) : : "memory")
#endif

// The operands are pinned so that the sum is computed at run time, and the result is pinned so
// that its flags are raised before Check looks at them. Sub, Mul and Div follow the same pattern,
// and the order must be kept.
inline double Add(double a, double b) {
    CALEXPR_PIN(a); CALEXPR_PIN(b);
    double r = a + b;
    CALEXPR_PIN(r);
    platform::fpu::Check(a, b);
    return r;
}
inline double Sub(double a, double b) {
    CALEXPR_PIN(a); CALEXPR_PIN(b);
    double r = a - b;
    CALEXPR_PIN(r);
    platform::fpu::Check(a, b);
    return r;
}
inline double Mul(double a, double b) {
    CALEXPR_PIN(a); CALEXPR_PIN(b);
    double r = a * b;
    CALEXPR_PIN(r);
    platform::fpu::Check(a, b);
    return r;
}
inline double Div(double a, double b) {
    CALEXPR_PIN(a); CALEXPR_PIN(b);
    double r = a / b;
    CALEXPR_PIN(r);
    platform::fpu::Check(a, b);
    return r;
}

// Puts the handler back in place before an operation that looks at the record.
inline void Arm() { platform::fpu::Install(ArithErrorHandler); }

// e^a as the math library gives it: 1.797693E308 on overflow, 0 on underflow.
double Exp(double a) {
    double r = std::exp(a);
    // A finite cap keeps the hyperbolic functions usable for large arguments. For Tanh of 1000, p
    // is the cap and m is 0, so the result is 1, where an infinity would give NaN.
    if (std::isinf(r) && a > 0) return 1.797693E308;
    // Results below the smallest normal double become 0. A NaN fails both comparisons and is
    // returned as it is.
    if (r < 2.2250738585072014e-308) return 0;
    return r;
}

// Fail stops the evaluation. Ok together with a bit in bits lets it go on with a substitute value
// and leaves the caller a trace of what happened.
enum class FnStatus : std::uint8_t { Ok, Fail };
struct FnResult {
    double value;
    FnStatus status;
    ErrorBits bits;
};

// The one-operand functions, run where their flags never reach the trap.
FnResult ApplyFunction(Op op, double a) {
    return platform::fpu::Quiet([op, a]() -> FnResult {
        switch (op) {
            case Op::Sinh: return {(Exp(a) - Exp(-a)) / 2, FnStatus::Ok, 0};
            case Op::Cosh: return {(Exp(-a) + Exp(a)) / 2, FnStatus::Ok, 0};
            case Op::Tanh: {
                double p = Exp(a), m = Exp(-a);
                return {(p - m) / (p + m), FnStatus::Ok, 0};
            }
            case Op::Sin: return {std::sin(a), FnStatus::Ok, 0};
            case Op::Cos: return {std::cos(a), FnStatus::Ok, 0};
            case Op::Tan: return {std::tan(a), FnStatus::Ok, 0};
            case Op::Ln:
            case Op::Log:
                // A logarithm of zero ends the evaluation, while one of a negative number yields
                // 0, sets kLogNegative and goes on. Zero must therefore be tested apart from the
                // negative range.
                if (a == 0) return {0, FnStatus::Fail, 0};
                if (a < 0) return {0, FnStatus::Ok, kLogNegative};
                return {op == Op::Ln ? std::log(a) : std::log10(a), FnStatus::Ok, 0};
            case Op::Exp: return {Exp(a), FnStatus::Ok, 0};
            case Op::Sqrt:
                if (a < 0) return {0, FnStatus::Ok, kSqrtNegative};
                return {std::sqrt(a), FnStatus::Ok, 0};
            case Op::Atan: return {std::atan(a), FnStatus::Ok, 0};
            case Op::Acos:
            case Op::Asin:
                // Outside -1 to 1 the result is 0 and, unlike the square root of a negative
                // number, no bit is set.
                if (a < -1 || a > 1) return {0, FnStatus::Ok, 0};
                return {op == Op::Acos ? std::acos(a) : std::asin(a), FnStatus::Ok, 0};
            case Op::Erf: return {ErrorFunction(a), FnStatus::Ok, 0};
            default: return {0, FnStatus::Fail, 0};
        }
    });
}

// Reads one item of text (n bytes, no comma inside) ahead of its run.
void ReadItem(const char* text, std::size_t offset, std::size_t n, Item& item) {
    if (n > kTextSize) n = kTextSize;   // the item buffer
    const char* s = text + offset;
    std::string_view v(s, n);
    item = Item{};
    item.offset = static_cast<std::uint32_t>(offset);
    item.length = static_cast<std::uint8_t>(n);
    // An item that starts with a digit is a number or an error. It is never looked up among the
    // coefficients.
    if (n > 0 && IsDigit(s[0])) {
        double value;
        if (ToReal(v, value)) {
            item.kind = ItemKind::Number;
            item.value = value;
        } else if (IsUnitLetter(s[n - 1]) && ToReal(v.substr(0, n - 1), value)) {
            item.kind = ItemKind::Number;
            item.value = value;
            switch (s[n - 1]) {
                case 'u': item.scale = Scale::Micro; break;
                case 'm': item.scale = Scale::Milli; break;
                case 'k': item.scale = Scale::Kilo; break;
                default: item.scale = Scale::Mega; break;
            }
        } else {
            item.kind = ItemKind::BadNumber;
        }
        return;
    }
    if (v == "X") { item.kind = ItemKind::X; return; }
    if (v == "PAI") { item.kind = ItemKind::Pai; return; }
    // Coefficients may change from call to call, so only the table row is looked up now. RunItem
    // compares the names again each time.
    item.kind = ItemKind::Named;
    item.row = static_cast<std::int8_t>(FindOperatorRow(v));
}

// Calls f(offset, length) for each item of text (length bytes, not empty).
template <class F>
void ForEachItem(const char* text, std::size_t length, F f) {
    std::size_t p = 0;
    for (;;) {
        const void* comma = std::memchr(text + p, ',', length - p);
        // No comma left means the last item, which runs to the end of the text.
        if (!comma) {
            f(p, length - p);
            return;
        }
        std::size_t c = static_cast<std::size_t>(static_cast<const char*>(comma) - text);
        f(p, c - p);
        p = c + 1;
    }
}

const CachedCode* CachedItems(const char* code, std::size_t length) {
    if (length > kCachedText) return nullptr;
    std::uint64_t head = 0, tail = 0;
    // The slot is chosen from the first and last eight bytes and the length; a text shorter than
    // eight bytes is taken whole in both. Different texts may share a slot, so the full comparison
    // below decides whether it is a hit.
    std::memcpy(&head, code, length < 8 ? length : 8);
    std::memcpy(&tail, code + (length < 8 ? 0 : length - 8), length < 8 ? length : 8);
    std::uint64_t h = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ length;
    CachedCode& slot = engine.cache[(h >> 40) % kCacheSlots];
    if (slot.length == length && std::memcmp(slot.text, code, length) == 0) return &slot;
    // The slot is marked free before its items are overwritten, and gets its length back only
    // after everything is stored. A text that does not fit thus leaves a free slot, and the caller
    // reads it item by item.
    slot.length = 0;
    slot.count = 0;
    bool fits = true;
    ForEachItem(code, length, [&](std::size_t offset, std::size_t n) {
        if (slot.count >= kCachedItems) {
            fits = false;
            return;
        }
        ReadItem(code, offset, n, slot.items[slot.count++]);
    });
    if (!fits) return nullptr;
    std::memcpy(slot.text, code, length);
    slot.length = length;
    return &slot;
}

struct Run {
    const char* code;
    const kurvwi::Coefficient (&coefficients)[kCoefficientCount];
    double x;
    // This is the caller's own variable, so bits set before a failure reach the caller too.
    ErrorBits& bits;
    double stack[kStackSize];
    int count;
};

inline bool PushValue(Run& r, double v) {
    if (r.count >= kStackSize) return false;
    r.stack[r.count++] = v;
    return true;
}

// a ^ b by repeated multiplication.
bool Power(double a, double b, double& result) {
    Arm();
    // The range is tested before the conversion to int, which is undefined for values it cannot
    // hold. These comparison forms raise no invalid flag for a NaN, which simply fails the test.
    if (!(std::isgreaterequal(b, -32768.0) && std::islessequal(b, 32767.0))) return false;
    int n = static_cast<int>(b);
    // A fractional exponent fails the evaluation, so 2^0.5 has no result here.
    if (n != b) return false;
    ArithErrorRecord& rec = arithErrorRecord;
    double r = 1;
    if (n > 0) {
        for (int i = 0; i < n; ++i) {
            r = Mul(r, a);
            // A trap in the product ends the loop with a fixed large value. abandon is left alone;
            // a later multiplication item or the end of EvaluateCode acts on it.
            if (rec.pending) {
                r = 1.23E101;
                break;
            }
        }
    } else if (n < 0) {
        for (int i = 0; i < -n; ++i) {
            // Multiplies by the reciprocal each time: 2^-2 runs 1, 0.5, 0.25. An exponent of 0
            // enters neither loop and gives 1, even for a base of 0.
            r = Mul(r, Div(1, a));
            if (rec.pending) {
                r = 1.23E-99;
                break;
            }
        }
    }
    result = r;
    return true;
}

// Runs one item; false stops the evaluation with ok FALSE.
bool RunItem(Run& r, const Item& item) {
    switch (item.kind) {
        case ItemKind::Number: {
            double v = item.value;
            // The scaling uses the checked operations on every run, so it can trap, unlike the
            // conversion done under Quiet. 5u becomes 5 / 1000000, and 2M becomes 2 * 1000 * 1000.
            switch (item.scale) {
                case Scale::None: break;
                case Scale::Micro: v = Div(v, 1000000); break;
                case Scale::Milli: v = Div(v, 1000); break;
                case Scale::Kilo: v = Mul(v, 1000); break;
                case Scale::Mega: v = Mul(Mul(v, 1000), 1000); break;
            }
            return PushValue(r, v);
        }
        case ItemKind::BadNumber: return false;
        case ItemKind::X: return PushValue(r, r.x);
        case ItemKind::Pai: return PushValue(r, kPai);
        case ItemKind::Named: break;
    }
    // The offset is applied to the caller's code, which equals the cached text byte for byte, so
    // an item from the cache points at the same name.
    const char* s = r.code + item.offset;
    for (const Coefficient& c : r.coefficients)
        if (SameName(c.name, s, item.length)) return PushValue(r, c.value);
    if (item.row < 0) return false;
    const OperatorRow& row = engine.operatorTable[item.row];
    if (!row.twoOperands) {
        if (r.count < 1) return false;
        double a = r.stack[--r.count];
        FnResult f = ApplyFunction(row.op, a);
        r.bits |= f.bits;
        if (f.status != FnStatus::Ok) return false;
        return PushValue(r, f.value);
    }
    if (r.count < 2) return false;
    // The right operand was pushed last and comes off first: 8,3,- gives b = 3, a = 8 and the
    // result 5.
    double b = r.stack[--r.count];
    double a = r.stack[--r.count];
    double v = 0;
    switch (row.op) {
        case Op::Plus: v = Add(a, b); break;
        case Op::Minus: v = Sub(a, b); break;
        case Op::Times: {
            Arm();
            v = Mul(a, b);
            ArithErrorRecord& rec = arithErrorRecord;
            if (rec.pending) {
                // The cases are exception codes, while the names without the platform prefix are
                // bits for the caller. Each known code puts a substitute in place of the trapped
                // product, 1E200 for an overflow for instance, and the evaluation goes on if the
                // answer allows it.
                switch (rec.code) {
                    case platform::fpu::kInvalid: v = 0; r.bits |= kInvalid; break;
                    case platform::fpu::kDenormal: v = 0; r.bits |= kDenormal; break;
                    case platform::fpu::kZeroDiv: v = 1E200; r.bits |= kZeroDivide; break;
                    case platform::fpu::kOverflow: v = 1E200; r.bits |= kOverflow; break;
                    case platform::fpu::kUnderflow: v = 1E-200; r.bits |= kUnderflow; break;
                    case platform::fpu::kInexact: v = 0; r.bits |= kInexact; break;
                    default: break;
                }
                rec.pending = false;
            }
            // Tested after the substitution, because a refusal fails the evaluation whatever value
            // was chosen. Both flags are cleared, so nothing is left over from this trap.
            if (rec.abandon) {
                rec.pending = false;
                rec.abandon = false;
                return false;
            }
            break;
        }
        case Op::Divide:
            // Zero is caught before any division, so no trap is raised. The item yields 1.234E100
            // and the evaluation continues; the bit and the message are the signs of it.
            if (b == 0) {
                r.bits |= kZeroDivide;
                ibmscree::Beep();
                winatf::ShowCalcMessage(Sj("0 で割ろうとした"));
                v = 1.234E100;
            } else {
                // Takes the reciprocal first and then multiplies, so there are two roundings and
                // two checks, and the last digit may differ from a direct a / b.
                v = Mul(a, Div(1, b));
            }
            break;
        case Op::Power:
            if (!Power(a, b, v)) return false;
            break;
        default:
            return false;
    }
    return PushValue(r, v);
}

// ------------------------------------------------------------ error function

double ErfIntegrand(double t) { return std::exp(-t * t); }

double Simpson(double lo, double hi, int n) {
    double h = (hi - lo) / n;
    double sum = 0;
    double x = lo;
    // Each turn covers two strips of width h, so n has to be even for the sum to reach hi.
    for (int k = 0; k < n / 2; ++k) {
        sum += (ErfIntegrand(x) + 4 * ErfIntegrand(x + h) + ErfIntegrand(x + 2 * h)) * h / 3;
        x += 2 * h;
    }
    return sum;
}

void WriteAt(std::uint16_t column, std::uint16_t row, std::string_view s) {
    ibmscree::GotoXY(column, row);
    platform::console::WriteString(s);
}

void BuildErfTable() {
    ibmscree::GotoXY(35, 12);
    ibmscree::Beep();
    platform::console::WriteString(Sj("Error Function 計算中"));
    WriteAt(35, 13, Sj("   DX2/66 で約 1.5sec"));
    WriteAt(35, 14, "====================");
    double* e = engine.erfTable;
    e[0] = 0;
    // Strips per table step. Fewer are used past entry 1000 (2.5) and again past entry 1500
    // (3.75).
    int n = 40;
    const double s = std::sqrt(kPai);
    for (int i = 1; i < kErfEntries; ++i) {
        if (i > 1000) n = 20;
        if (i > 1500) n = 14;   // an even count: Simpson covers the whole step
        double lo = (i - 1) / 400.0, hi = i / 400.0;
        // Turns the previous entry back into the plain integral by removing the factor 2 / s, adds
        // the next step of 1/400 and applies the factor again. Entries must therefore be built in
        // rising order from e[0] = 0.
        double v = e[i - 1] / (2 / s);
        e[i] = (v + Simpson(lo, hi, n)) * 2 / s;
        // Shortens the bar from its right end, once per 100 entries: column 54 at i = 100, down to
        // column 35 at i = 2000.
        if (i % 100 == 0) WriteAt(static_cast<std::uint16_t>(55 - i / 100), 14, " ");
    }
    ibmscree::Beep();
    WriteAt(35, 12, "                     ");
    WriteAt(35, 13, "                     ");
    engine.erfBuilt = true;
}

}  // namespace

// ---------------------------------------------------------------- public ---

void InitExpressionEngine() {
    FillOperatorTable();
    arithErrorRecord = ArithErrorRecord{};
    platform::fpu::Install(ArithErrorHandler);
    platform::fpu::Install(ArithErrorHandler);
    arithErrorRecord.pending = false;
    // The old entries stay in memory, but the next call of ErrorFunction builds them again.
    engine.erfBuilt = false;
    for (CachedCode& c : engine.cache) c.length = 0;
}

void CompileExpression(const platform::Text<89>& text,
                       const kurvwi::Coefficient (&coefficients)[kurvwi::kCoefficientCount],
                       platform::Text<89>& message, bool& ok,
                       char* code, std::size_t codeSize) {
    message.Clear();
    if (codeSize > 0) std::memset(code, 0, codeSize);
    // Works on a copy because RewriteUnaryMinus changes the text; the caller's text stays as it
    // was.
    std::memcpy(engine.text, text.bytes, kTextSize);
    engine.position = 0;
    engine.endOfText = false;
    engine.finished = false;
    engine.token = Token{};
    engine.stackCount = 0;
    RewriteUnaryMinus();
    CodeOut out{code, codeSize, 0};
    ok = Parse(coefficients, message, out);
}

void EvaluateCode(const char* code, std::size_t codeSize,
                  const kurvwi::Coefficient (&coefficients)[kurvwi::kCoefficientCount],
                  double x, double& value, bool& ok, ErrorBits& bits) {
    ArithErrorRecord& rec = arithErrorRecord;
    // Must precede the first item, or a trap from an earlier evaluation would count against this
    // one.
    rec.bits = 0;
    rec.pending = false;
    rec.abandon = false;
    value = 0;
    ok = false;
    std::size_t length = platform::TextLength(code, codeSize);
    if (length == 0) {
        bits |= rec.bits;
        return;
    }
    Arm();
    // Drops flags left by earlier arithmetic, which the first checked operation could otherwise
    // take for its own.
    platform::fpu::ClearFlags();
    Run r{code, coefficients, x, bits, {}, 0};
    bool running = true;
    if (const CachedCode* cached = CachedItems(code, length)) {
        for (int i = 0; i < cached->count && running; ++i) running = RunItem(r, cached->items[i]);
    } else {
        ForEachItem(code, length, [&](std::size_t offset, std::size_t n) {
            // ForEachItem cannot be stopped early, so the remaining items are passed over once one
            // has failed.
            if (!running) return;
            Item item;
            ReadItem(code, offset, n, item);
            running = RunItem(r, item);
        });
    }
    // A "no" to a report fails the evaluation at the latest here.
    if (running && r.count > 0 && !rec.abandon) {
        // The result is the value on top. value stays 0 and ok false when an item failed, the
        // stack is empty or a report was answered with no.
        value = r.stack[r.count - 1];
        ok = true;
    }
    // Adds to what the caller passed in and clears nothing, so bits can gather over several
    // evaluations.
    bits |= rec.bits;
}

double ErrorFunction(double a) {
    // The first call pays for the whole table, whatever its argument, and draws its progress on
    // the screen.
    if (!engine.erfBuilt) BuildErfTable();
    if (a < 0) {
        ibmscree::Beep();
        platform::console::WriteString(Sj(" Error Function は正の引数をとるべし "));
        return 0;
    }
    if (a == 0) return 0;
    if (a >= 5) return 0.9999999999;
    // Has to come before the conversion to int below, which is undefined for a NaN.
    if (std::isnan(a)) return a;
    double t = 400 * a;
    int i = static_cast<int>(t);
    // Keeps i + 1 at 2000 or less, the last entry of the table.
    if (i > kErfEntries - 2) i = kErfEntries - 2;
    const double* e = engine.erfTable;
    // Straight line between two neighbours: a = 0.50125 gives t = 200.5, halfway between entries
    // 200 and 201.
    return e[i] + (e[i + 1] - e[i]) * (t - i);
}

bool ErfTableBuilt() { return engine.erfBuilt; }

double ErfTableEntry(int i) {
    // Does not build the table. An index out of range gives 0.
    return (i >= 0 && i < kErfEntries) ? engine.erfTable[i] : 0;
}

void ArithErrorHandler(int /*signal*/, int code) {
    struct Name { int code; const char* text; ErrorBits bit; };
    static constexpr Name names[] = {
        {platform::fpu::kInvalid, " Invalid80x87", kInvalid},
        {platform::fpu::kDenormal, " Denormal", kDenormal},
        {platform::fpu::kZeroDiv, " ZeroDiv", kZeroDivide},
        {platform::fpu::kOverflow, " Overflow", kOverflow},
        {platform::fpu::kUnderflow, " Underflow", kUnderflow},
        {platform::fpu::kInexact, " Inexact", kInexact},
    };
    ArithErrorRecord& rec = arithErrorRecord;
    ibmscree::Beep();
    ibmscree::GotoXY(2, 25);
    std::string_view report = Sj(" 計算エラーが発生した！ ");
    std::string_view question = Sj("   続けますか Y/N:");
    platform::console::WriteString(report);
    std::size_t written = report.size();
    for (const Name& n : names) {
        if (n.code == code) {
            rec.bits |= n.bit;
            platform::console::WriteString(n.text);
            written += std::strlen(n.text);
        }
    }
    rec.code = static_cast<std::uint16_t>(code);
    rec.pending = true;
    // Failing is the default before the key arrives; only Y or y withdraws it. The evaluator sees
    // the answer after the handler has returned.
    rec.abandon = true;
    platform::console::WriteString(question);
    // The question carries its leading blanks itself, so its size completes the count that the
    // blanking loop uses.
    written += question.size();
    while (!platform::keyboard::KeyAvailable()) platform::keyboard::Idle();
    std::uint8_t key = platform::keyboard::ReadKey();
    if (key == 'Y' || key == 'y') rec.abandon = false;
    // The report is blanked where it was written.
    ibmscree::GotoXY(2, 25);
    for (std::size_t i = 0; i < written; ++i) platform::console::WriteByte(' ');
    platform::fpu::Install(ArithErrorHandler);
}

}  // namespace calexpr
