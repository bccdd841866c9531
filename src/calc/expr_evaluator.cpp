#include "calc/expr_evaluator.h"
#include "calc/expr_testing.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "calc/arith_trap.h"
#include "calc/expr_functions.h"
#include "calc/expr_item_cache.h"
#include "calc/expr_operators.h"
#include "calc/expression.h"
#include "calc/quietly.h"
#include "form/calc_notice.h"
#include "form/screen_control.h"
#include "platform/fpu.h"
#include "platform/text.h"

namespace calc {

namespace {

using platform::Sj;
using settings::Coefficient;

constexpr int kStackSize = 31;   // the value stack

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

constexpr std::uint64_t kNoStretch = ~std::uint64_t{0};

struct State {
    // Whether the trapping flags are known to be clear in this evaluation:
    // they are from its first flag test on (a test delivers and clears what
    // it finds, library code puts the flags back).
    bool flagsClean = false;
    // The items of the codes run so far, read ahead.
    ItemCache items;
    // Whether evaluations try the fast path first (tests turn it off).
    bool fastPath = true;
    // The open stretch of fixed codes and its table (nullptr: none open,
    // and stretch a number no slot holds), and the last stretch's number.
    std::uint64_t stretch = kNoStretch;
    const Coefficient* stretchTable = nullptr;
    std::uint64_t lastStretch = 0;
    int slowEvaluations = 0;   // evaluations the fast path did not finish
};
State state;

// The trap record, read after every product and in the power loop.  Its
// place never changes, so it is fetched once, before the program starts (no
// evaluation runs from a static initialiser).
const ArithErrorRecord* const trapRecord = &ArithError();
// The same record as the evaluation starts it, and where the handler is
// kept: an evaluation arms the trap inline when it is in place already.
ArithErrorRecord* const evaluationRecord = &EvaluationRecord();
const platform::fpu::Handler* const installedHandler = platform::fpu::InstalledHandlerPlace();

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
    if (!state.flagsClean) {
        // Flags that code outside the evaluation left behind are not its
        // traps: they go, and the operation is done again.
        platform::fpu::LowerFlags(kTrappingFlags);
        state.flagsClean = true;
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

// The one-operand functions, run where their flags never reach the trap (out
// of line, as the item loop calls it).
[[gnu::noinline]] FnResult ApplyFunction(Op op, double a) {
    return Quietly([op, a] { return FunctionValue(op, a); });
}

// One evaluation: its coefficients and their first name bytes, its code, x,
// the caller's bits and the value stack.
struct Run : CoefficientNames {
    const char* code;
    double x;
    ErrorBits* bits;
    int count;
    double stack[kStackSize];
};

// a ^ b by repeated multiplication.
[[gnu::noinline]] bool Power(double a, double b, double& result) {
    const ArithErrorRecord& rec = *trapRecord;
    if (!(std::isgreaterequal(b, -32768.0) && std::islessequal(b, 32767.0))) return false;
    int n = static_cast<int>(b);
    if (n != b) return false;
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
    const ArithErrorRecord& rec = *trapRecord;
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
        ClearPending();
    }
    if (rec.abandon) {
        ClearAbandon();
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

// Runs n items; false stops the evaluation with ok FALSE.  Inlined into the
// evaluation, which runs it for every code.
[[gnu::always_inline]] inline bool RunItems(Run& r, const Item* items, int n) {
    double* stack = r.stack;
    int count = r.count;
    for (int i = 0; i < n; ++i) {
        const Item& item = items[i];
        double v = 0;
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
                if (trapRecord->pending || trapRecord->abandon) {
                    // Through a copy, as for the power below: v stays in a register.
                    double replaced = v;
                    if (!ConsumeTrap(r, replaced)) goto fail;
                    v = replaced;
                }
                break;
            case Action::Divide: {
                if (count < 2) goto fail;
                count -= 2;
                const double a = stack[count], b = stack[count + 1];
                v = b == 0 ? DivideByZero(r) : Mul(a, Div(1, b));
                break;
            }
            case Action::Power: {
                if (count < 2) goto fail;
                count -= 2;
                double power;
                if (!Power(stack[count], stack[count + 1], power)) goto fail;
                v = power;
                break;
            }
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

// The exact path: every item as it comes, the flags tested after each
// operation that may have raised one.  cached holds the code's items read
// ahead, or is nullptr for a code too long to keep (length bytes).
[[gnu::noinline]] void EvaluateExactly(const char* code, std::size_t length, CachedCode* cached,
                                       const Coefficient* coefficients, double x, double& value,
                                       bool& ok, ErrorBits& bits) {
    const ArithErrorRecord& rec = *trapRecord;
    value = 0;
    ok = false;
    ++state.slowEvaluations;
    state.flagsClean = false;
    Run r;
    r.code = code;
    r.coefficients = coefficients;
    r.x = x;
    r.bits = &bits;
    r.count = 0;
    r.names[0] = FirstBytes(coefficients, std::make_index_sequence<8>{});
    r.names[1] = FirstBytes(coefficients + 8, std::make_index_sequence<8>{});
    bool running = true;
    if (cached != nullptr) {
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

}  // namespace

namespace {

// No stretch of fixed codes open: the slots compared so far count no more.
void EndStretch() {
    state.stretch = kNoStretch;
    state.stretchTable = nullptr;
}

}  // namespace

void ForgetReadAheadItems() {
    ForgetCachedCodes(state.items);
    EndStretch();
}

FixedCodes::FixedCodes(const Coefficient (&coefficients)[settings::kCoefficientCount]) {
    state.stretch = ++state.lastStretch;
    state.stretchTable = coefficients;
}

FixedCodes::~FixedCodes() { EndStretch(); }

void SetFastPathForTesting(bool on) {
    state.fastPath = on;
    EndStretch();
}

int SlowEvaluationsForTesting() { return state.slowEvaluations; }

void EvaluateExactlyCached(CachedCode& code, const Coefficient* coefficients, double x, double& value, bool& ok,
                           ErrorBits& bits) {
    EvaluateExactly(code.buffer, code.length, &code, coefficients, x, value, ok, bits);
}

namespace {

// An evaluation of a code read ahead whose text the caller found in its slot:
// its program compiled again first when it was compiled for other names,
// then run.  In a stretch of fixed codes over this table, the slot needs no
// comparison again in it; over another table (whose names the program may be
// compiled for now), it needs one at its next evaluation.
inline void EvaluateKept(CachedCode& code, const Coefficient* coefficients, double x, double& value, bool& ok,
                         ErrorBits& bits) {
    code.checkedIn = coefficients == state.stretchTable ? state.stretch : 0;
    if (code.fast.run == nullptr || !NamesAsCompiled(code.fast, coefficients)) [[unlikely]]
        return CompileAndRunFast(code, coefficients, x, value, ok, bits);
    code.fast.run(code, coefficients, x, value, ok, bits);
}

// An evaluation whose code is not in the way last found in its set, is not
// kept yet, is too long to keep, or runs on the exact path only.
[[gnu::noinline]] void EvaluateUncached(const char* code, std::size_t codeSize, const Coefficient* coefficients,
                                        double x, double& value, bool& ok, ErrorBits& bits) {
    ArmForEvaluation();
    std::size_t length = 0;
    CachedCode* cached = CachedItems(state.items, code, codeSize, length);
    if (cached != nullptr && state.fastPath) return EvaluateKept(*cached, coefficients, x, value, ok, bits);
    EvaluateExactly(code, length, cached, coefficients, x, value, ok, bits);
}

// A kept code's evaluation when the arming has something to set.
[[gnu::noinline]] void ArmAndEvaluateKept(CachedCode& cached, const Coefficient* coefficients, double x,
                                          double& value, bool& ok, ErrorBits& bits) {
    ArmForEvaluation();
    EvaluateKept(cached, coefficients, x, value, ok, bits);
}

// The evaluation of a code that the slot holds: the arming
// (ArmForEvaluation) inline when the handler is installed and the rounding
// cut toward zero, as they mostly are (the record started alone).  kChecked:
// its names were compared in this stretch of fixed codes, its program runs
// at once.
template <bool kChecked>
[[gnu::always_inline]] inline void EvaluateHeld(CachedCode& cached, const Coefficient* coefficients, double x,
                                                double& value, bool& ok, ErrorBits& bits) {
    if (*installedHandler != ArithErrorHandler || !platform::fpu::CutsTowardZero()) [[unlikely]]
        return ArmAndEvaluateKept(cached, coefficients, x, value, ok, bits);
    evaluationRecord->bits = 0;
    evaluationRecord->pending = false;
    evaluationRecord->abandon = false;
    if constexpr (kChecked) {
        cached.fast.run(cached, coefficients, x, value, ok, bits);
    } else {
        EvaluateKept(cached, coefficients, x, value, ok, bits);
    }
}

// The slot last found for the buffer, when it may hold a longer text.
[[gnu::noinline]] void EvaluateIfHeld(CachedCode& cached, std::size_t codeSize, const Coefficient* coefficients,
                                      double x, double& value, bool& ok, ErrorBits& bits) {
    if (!HoldsCode(cached, cached.buffer, codeSize))
        return EvaluateUncached(cached.buffer, codeSize, coefficients, x, value, ok, bits);
    EvaluateHeld<false>(cached, coefficients, x, value, ok, bits);
}

[[gnu::noinline]] void EvaluateEmpty(double& value, bool& ok, ErrorBits& bits) {
    value = 0;
    ok = false;
    ++state.slowEvaluations;
    StartEvaluationRecord();
    bits |= trapRecord->bits;
}

// An evaluation outside a stretch of fixed codes, or of a code not yet
// compared in it; cached: the slot last found for the buffer, or nullptr.
// The fast path writes value and ok at its end, the exact path at its start.
[[gnu::noinline]] void EvaluateComparing(CachedCode* cached, const char* code, std::size_t codeSize,
                                         const Coefficient* coefficients, double x, double& value, bool& ok,
                                         ErrorBits& bits) {
    if (codeSize == 0 || code[0] == 0) return EvaluateEmpty(value, ok, bits);
    // A code kept with its items: the lookup touches nothing but the cache,
    // so the arming can follow it.
    if (!state.fastPath) cached = nullptr;
    if (cached == nullptr) return EvaluateUncached(code, codeSize, coefficients, x, value, ok, bits);
    if (cached->shortText && codeSize >= 16) {
        if (!HoldsShortCode(*cached, code)) return EvaluateUncached(code, codeSize, coefficients, x, value, ok, bits);
    } else if (cached->fourWords && codeSize >= 32) {
        if (!HoldsFourWordCode(*cached, code))
            return EvaluateUncached(code, codeSize, coefficients, x, value, ok, bits);
    } else {
        return EvaluateIfHeld(*cached, codeSize, coefficients, x, value, ok, bits);
    }
    EvaluateHeld<false>(*cached, coefficients, x, value, ok, bits);
}

}  // namespace

void EvaluateCode(const char* code, std::size_t codeSize,
                  const settings::Coefficient (&coefficients)[settings::kCoefficientCount],
                  double x, double& value, bool& ok, ErrorBits& bits) {
    // A code compared already in this stretch of fixed codes (only the fast
    // path marks a slot so): its program at once.
    CachedCode* cached = RecentSlot(state.items, code);
    if (cached == nullptr || cached->checkedIn != state.stretch || coefficients != state.stretchTable) [[unlikely]]
        return EvaluateComparing(cached, code, codeSize, coefficients, x, value, ok, bits);
    EvaluateHeld<true>(*cached, coefficients, x, value, ok, bits);
}

}  // namespace calc
