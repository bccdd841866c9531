#include "calc/expression.h"

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/console.h"
#include "platform/fpu.h"
#include "platform/keyboard.h"
#include "platform/observer.h"
#include "platform/numbers.h"
#include "form/screen_control.h"
#include "form/calc_notice.h"

namespace calc {

ArithErrorRecord arithErrorRecord;

namespace {

using platform::Sj;
using platform::Text;
using settings::Coefficient;
using settings::kCoefficientCount;

constexpr std::size_t kTextSize = 89;      // expression texts, messages, items
constexpr std::size_t kTokenSize = 41;
constexpr int kOperatorRows = 21;
constexpr int kStackSize = 31;             // operator stack and value stack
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
    std::uint16_t priority = 0;
    std::uint8_t twoOperands = 0;
    Op op = Op::None;
};

struct Token {
    Text<kTokenSize> text;
    TokenKind kind = TokenKind::End;
    std::uint8_t mark = 1;
    std::uint16_t priority = 0;
};

// A code item read ahead of its evaluation: everything about it that depends
// on the code text alone.  Numbers are converted, the unit letter kept as the
// scaling still to do; any other item keeps its place in the code text (for
// the coefficient names, which belong to the call) and its operator row.
enum class Scale : std::uint8_t { None, Micro, Milli, Kilo, Mega };

// What running an item comes to.  Items that are not a number, X or PAI
// start as Lookup, which compares the item with every coefficient name;
// against a coefficient table whose first name bytes are known (see
// CachedCode) they become Coefficient or the action of their operator row.
enum class Action : std::uint8_t {
    Push, PushScaled, PushX, Fail, Lookup, Coefficient,
    Plus, Minus, Times, Divide, Power, Unary,
};

struct Item {
    Action action = Action::Fail;
    Scale scale = Scale::None;
    std::int8_t row = -1;          // operator-table row, -1 for none
    std::uint8_t length = 0;       // bytes in the item buffer
    Op op = Op::None;              // what the row does
    bool twoOperands = false;
    std::int8_t coefficient = -1;  // for Coefficient
    std::uint64_t nameKey = 0;     // Coefficient: the name's first bytes, up to its zero
    bool named = false;            // not a number, X or PAI
    std::uint32_t offset = 0;      // where the item starts in the code text
    double value = 0;              // Push: the value; PushScaled: before its unit
};

// Codes read ahead, kept per code buffer (a set of a few slots for a group of
// buffers); the text kept in a slot decides whether it still holds the
// buffer's code.  Only texts up to kCachedText bytes are kept; longer ones
// are read item by item as they run.
//
// The name items are resolved against the first bytes of the coefficient
// names of the call that resolved them (names).  While those bytes stay the
// same, an item whose first byte begins no name (in either case) is an
// operator item, and an item equal to the first name that begins with its
// first byte stays that coefficient as long as the name's first bytes, up to
// its zero (nameKey), stay the same.  Any other item is looked up at every run.
constexpr std::size_t kCachedText = 128;
constexpr int kCachedItems = kCachedText / 2 + 1;
constexpr int kCacheSets = 16;
constexpr int kCacheWays = 4;

struct CachedCode {
    const char* buffer = nullptr;   // where the code was read from
    std::size_t length = 0;         // 0: slot free
    char text[kCachedText] = {};
    int count = 0;
    bool resolved = false;
    std::uint64_t names[2] = {};
    Item items[kCachedItems];
};

struct Engine {
    OperatorRow operatorTable[kOperatorRows];
    // The compiler's working state.
    char text[kTextSize] = {};
    std::size_t position = 0;
    bool endOfText = false;
    bool finished = false;
    Token token;
    Token operatorStack[kStackSize];
    int stackCount = 0;
    // The error function.
    double erfTable[kErfEntries] = {};
    bool erfBuilt = false;
    CachedCode cache[kCacheSets][kCacheWays];
    std::uint8_t nextWay[kCacheSets] = {};   // the way a new code takes
};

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
inline bool SameName(const Text<kTextSize>& name, const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (Upper(name.bytes[i]) != Upper(s[i])) return false;
    return n >= kTextSize || name.bytes[n] == 0;
}

constexpr int kTrappingFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW;

// Runs f (library code, not the program's arithmetic) so that the flags it
// raises never reach the trap, as platform::fpu::Quiet does.  The evaluator
// leaves no trapping flag of its own set (every operation that can raise one
// is tested right after it), so clearing the trapping flags set when f returns
// drops what f raised and, at most, flags that code outside the evaluation
// left behind, which are not its traps either; the inexact flag, which never
// traps, may stay.  This costs one flag test where saving and restoring the
// whole flag state would cost far more.
template <class F>
auto Quietly(F f) -> decltype(f()) {
    auto r = f();
    if (std::fetestexcept(kTrappingFlags) != 0) std::feclearexcept(kTrappingFlags);
    return r;
}

bool ToReal(std::string_view s, double& v) {
    return Quietly([&] { return platform::numbers::TextToReal(s, v); });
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
        std::size_t moved = (len < kTextSize ? len : kTextSize - 1) - i;
        std::memmove(t + i + 1, t + i, moved);
        if (len + 1 < kTextSize) t[len + 1] = 0;
        t[i] = '0';
        ++i;   // past the "-"
    }
}

