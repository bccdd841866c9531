// Running a fast program (calc/expr_fast_path.h): each operation jumps
// straight to the next one's code, whose address it holds.
#include "calc/expr_fast_path.h"

#include <cmath>
#include <cstring>
#include <limits>
#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "calc/erf.h"
#include "calc/expr_functions.h"
#include "calc/expr_item_cache.h"
#include "calc/expr_testing.h"
#include "platform/fpu.h"

namespace calc {

namespace {

using settings::Coefficient;
using namespace fast_path;

// The smallest and largest magnitude of the results so far (on x86-64 kept
// in vector registers: three instructions a result).
#if defined(__x86_64__)
struct Bounds {
    __m128d low = _mm_set_sd(std::numeric_limits<double>::infinity());
    __m128d high = _mm_setzero_pd();
    void Take(double r) {
        const __m128d m = _mm_and_pd(_mm_set_sd(r), _mm_castsi128_pd(_mm_set_epi64x(0, 0x7FFFFFFFFFFFFFFF)));
        low = _mm_min_sd(low, m);
        high = _mm_max_sd(high, m);
    }
    bool Usual() const { return _mm_cvtsd_f64(low) >= kLowestUsual && _mm_cvtsd_f64(high) < kAboveUsual; }
};
#else
struct Bounds {
    double low = std::numeric_limits<double>::infinity();
    double high = 0;
    void Take(double r) {
        const double m = std::fabs(r);
        low = m < low ? m : low;
        high = m > high ? m : high;
    }
    bool Usual() const { return low >= kLowestUsual && high < kAboveUsual; }
};
#endif

// a ^ b by repeated multiplication, as the exact path multiplies (1 * a is
// a); false where the exact path fails or traps.
inline bool Power(double a, double b, double& result, Bounds& bounds) {
    std::int32_t n = 0;
    if (!WholePower(b, n)) return false;
    if (n == 0) {
        result = 1;
        return true;
    }
    double f = a;
    if (n < 0) {
        if (a == 0) return false;   // a trap at once
        f = 1 / a;
        n = -n;
    }
    double r = f;
    bounds.Take(r);
    for (std::int32_t i = 1; i < n; ++i) {
        r = r * f;
        bounds.Take(r);
    }
    result = r;
    return true;
}

// A function's value; false where the exact path shows something (the error
// function's table or its complaint), fails, or would meet a result it tests.
[[gnu::noinline]] bool Function(Op function, double a, double& result, ErrorBits& bits) {
    if (function == Op::Erf && (!ErfTableBuilt() || !(a >= 0))) return false;
    const FnResult f = FunctionValue(function, a);
    if (f.status != FnStatus::Ok || !LeafOk(f.value)) return false;
    bits |= f.bits;
    result = f.value;
    return true;
}

// Sine, cosine, tangent or arc tangent: glibc computes these to nearest in
// any rounding, so called to nearest they give the same bits without
// switching the rounding twice inside.
template <class F>
[[gnu::always_inline]] inline double Trigonometric(F f, double a, const platform::fpu::NearestControls& nearest) {
#if defined(__GLIBC__)
    return platform::fpu::CallToNearest(f, a, nearest);
#else
    (void)nearest;
    return f(a);
#endif
}

// The operations of p, run.  Without functions it calls nothing, and so
// keeps everything in registers; without the value stack and powers
// (kStack false) it keeps fewer of them.
template <bool kFunctions, bool kStack>
void Run(CachedCode& code, const Coefficient* coefficients, double x, double& value, bool& ok, ErrorBits& bits) {
    FastProgram& p = code.fast;
    double* const slot = p.slots;
    const char* const table = reinterpret_cast<const char*>(coefficients);
    double stack[kStackSize];
    int sp = 0;
    double acc = 0;
    Bounds bounds;
    ErrorBits functionBits = 0;
    // The control register for the calls made to nearest.
    const platform::fpu::NearestControls nearest =
        kFunctions && p.toNearest ? platform::fpu::MakeNearestControls() : platform::fpu::NearestControls{};
    // Each operation jumps straight to the next one's code.
    static const void* const kCode[] = {
        &&fetchX, &&fetchCoefficient, &&load, &&push, &&addLeaf, &&addStack, &&subLeaf, &&rsubLeaf,
        &&subStack, &&mulLeaf, &&mulStack, &&divLeaf, &&recipAcc, &&divStack, &&powConst, &&powLeaf,
        &&rpowLeaf, &&powStack, &&mulAddLeaf, &&mulSubLeaf, &&addProduct, &&subProduct, &&square,
        &&squareAdd, &&squareSub, &&sine, &&cosine, &&tangent, &&arcTangent, &&exponential,
        &&errorFunction, &&function, &&end,
    };
    static_assert(sizeof kCode / sizeof kCode[0] == static_cast<int>(FastKind::End) + 1);
    if (p.codeFrom != kCode) [[unlikely]] {
        for (FastOp* o = p.ops;; ++o) {
            o->code = kCode[static_cast<int>(o->kind)];
            if (o->kind == FastKind::End) break;
        }
        p.codeFrom = kCode;
    }
    const FastOp* op = p.ops;
#define KURVIX_NEXT goto*(++op)->code
// The operations of the value stack and the powers.
#define KURVIX_STACK(...)                          \
    if constexpr (kStack) {                        \
        __VA_ARGS__                                \
    } else {                                       \
        __builtin_unreachable();                   \
    }
    goto* op->code;
fetchX:
    if (!LeafOk(x)) goto exact;
    slot[0] = acc = x;
    KURVIX_NEXT;
fetchCoefficient: {
    const char* const where = table + op->number;
#if defined(__x86_64__)
    // The value straight into a vector register and its bits read apart for
    // the test: the test stays off the way of the value.
    std::uint64_t u;
    std::memcpy(&u, where, sizeof u);
    asm("movsd %1, %0" : "=x"(acc) : "m"(*reinterpret_cast<const double*>(where)));
    if (!LeafBitsOk(u)) goto exact;
#else
    std::memcpy(&acc, where, sizeof acc);
    if (!LeafOk(acc)) goto exact;
#endif
    slot[op->slot] = acc;
    KURVIX_NEXT;
}
load:
    acc = slot[op->slot];
    KURVIX_NEXT;
push:
    KURVIX_STACK({
        stack[sp++] = acc;
        KURVIX_NEXT;
    })
addLeaf:
    acc = acc + slot[op->slot];
    bounds.Take(acc);
    KURVIX_NEXT;
addStack:
    KURVIX_STACK({
        acc = stack[--sp] + acc;
        bounds.Take(acc);
        KURVIX_NEXT;
    })
subLeaf:
    acc = acc - slot[op->slot];
    bounds.Take(acc);
    KURVIX_NEXT;
rsubLeaf:
    acc = slot[op->slot] - acc;
    bounds.Take(acc);
    KURVIX_NEXT;
subStack:
    KURVIX_STACK({
        acc = stack[--sp] - acc;
        bounds.Take(acc);
        KURVIX_NEXT;
    })
mulLeaf:
    acc = acc * slot[op->slot];
    bounds.Take(acc);
    KURVIX_NEXT;
mulStack:
    KURVIX_STACK({
        acc = stack[--sp] * acc;
        bounds.Take(acc);
        KURVIX_NEXT;
    })
divLeaf: {
    const double b = slot[op->slot];
    if (b == 0) goto exact;   // its notice, on the exact path
    const double reciprocal = 1 / b;
    bounds.Take(reciprocal);
    acc = acc * reciprocal;
    bounds.Take(acc);
    KURVIX_NEXT;
}
recipAcc:
    if (acc == 0) goto exact;
    acc = 1 / acc;
    bounds.Take(acc);
    KURVIX_NEXT;
divStack:
    KURVIX_STACK({
        const double a = stack[--sp];
        if (acc == 0) goto exact;
        const double reciprocal = 1 / acc;
        bounds.Take(reciprocal);
        acc = a * reciprocal;
        bounds.Take(acc);
        KURVIX_NEXT;
    })
powConst:
    KURVIX_STACK({
        if (!Power(acc, op->number, acc, bounds)) goto exact;
        KURVIX_NEXT;
    })
powLeaf:
    KURVIX_STACK({
        if (!Power(acc, slot[op->slot], acc, bounds)) goto exact;
        KURVIX_NEXT;
    })
rpowLeaf:
    KURVIX_STACK({
        if (!Power(slot[op->slot], acc, acc, bounds)) goto exact;
        KURVIX_NEXT;
    })
powStack:
    KURVIX_STACK({
        const double a = stack[--sp];
        if (!Power(a, acc, acc, bounds)) goto exact;
        KURVIX_NEXT;
    })
mulAddLeaf:
    acc = acc * slot[op->slot];
    bounds.Take(acc);
    acc = acc + slot[op->second];
    bounds.Take(acc);
    KURVIX_NEXT;
mulSubLeaf:
    acc = acc * slot[op->slot];
    bounds.Take(acc);
    acc = acc - slot[op->second];
    bounds.Take(acc);
    KURVIX_NEXT;
square:
    acc = acc * acc;
    bounds.Take(acc);
    KURVIX_NEXT;
squareAdd:
    acc = acc * acc;
    bounds.Take(acc);
    acc = acc + slot[op->second];
    bounds.Take(acc);
    KURVIX_NEXT;
squareSub:
    acc = acc * acc;
    bounds.Take(acc);
    acc = acc - slot[op->second];
    bounds.Take(acc);
    KURVIX_NEXT;
addProduct: {
    const double product = slot[op->slot] * slot[op->second];
    bounds.Take(product);
    acc = acc + product;
    bounds.Take(acc);
    KURVIX_NEXT;
}
subProduct: {
    const double product = slot[op->slot] * slot[op->second];
    bounds.Take(product);
    acc = acc - product;
    bounds.Take(acc);
    KURVIX_NEXT;
}
// The functions as FunctionValue computes them, checked as Function checks
// them.
#define KURVIX_FUNCTION(call)                      \
    if constexpr (kFunctions) {                    \
        acc = call;                                \
        if (!LeafOk(acc)) goto exact;            \
        KURVIX_NEXT;                               \
    } else {                                       \
        __builtin_unreachable();                   \
    }
sine:
    KURVIX_FUNCTION(Trigonometric([](double a) { return std::sin(a); }, acc, nearest));
cosine:
    KURVIX_FUNCTION(Trigonometric([](double a) { return std::cos(a); }, acc, nearest));
tangent:
    KURVIX_FUNCTION(Trigonometric([](double a) { return std::tan(a); }, acc, nearest));
arcTangent:
    KURVIX_FUNCTION(Trigonometric([](double a) { return std::atan(a); }, acc, nearest));
exponential:
    KURVIX_FUNCTION(Exp(acc));
#undef KURVIX_FUNCTION
errorFunction:
    // Not before the table is built nor below 0: the exact path shows them.
    if constexpr (kFunctions) {
        // Through a copy, here and below: acc stays in a register.
        double e;
        if (!ErrorFunctionQuietly(acc, e) || !LeafOk(e)) goto exact;
        acc = e;
        KURVIX_NEXT;
    } else {
        __builtin_unreachable();
    }
function:
    if constexpr (kFunctions) {
        double f;
        if (!Function(op->function, acc, f, functionBits)) goto exact;
        acc = f;
        KURVIX_NEXT;
    } else {
        __builtin_unreachable();
    }
#undef KURVIX_NEXT
#undef KURVIX_STACK
end:
    if (!bounds.Usual()) goto exact;
    value = acc;
    ok = true;
    bits |= functionBits;
    return;
exact:
    EvaluateExactlyCached(code, coefficients, x, value, ok, bits);
}

}  // namespace

void CompileAndRunFast(CachedCode& code, const Coefficient* coefficients, double x, double& value, bool& ok,
                       ErrorBits& bits) {
    FastProgram& p = code.fast;
    CompileFastProgram(p, code.items, code.count, code.text, coefficients);
    p.run = !p.runnable ? EvaluateExactlyCached : p.functions ? Run<true, true> : p.stack ? Run<false, true> : Run<false, false>;
    p.run(code, coefficients, x, value, ok, bits);
}

}  // namespace calc
