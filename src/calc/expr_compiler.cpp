// The compiler behind CompileExpression (calc/expression.h): ordinary
// notation to reverse-Polish code by the operator-stack method.
//
// The text is copied (the caller's stays as it is) and a "0" put in front of
// every "-" at its start or right after "(".  Tokens end at the delimiters
// , ^ * / - + and the three kinds of bracket, and are kept to 41 bytes; one
// that begins with a letter or "$" is put in upper case.  X, PAI and the
// coefficient names are operands before anything else; then come brackets,
// operators, the 14 function names and numbers (with an optional unit letter).
// An invalid token is written at the cursor and becomes the message; other
// failures leave the token or one of the compiler's own messages.  The
// operator stack holds 31 entries.
#include "calc/expression.h"

#include <cstring>
#include <string_view>

#include "calc/expr_operators.h"
#include "calc/expr_text.h"
#include "platform/console.h"
#include "platform/text.h"

namespace calc {

namespace {

using platform::Sj;
using platform::Text;
using settings::Coefficient;
using settings::kCoefficientCount;

constexpr int kStackSize = 31;   // the operator stack

enum class TokenKind : std::uint8_t {
    Number, Operand, Function, Operator, OpenBracket, CloseBracket, End, Invalid,
};

struct Token {
    Text<kTokenSize> text;
    TokenKind kind = TokenKind::End;
    std::uint8_t mark = 1;
    std::uint16_t priority = 0;
};

// The compiler's working state: its copy of the text, where it reads, the
// token just read and the operator stack.
struct Compiler {
    char text[kTextSize] = {};
    std::size_t position = 0;
    bool endOfText = false;
    bool finished = false;
    Token token;
    Token operatorStack[kStackSize];
    int stackCount = 0;
};

Compiler compiler;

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
    char* t = compiler.text;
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
    Token& tk = compiler.token;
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
        if (row >= 0) tk.priority = OperatorTableRow(row).priority;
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
    Token& tk = compiler.token;
    if (compiler.endOfText) {
        compiler.finished = true;
        tk.kind = TokenKind::End;   // the previous text stays
        return;
    }
    char buffer[kTokenSize];
    std::size_t n = 0;
    const char* t = compiler.text;
    std::size_t& p = compiler.position;
    if (p >= kTextSize || t[p] == 0) {
        compiler.endOfText = true;
    } else {
        char c = t[p++];
        buffer[n++] = c;
        if (!IsDelimiter(c)) {
            for (;;) {
                if (p >= kTextSize || t[p] == 0) {
                    compiler.endOfText = true;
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
    if (compiler.stackCount >= kStackSize) return Step::StackFull;
    compiler.operatorStack[compiler.stackCount++] = t;
    return Step::Ok;
}

const Token& Top() { return compiler.operatorStack[compiler.stackCount - 1]; }

Step PopAppend(CodeOut& out) {
    --compiler.stackCount;
    return AppendItem(out, compiler.operatorStack[compiler.stackCount].text.View());
}

Step OperatorStep(CodeOut& out) {
    const Token& t = compiler.token;
    while (compiler.stackCount > 0 && Top().kind != TokenKind::OpenBracket &&
           Top().priority >= t.priority) {
        if (Step s = PopAppend(out); s != Step::Ok) return s;
    }
    return Push(t);
}

Step CloseStep(CodeOut& out) {
    if (compiler.stackCount == 0) return Step::Ok;
    while (Top().kind != TokenKind::OpenBracket) {
        if (Step s = PopAppend(out); s != Step::Ok) return s;
        if (compiler.stackCount == 0) return Step::Ok;
    }
    --compiler.stackCount;   // the opening bracket
    if (compiler.stackCount > 0 && Top().mark == 0) {
        if (Top().kind == TokenKind::OpenBracket) return Step::Fail;
        return PopAppend(out);   // the function whose argument just closed
    }
    return Step::Ok;
}

// Flush at the end: Fail when an opening bracket is still open.
Step FlushStep(CodeOut& out) {
    while (compiler.stackCount > 0) {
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
    const Token& tk = compiler.token;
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
        if (compiler.finished) {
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
                if (compiler.finished) {
                    message = Sj("式が途中で切れている");
                    return false;
                }
                if (tk.text.bytes[0] != '(') {
                    message = Sj("\"(\" が無い");
                    return false;
                }
                compiler.token.kind = TokenKind::OpenBracket;   // even when a coefficient is named "("
                compiler.token.mark = 1;
                if (Step s = Push(tk); s != Step::Ok) return failWith(s, {});
                state = kExpectOperand;
                break;
            default:   // End after a closing bracket: the next read finishes
                break;
        }
    }
}

}  // namespace

void CompileExpression(const platform::Text<89>& text,
                       const settings::Coefficient (&coefficients)[settings::kCoefficientCount],
                       platform::Text<89>& message, bool& ok,
                       char* code, std::size_t codeSize) {
    message.Clear();
    if (codeSize > 0) std::memset(code, 0, codeSize);
    std::memcpy(compiler.text, text.bytes, kTextSize);
    compiler.position = 0;
    compiler.endOfText = false;
    compiler.finished = false;
    compiler.token = Token{};
    compiler.stackCount = 0;
    RewriteUnaryMinus();
    CodeOut out{code, codeSize, 0};
    ok = Parse(coefficients, message, out);
}

}  // namespace calc