TokenKind Classify(const settings::Coefficient (&coefficients)[kCoefficientCount]) {
    Token& tk = engine.token;
    std::string_view s = tk.text.View();
    if (s.empty()) return TokenKind::End;
    if (s == "X" || s == "PAI") return TokenKind::Operand;
    for (const Coefficient& c : coefficients)
        if (SameName(c.name, s.data(), s.size())) return TokenKind::Operand;
    char first = s[0];
    if (first == ')' || first == ']' || first == '}') return TokenKind::CloseBracket;
    if (first == '(' || first == '[' || first == '{') {
        tk.mark = 1;   // a bracket never passes for a function
        return TokenKind::OpenBracket;
    }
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
                tk.mark = 0;
                return TokenKind::Function;
            }
        }
        return TokenKind::Invalid;
    }
    if (IsDigit(first)) {
        double v;
        if (ToReal(s, v)) return TokenKind::Number;
        if (IsUnitLetter(s.back()) && ToReal(s.substr(0, s.size() - 1), v)) return TokenKind::Number;
        return TokenKind::Invalid;
    }
    return TokenKind::Invalid;
}

// Reads and classifies the next token.
void ReadToken(const settings::Coefficient (&coefficients)[kCoefficientCount]) {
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
                if (n < kTokenSize) buffer[n++] = t[p];
                ++p;
            }
        }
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
    std::size_t need = out.length + (out.length > 0 ? 1 : 0) + item.size();
    if (need > out.size) return Step::TooLong;
    if (out.length > 0) out.code[out.length++] = ',';
    std::memcpy(out.code + out.length, item.data(), item.size());
    out.length += item.size();
    if (out.length < out.size) out.code[out.length] = 0;
    return Step::Ok;
}

Step Push(const Token& t) {
    if (engine.stackCount >= kStackSize) return Step::StackFull;
    engine.operatorStack[engine.stackCount++] = t;
    return Step::Ok;
}

const Token& Top() { return engine.operatorStack[engine.stackCount - 1]; }

Step PopAppend(CodeOut& out) {
    --engine.stackCount;
    return AppendItem(out, engine.operatorStack[engine.stackCount].text.View());
}

Step OperatorStep(CodeOut& out) {
    const Token& t = engine.token;
    while (engine.stackCount > 0 && Top().kind != TokenKind::OpenBracket &&
           Top().priority >= t.priority) {
        if (Step s = PopAppend(out); s != Step::Ok) return s;
    }
    return Push(t);
}

Step CloseStep(CodeOut& out) {
    if (engine.stackCount == 0) return Step::Ok;
    while (Top().kind != TokenKind::OpenBracket) {
        if (Step s = PopAppend(out); s != Step::Ok) return s;
        if (engine.stackCount == 0) return Step::Ok;
    }
    --engine.stackCount;   // the opening bracket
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
            return k == TokenKind::Operator || k == TokenKind::CloseBracket;
        default:  // after a closing bracket
            return k == TokenKind::Operator || k == TokenKind::CloseBracket ||
                   k == TokenKind::End;
    }
}

// The parse loop.  Returns true when the code is complete; otherwise message
// holds the diagnostic.
bool Parse(const settings::Coefficient (&coefficients)[kCoefficientCount],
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
            if (c == '+' || c == '-' || c == '/' || c == '*' || c == '^') return false;
        }
        if (tk.kind == TokenKind::Invalid) {
            platform::console::WriteString(tk.text.View());
            message = tk.text.View();
            return false;
        }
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
                if (Step s = Push(tk); s != Step::Ok) return failWith(s, {});
                ReadToken(coefficients);
                if (engine.finished) {
                    message = Sj("式が途中で切れている");
                    return false;
                }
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
#define PIN_VALUE(v) asm volatile("" : "+x"(v) : : "memory")
#elif defined(__aarch64__)
#define PIN_VALUE(v) asm volatile("" : "+w"(v) : : "memory")
#else
#define PIN_VALUE(v) asm volatile("" : "+m"(v) : : "memory")
#endif

// The exponent field of v: 0 for zero and denormals, 7FFh for infinities and
// NaNs.
inline std::uint32_t ExponentField(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return static_cast<std::uint32_t>(b >> 52) & 0x7FF;
}

inline bool IsDenormalNumber(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return ExponentField(v) == 0 && (b << 1) != 0;
}

// Whether the trapping flags are known to be clear in this evaluation: they
// are from its first flag test on (a test delivers and clears what it finds,
// library code puts the flags back).
bool flagsClean = false;

enum class Arith { Add, Sub, Mul, Div };

template <Arith K>
inline double Compute(double a, double b) {
    PIN_VALUE(a); PIN_VALUE(b);
    double r;
    if constexpr (K == Arith::Add) r = a + b;
    else if constexpr (K == Arith::Sub) r = a - b;
    else if constexpr (K == Arith::Mul) r = a * b;
    else r = a / b;
    PIN_VALUE(r);
    return r;
}

template <Arith K>
[[gnu::noinline]] double TestFlags(double a, double b, double r) {
    if (!flagsClean) {
        // Flags that code outside the evaluation left behind are not its
        // traps: they go, and the operation is done again.
        std::feclearexcept(kTrappingFlags);
        flagsClean = true;
        r = Compute<K>(a, b);
    }
    platform::fpu::Check(a, b);
    return r;
}

// An arithmetic operation and its flag test.  An operation whose operands are
// not denormal and whose result is a normal number well inside the range (not
// in the lowest binade, not near the top) cannot have raised a trapping flag,
// so the test would find nothing: it is made only when the numbers leave room
// for an exception.
template <Arith K>
inline double Operate(double a, double b) {
    double r = Compute<K>(a, b);
    const std::uint32_t e = ExponentField(r);
    if (e >= 2 && e <= 0x7FD && !IsDenormalNumber(a) && !IsDenormalNumber(b)) return r;
    return TestFlags<K>(a, b, r);
}

inline double Add(double a, double b) { return Operate<Arith::Add>(a, b); }
inline double Sub(double a, double b) { return Operate<Arith::Sub>(a, b); }
inline double Mul(double a, double b) { return Operate<Arith::Mul>(a, b); }
inline double Div(double a, double b) { return Operate<Arith::Div>(a, b); }

// The handler is kept installed at all times: it is put in place at start-up,
// again at the start of every evaluation and at the end of every report.
inline void Arm() { platform::fpu::Install(ArithErrorHandler); }

// e^a as the math library gives it: 1.797693E308 on overflow, 0 on underflow.
double Exp(double a) {
    double r = std::exp(a);
    if (std::isinf(r) && a > 0) return 1.797693E308;
    if (r < std::numeric_limits<double>::min()) return 0;
    return r;
}

enum class FnStatus : std::uint8_t { Ok, Fail };
struct FnResult {
    double value;
    FnStatus status;
    ErrorBits bits;
};

// The one-operand functions, run where their flags never reach the trap.
FnResult ApplyFunction(Op op, double a) {
    return Quietly([op, a]() -> FnResult {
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
    if (n > 0 && IsDigit(s[0])) {
        double value;
        if (ToReal(v, value)) {
            item.action = Action::Push;
            item.value = value;
        } else if (IsUnitLetter(s[n - 1]) && ToReal(v.substr(0, n - 1), value)) {
            item.action = Action::PushScaled;
            item.value = value;
            switch (s[n - 1]) {
                case 'u': item.scale = Scale::Micro; break;
                case 'm': item.scale = Scale::Milli; break;
                case 'k': item.scale = Scale::Kilo; break;
                default: item.scale = Scale::Mega; break;
            }
        } else {
            item.action = Action::Fail;
        }
        return;
    }
    if (v == "X") { item.action = Action::PushX; return; }
    if (v == "PAI") {
        item.action = Action::Push;
        item.value = kPai;
        return;
    }
    item.action = Action::Lookup;
    item.named = true;
    item.row = static_cast<std::int8_t>(FindOperatorRow(v));
    if (item.row >= 0) {
        item.op = engine.operatorTable[item.row].op;
        item.twoOperands = engine.operatorTable[item.row].twoOperands != 0;
    }
}

// Calls f(offset, length) for each item of text (length bytes, not empty).
template <class F>
void ForEachItem(const char* text, std::size_t length, F f) {
    std::size_t p = 0;
    for (;;) {
        const void* comma = std::memchr(text + p, ',', length - p);
        if (!comma) {
            f(p, length - p);
            return;
        }
        std::size_t c = static_cast<std::size_t>(static_cast<const char*>(comma) - text);
        f(p, c - p);
        p = c + 1;
    }
}

// a and b agree in their first n bytes.
inline bool SameBytes(const char* a, const char* b, std::size_t n) {
    if (n < 8) {
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    std::uint64_t x, y, diff = 0;
    for (std::size_t i = 0; i + 8 < n; i += 8) {
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        diff |= x ^ y;
    }
    std::memcpy(&x, a + n - 8, 8);
    std::memcpy(&y, b + n - 8, 8);
    return (diff | (x ^ y)) == 0;
}

// The items of the code in code (codeSize bytes), read ahead; nullptr when
// the code is too long to keep.  length gets the length of the code text.
CachedCode* CachedItems(const char* code, std::size_t codeSize, std::size_t& length) {
    // A set of slots per buffer; the text itself decides whether a slot holds
    // this code.
    const std::uint64_t h = reinterpret_cast<std::uintptr_t>(code) * 0x9E3779B97F4A7C15ull;
    const int set = static_cast<int>(h >> 60) % kCacheSets;
    CachedCode* ways = engine.cache[set];
    int way = -1;
    for (int w = 0; w < kCacheWays; ++w) {
        if (ways[w].buffer == code) {
            const std::size_t n = ways[w].length;
            if (n <= codeSize && (n == codeSize || code[n] == 0) && SameBytes(ways[w].text, code, n)) {
                length = n;
                return &ways[w];
            }
            way = w;   // the buffer holds another code now
            break;
        }
    }
    length = platform::TextLength(code, codeSize);
    if (length > kCachedText) return nullptr;
    if (way < 0) {
        way = engine.nextWay[set];
        engine.nextWay[set] = static_cast<std::uint8_t>((way + 1) % kCacheWays);
    }
    CachedCode& slot = ways[way];
    slot.buffer = nullptr;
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
    slot.buffer = code;
    slot.length = length;
    slot.resolved = false;
    return &slot;
}

struct Run {
    const char* code;
    const Coefficient* coefficients;
    double x;
    ErrorBits* bits;
    int count;
    double stack[kStackSize];
    // The first bytes of the coefficient names, eight to a word (name i in
    // byte i % 8 of word i / 8): only names that begin with the item's first
    // byte, in either case, can be equal to it.
    std::uint64_t names[2];
};

// 80h in every byte of w that equals u, 0 elsewhere.
inline std::uint64_t BytesEqual(std::uint64_t w, std::uint8_t u) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const std::uint64_t x = w ^ (0x0101010101010101ull * u);
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The first bytes of the names of c[0] to c[7], name i in byte i.
template <std::size_t... I>
inline std::uint64_t FirstBytes(const Coefficient* c, std::index_sequence<I...>) {
    return ((std::uint64_t{static_cast<std::uint8_t>(c[I].name.bytes[0])} << (8 * I)) | ...);
}

// Bit 8 * i + 7 set: name i may be equal to an item that begins with first.
inline void Candidates(const std::uint64_t (&names)[2], std::uint8_t first, std::uint64_t (&m)[2]) {
    const bool letter = static_cast<unsigned>((first | 0x20) - 'a') < 26u;
    for (int w = 0; w < 2; ++w) {
        m[w] = BytesEqual(names[w], first);
        if (letter) m[w] |= BytesEqual(names[w], static_cast<std::uint8_t>(first ^ 0x20));
    }
}

inline std::uint8_t FirstByte(const char* s, std::size_t n) {
    return static_cast<std::uint8_t>(n > 0 ? s[0] : 0);
}

// The first coefficient whose name equals the item, or -1.
int FindCoefficient(const Run& r, const char* s, std::size_t n) {
    std::uint64_t m[2];
    Candidates(r.names, FirstByte(s, n), m);
    for (int w = 0; w < 2; ++w) {
        for (; m[w] != 0; m[w] &= m[w] - 1) {
            const int i = w * 8 + __builtin_ctzll(m[w]) / 8;
            if (SameName(r.coefficients[i].name, s, n)) return i;
        }
    }
    return -1;
}

// The operator action of an item that names no coefficient.
Action OperatorAction(const Item& item) {
    if (item.row < 0) return Action::Fail;
    if (!item.twoOperands) return Action::Unary;
    switch (item.op) {
        case Op::Plus: return Action::Plus;
        case Op::Minus: return Action::Minus;
        case Op::Times: return Action::Times;
        case Op::Divide: return Action::Divide;
        case Op::Power: return Action::Power;
        default: return Action::Fail;
    }
}

// The first n + 1 bytes of a name (n < 8: the item's bytes and the zero after
// them), as one word; a name whose word is unchanged still equals the item.
inline std::uint64_t NameKey(const Coefficient& c, std::size_t n) {
    std::uint64_t w;
    std::memcpy(&w, c.name.bytes, sizeof w);
    return n + 1 >= 8 ? w : w & ((std::uint64_t{1} << (8 * (n + 1))) - 1);
}

// Resolves the name items of a cached code against the coefficients of this
// call, whose first name bytes are r.names.
void Resolve(CachedCode& slot, const Run& r) {
    for (int i = 0; i < slot.count; ++i) {
        Item& item = slot.items[i];
        if (!item.named) continue;
        const char* s = slot.text + item.offset;
        std::uint64_t m[2];
        Candidates(r.names, FirstByte(s, item.length), m);
        if ((m[0] | m[1]) == 0) {
            item.action = OperatorAction(item);
            continue;
        }
        const int lowest = m[0] != 0 ? __builtin_ctzll(m[0]) / 8 : 8 + __builtin_ctzll(m[1]) / 8;
        if (item.length < 8 && SameName(r.coefficients[lowest].name, s, item.length)) {
            item.action = Action::Coefficient;
            item.coefficient = static_cast<std::int8_t>(lowest);
            item.nameKey = NameKey(r.coefficients[lowest], item.length);
        } else {
            item.action = Action::Lookup;
        }
    }
    slot.names[0] = r.names[0];
    slot.names[1] = r.names[1];
    slot.resolved = true;
}

// a ^ b by repeated multiplication.
[[gnu::noinline]] bool Power(double a, double b, double& result) {
    if (!(std::isgreaterequal(b, -32768.0) && std::islessequal(b, 32767.0))) return false;
    int n = static_cast<int>(b);
    if (n != b) return false;
    ArithErrorRecord& rec = arithErrorRecord;
    double r = 1;
    if (n > 0) {
        for (int i = 0; i < n; ++i) {
            r = Mul(r, a);
            if (rec.pending) {
                r = 1.23E101;
                break;
            }
        }
    } else if (n < 0) {
        for (int i = 0; i < -n; ++i) {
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

// The product replaced after a trap; false: the user chose to stop.
[[gnu::noinline]] bool ConsumeTrap(Run& r, double& v) {
    ArithErrorRecord& rec = arithErrorRecord;
    if (rec.pending) {
        switch (rec.code) {
            case platform::fpu::kInvalid: v = 0; *r.bits |= kInvalid; break;
            case platform::fpu::kDenormal: v = 0; *r.bits |= kDenormal; break;
            case platform::fpu::kZeroDiv: v = 1E200; *r.bits |= kZeroDivide; break;
            case platform::fpu::kOverflow: v = 1E200; *r.bits |= kOverflow; break;
            case platform::fpu::kUnderflow: v = 1E-200; *r.bits |= kUnderflow; break;
            case platform::fpu::kInexact: v = 0; *r.bits |= kInexact; break;
            default: break;
        }
        rec.pending = false;
    }
    if (rec.abandon) {
        rec.pending = false;
        rec.abandon = false;
        return false;
    }
    return true;
}

[[gnu::noinline]] double DivideByZero(Run& r) {
    *r.bits |= kZeroDivide;
    Quietly([] {
        form::Beep();
        form::ShowCalcMessage(Sj("0 で割ろうとした"));
        return 0;
    });
    return 1.234E100;
}

[[gnu::noinline]] double Scaled(double v, Scale scale) {
    switch (scale) {
        case Scale::None: return v;
        case Scale::Micro: return Div(v, 1000000);
        case Scale::Milli: return Div(v, 1000);
        case Scale::Kilo: return Mul(v, 1000);
        case Scale::Mega: return Mul(Mul(v, 1000), 1000);
    }
    return v;
}

// Runs n items; false stops the evaluation with ok FALSE.
bool RunItems(Run& r, const Item* items, int n) {
    double* stack = r.stack;
    int count = r.count;
    for (int i = 0; i < n; ++i) {
        const Item& item = items[i];
        double v;
        Action action = item.action;
    again:
        switch (action) {
            case Action::Coefficient: {
                const Coefficient& c = r.coefficients[item.coefficient];
                if (NameKey(c, item.length) != item.nameKey) {
                    action = Action::Lookup;
                    goto again;
                }
                v = c.value;
                break;
            }
            case Action::Lookup: {
                const int k = FindCoefficient(r, r.code + item.offset, item.length);
                if (k < 0) {
                    action = OperatorAction(item);
                    goto again;
                }
                v = r.coefficients[k].value;
                break;
            }
            case Action::Push: v = item.value; break;
            case Action::PushX: v = r.x; break;
            case Action::PushScaled: v = Scaled(item.value, item.scale); break;
            case Action::Unary: {
                if (count < 1) goto fail;
                FnResult f = ApplyFunction(item.op, stack[--count]);
                *r.bits |= f.bits;
                if (f.status != FnStatus::Ok) goto fail;
                v = f.value;
                break;
            }
            case Action::Plus:
                if (count < 2) goto fail;
                count -= 2;
                v = Add(stack[count], stack[count + 1]);
                break;
            case Action::Minus:
                if (count < 2) goto fail;
                count -= 2;
                v = Sub(stack[count], stack[count + 1]);
                break;
            case Action::Times:
                if (count < 2) goto fail;
                count -= 2;
                v = Mul(stack[count], stack[count + 1]);
                if ((arithErrorRecord.pending || arithErrorRecord.abandon) && !ConsumeTrap(r, v)) goto fail;
                break;
            case Action::Divide: {
                if (count < 2) goto fail;
                count -= 2;
                const double a = stack[count], b = stack[count + 1];
                v = b == 0 ? DivideByZero(r) : Mul(a, Div(1, b));
                break;
            }
            case Action::Power:
                if (count < 2) goto fail;
                count -= 2;
                if (!Power(stack[count], stack[count + 1], v)) goto fail;
                break;
            case Action::Fail: goto fail;
        }
        if (count >= kStackSize) goto fail;
        stack[count++] = v;
    }
    r.count = count;
    return true;
fail:
    r.count = count;
    return false;
}

// ------------------------------------------------------------ error function

double ErfIntegrand(double t) { return std::exp(-t * t); }

double Simpson(double lo, double hi, int n) {
    double h = (hi - lo) / n;
    double sum = 0;
    double x = lo;
    for (int k = 0; k < n / 2; ++k) {
        sum += (ErfIntegrand(x) + 4 * ErfIntegrand(x + h) + ErfIntegrand(x + 2 * h)) * h / 3;
        x += 2 * h;
    }
    return sum;
}

void WriteAt(std::uint16_t column, std::uint16_t row, std::string_view s) {
    form::GotoXY(column, row);
    platform::console::WriteString(s);
}

void BuildErfTable() {
    form::GotoXY(35, 12);
    form::Beep();
    platform::console::WriteString(Sj("Error Function 計算中"));
    WriteAt(35, 13, Sj("   DX2/66 で約 1.5sec"));
    WriteAt(35, 14, "====================");
    double* e = engine.erfTable;
    e[0] = 0;
    int n = 40;
    const double s = std::sqrt(kPai);
    for (int i = 1; i < kErfEntries; ++i) {
        if (i > 1000) n = 20;
        if (i > 1500) n = 14;   // an even count: Simpson covers the whole step
        double lo = (i - 1) / 400.0, hi = i / 400.0;
        double v = e[i - 1] / (2 / s);
        e[i] = (v + Simpson(lo, hi, n)) * 2 / s;
        if (i % 100 == 0) WriteAt(static_cast<std::uint16_t>(55 - i / 100), 14, " ");
    }
    form::Beep();
    WriteAt(35, 12, "                     ");
    WriteAt(35, 13, "                     ");
    engine.erfBuilt = true;
}

}  // namespace

// ---------------------------------------------------------------- public ---

void InitExpressionEngine() {
    FillOperatorTable();
    arithErrorRecord = ArithErrorRecord{};
    // Installed, then installed once more over itself, as every arming does.
    platform::fpu::Install(ArithErrorHandler);
    platform::fpu::Install(ArithErrorHandler);
    arithErrorRecord.pending = false;
    engine.erfBuilt = false;
    for (auto& set : engine.cache) {
        for (CachedCode& c : set) {
            c.buffer = nullptr;
            c.length = 0;
        }
    }
}

void CompileExpression(const platform::Text<89>& text,
                       const settings::Coefficient (&coefficients)[settings::kCoefficientCount],
                       platform::Text<89>& message, bool& ok,
                       char* code, std::size_t codeSize) {
    message.Clear();
    if (codeSize > 0) std::memset(code, 0, codeSize);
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
                  const settings::Coefficient (&coefficients)[settings::kCoefficientCount],
                  double x, double& value, bool& ok, ErrorBits& bits) {
    ArithErrorRecord& rec = arithErrorRecord;
    rec.bits = 0;
    rec.pending = false;
    rec.abandon = false;
    value = 0;
    ok = false;
    if (codeSize == 0 || code[0] == 0) {
        bits |= rec.bits;
        return;
    }
    Arm();
    flagsClean = false;
    Run r;
    r.code = code;
    r.coefficients = coefficients;
    r.x = x;
    r.bits = &bits;
    r.count = 0;
    r.names[0] = FirstBytes(coefficients, std::make_index_sequence<8>{});
    r.names[1] = FirstBytes(coefficients + 8, std::make_index_sequence<8>{});
    bool running = true;
    std::size_t length = 0;
    if (CachedCode* cached = CachedItems(code, codeSize, length)) {
        if (!cached->resolved || cached->names[0] != r.names[0] || cached->names[1] != r.names[1])
            Resolve(*cached, r);
        running = RunItems(r, cached->items, cached->count);
    } else {
        ForEachItem(code, length, [&](std::size_t offset, std::size_t n) {
            if (!running) return;
            Item item;
            ReadItem(code, offset, n, item);
            running = RunItems(r, &item, 1);
        });
    }
    // A "no" to a report fails the evaluation at the latest here.
    if (running && r.count > 0 && !rec.abandon) {
        value = r.stack[r.count - 1];
        ok = true;
    }
    bits |= rec.bits;
}

double ErrorFunction(double a) {
    if (!engine.erfBuilt) BuildErfTable();
    if (a < 0) {
        form::Beep();
        platform::console::WriteString(Sj(" Error Function は正の引数をとるべし "));
        return 0;
    }
    if (a == 0) return 0;
    if (a >= 5) return 0.9999999999;
    if (std::isnan(a)) return a;
    double t = 400 * a;
    int i = static_cast<int>(t);
    if (i > kErfEntries - 2) i = kErfEntries - 2;
    const double* e = engine.erfTable;
    return e[i] + (e[i + 1] - e[i]) * (t - i);
}

bool ErfTableBuilt() { return engine.erfBuilt; }

double ErfTableEntry(int i) {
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
    form::Beep();
    form::GotoXY(2, 25);
    std::string_view report = Sj(" 計算エラーが発生した！ ");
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
    rec.abandon = true;
    {
        std::string shown(report);
        for (const Name& n : names)
            if (n.code == code) shown += n.text;
        platform::observer::Notice(shown);
    }
    const std::string_view question = Sj(kContinueQuestion);
    platform::console::WriteString("   ");
    platform::console::WriteString(question);
    written += 3 + question.size();
    while (!platform::keyboard::KeyAvailable()) platform::keyboard::Idle();
    std::uint8_t key = platform::keyboard::ReadKey();
    if (key == 'Y' || key == 'y') rec.abandon = false;
    // The report is blanked where it was written.
    form::GotoXY(2, 25);
    for (std::size_t i = 0; i < written; ++i) platform::console::WriteByte(' ');
    platform::fpu::Install(ArithErrorHandler);
}

}  // namespace calc
