#include "calc/expr_fast_path.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "calc/erf.h"
#include "calc/expr_functions.h"
#include "calc/expr_item_cache.h"
#include "platform/fpu.h"

namespace calc {

namespace {

using settings::Coefficient;

constexpr int kStackSize = 31;   // the exact path's value stack

inline std::uint64_t Bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Zero or a normal number: what the exact path may meet as an operand
// without a flag test.
inline bool LeafOk(double v) {
    const std::uint64_t u = Bits(v) << 1;
    return u == 0 || u - (std::uint64_t{1} << 53) < (std::uint64_t{0x7FE} << 53);
}

// A result after which the exact path makes no flag test: exponent field 2
// to 7FDh.
constexpr double kLowestUsual = 0x1p-1021;
constexpr double kAboveUsual = 0x1p1023;
inline bool Usual(double r) {
    const double m = std::fabs(r);
    return m >= kLowestUsual && m < kAboveUsual;
}

// The whole exponent of a ^ b, as the exact path accepts it.
inline bool WholePower(double b, std::int32_t& n) {
    if (!(std::isgreaterequal(b, -32768.0) && std::islessequal(b, 32767.0))) return false;
    n = static_cast<std::int32_t>(b);
    return n == b;
}

// Whether every name begins with the eight bytes the program was compiled
// for (on x86-64 two names to a vector register).
inline bool NamesAsCompiled(const FastProgram& p, const Coefficient* c) {
#if defined(__x86_64__)
    __m128i diff = _mm_setzero_si128();
    for (int i = 0; i < settings::kCoefficientCount; i += 2) {
        const __m128d low = _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c[i].name.bytes)));
        const __m128i pair = _mm_castpd_si128(_mm_loadh_pd(low, reinterpret_cast<const double*>(c[i + 1].name.bytes)));
        diff = _mm_or_si128(diff, _mm_xor_si128(pair, _mm_load_si128(reinterpret_cast<const __m128i*>(p.names + i))));
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(diff, _mm_setzero_si128())) == 0xFFFF;
#else
    std::uint64_t diff = 0;
    for (int i = 0; i < settings::kCoefficientCount; ++i) diff |= NameWord(c[i]) ^ p.names[i];
    return diff == 0;
#endif
}

// ---- Compiling -------------------------------------------------------------

enum class NodeKind : std::uint8_t { Leaf, Unary, Binary };

struct Node {
    NodeKind kind = NodeKind::Leaf;
    Op op = Op::None;
    std::uint8_t slot = 0;       // Leaf
    bool number = false;         // Leaf: a number (its slot is its own)
    std::int16_t left = -1, right = -1;   // Unary: left only
};

struct Compilation {
    explicit Compilation(FastProgram& program) : p(program) {}

    FastProgram& p;
    Node nodes[kCachedItems];
    int nodeCount = 0;
    std::int16_t stack[kStackSize] = {};   // the value stack, as nodes
    int count = 0;
    int slotCount = 1;   // slot 0 is X
    bool usesX = false;
    int coefficientCount = 0;
    std::uint8_t coefficient[settings::kCoefficientCount] = {};       // which coefficient ...
    std::uint8_t coefficientSlot[settings::kCoefficientCount] = {};   // ... goes in which slot
    int opCount = 0;
    int depth = 0, maxDepth = 0;
    bool ok = true;

    bool Emit(FastKind kind, std::uint8_t slot = 0, Op function = Op::None, std::int32_t number = 0) {
        if (opCount >= kFastOps) return ok = false;
        p.ops[opCount++] = FastOp{kind, slot, function, number};
        if (kind == FastKind::Function) p.functions = true;
        return true;
    }

    int NewSlot(double v) {
        if (slotCount >= kFastSlots) {
            ok = false;
            return 0;
        }
        p.slots[slotCount] = v;
        return slotCount++;
    }

    int CoefficientSlot(int k) {
        for (int j = 0; j < coefficientCount; ++j)
            if (coefficient[j] == k) return coefficientSlot[j];
        const int s = NewSlot(0);
        coefficient[coefficientCount] = static_cast<std::uint8_t>(k);
        coefficientSlot[coefficientCount] = static_cast<std::uint8_t>(s);
        ++coefficientCount;
        return s;
    }

    void PushLeaf(int slot, bool number) {
        if (count >= kStackSize || nodeCount >= kCachedItems) {
            ok = false;
            return;
        }
        nodes[nodeCount] = Node{NodeKind::Leaf, Op::None, static_cast<std::uint8_t>(slot), number};
        stack[count++] = static_cast<std::int16_t>(nodeCount++);
    }

    void PushOperation(NodeKind kind, Op op) {
        const int operands = kind == NodeKind::Binary ? 2 : 1;
        if (count < operands || nodeCount >= kCachedItems) {
            ok = false;
            return;
        }
        Node n{kind, op};
        if (kind == NodeKind::Binary) {
            n.right = stack[--count];
            n.left = stack[--count];
        } else {
            n.left = stack[--count];
        }
        nodes[nodeCount] = n;
        stack[count++] = static_cast<std::int16_t>(nodeCount++);
    }

    const Node& At(int i) const { return nodes[i]; }
    bool IsLeaf(int i) const { return nodes[i].kind == NodeKind::Leaf; }

    // The operations that leave node i's value in the accumulator.
    void Generate(int i);
    void GenerateBinary(const Node& n);
};

void Compilation::GenerateBinary(const Node& n) {
    const Node& r = At(n.right);
    const Node& l = At(n.left);
    if (IsLeaf(n.right)) {
        Generate(n.left);
        switch (n.op) {
            case Op::Plus: Emit(FastKind::AddLeaf, r.slot); return;
            case Op::Minus: Emit(FastKind::SubLeaf, r.slot); return;
            case Op::Times: Emit(FastKind::MulLeaf, r.slot); return;
            case Op::Divide:
                if (!r.number) {
                    Emit(FastKind::DivLeaf, r.slot);
                    return;
                }
                // A number divides through its reciprocal, computed here as
                // the exact path computes it at every run.
                {
                    const double b = p.slots[r.slot];
                    if (b == 0) {
                        ok = false;   // the notice of every run
                        return;
                    }
                    const double reciprocal = 1 / b;
                    if (!Usual(reciprocal)) {
                        ok = false;
                        return;
                    }
                    p.slots[r.slot] = reciprocal;
                }
                Emit(FastKind::MulLeaf, r.slot);
                return;
            case Op::Power:
                if (!r.number) {
                    Emit(FastKind::PowLeaf, r.slot);
                    return;
                }
                {
                    std::int32_t power = 0;
                    if (!WholePower(p.slots[r.slot], power)) {
                        ok = false;   // fails at every run
                        return;
                    }
                    Emit(FastKind::PowConst, 0, Op::None, power);
                }
                return;
            default: ok = false; return;
        }
    }
    if (IsLeaf(n.left)) {
        Generate(n.right);
        switch (n.op) {
            case Op::Plus: Emit(FastKind::AddLeaf, l.slot); return;
            case Op::Minus: Emit(FastKind::RSubLeaf, l.slot); return;
            case Op::Times: Emit(FastKind::MulLeaf, l.slot); return;
            case Op::Divide:
                Emit(FastKind::RecipAcc);
                // 1 * r is r, exactly and without a flag: 1 / (...) is the
                // reciprocal alone.
                if (!l.number || p.slots[l.slot] != 1) Emit(FastKind::MulLeaf, l.slot);
                return;
            case Op::Power: Emit(FastKind::RPowLeaf, l.slot); return;
            default: ok = false; return;
        }
    }
    Generate(n.left);
    Emit(FastKind::Push);
    if (++depth > maxDepth) maxDepth = depth;
    Generate(n.right);
    --depth;
    switch (n.op) {
        case Op::Plus: Emit(FastKind::AddStack); return;
        case Op::Minus: Emit(FastKind::SubStack); return;
        case Op::Times: Emit(FastKind::MulStack); return;
        case Op::Divide: Emit(FastKind::DivStack); return;
        case Op::Power: Emit(FastKind::PowStack); return;
        default: ok = false; return;
    }
}

void Compilation::Generate(int i) {
    if (!ok) return;
    const Node& n = At(i);
    switch (n.kind) {
        case NodeKind::Leaf: Emit(FastKind::Load, n.slot); return;
        case NodeKind::Unary:
            Generate(n.left);
            Emit(FastKind::Function, 0, n.op);
            return;
        case NodeKind::Binary: GenerateBinary(n); return;
    }
}

// Scales a number by its unit as the exact path does at every run; false
// when that would test the flags there.
bool ScaledAhead(double v, Scale scale, double& scaled) {
    if (!LeafOk(v)) return false;
    switch (scale) {
        case Scale::None: scaled = v; return true;
        case Scale::Micro: scaled = v / 1000000; return Usual(scaled);
        case Scale::Milli: scaled = v / 1000; return Usual(scaled);
        case Scale::Kilo: scaled = v * 1000; return Usual(scaled);
        case Scale::Mega: {
            const double k = v * 1000;
            scaled = k * 1000;
            return Usual(k) && Usual(scaled);
        }
    }
    return false;
}

}  // namespace

void CompileFastProgram(FastProgram& p, const Item* items, int count, const char* text,
                        const Coefficient* coefficients) {
    p.built = true;
    p.runnable = false;
    p.functions = false;
    for (int i = 0; i < settings::kCoefficientCount; ++i) p.names[i] = NameWord(coefficients[i]);
    CoefficientNames names;
    names.coefficients = coefficients;
    names.names[0] = FirstBytes(coefficients, std::make_index_sequence<8>{});
    names.names[1] = FirstBytes(coefficients + 8, std::make_index_sequence<8>{});

    Compilation c{p};
    for (int i = 0; i < count && c.ok; ++i) {
        const Item& item = items[i];
        if (!item.named) {
            switch (item.action) {
                case Action::PushX:
                    c.usesX = true;
                    c.PushLeaf(0, false);
                    break;
                case Action::Push:
                case Action::PushScaled: {
                    double v = 0;
                    if (!ScaledAhead(item.value, item.action == Action::Push ? Scale::None : item.scale, v))
                        return;
                    c.PushLeaf(c.NewSlot(v), true);
                    break;
                }
                default: return;   // fails at every run
            }
            continue;
        }
        // A name: the first coefficient of that name, else its operator row.
        const char* s = text + item.offset;
        std::uint64_t m[2];
        Candidates(names.names, FirstByte(s, item.length), m);
        if (item.length >= 8 && (m[0] | m[1]) != 0) return;   // beyond the bytes kept
        const int k = FindCoefficient(names, s, item.length);
        if (k >= 0) {
            c.PushLeaf(c.CoefficientSlot(k), false);
            continue;
        }
        switch (OperatorAction(item)) {
            case Action::Unary:
                if (item.op == Op::None) return;
                c.PushOperation(NodeKind::Unary, item.op);
                break;
            case Action::Plus:
            case Action::Minus:
            case Action::Times:
            case Action::Divide:
            case Action::Power: c.PushOperation(NodeKind::Binary, item.op); break;
            default: return;
        }
    }
    if (!c.ok || c.count == 0) return;
    // X and the coefficients' values first, then every value left on the
    // stack, as the exact path computes them all; the top one is the result.
    if (c.usesX) c.Emit(FastKind::FetchX);
    for (int j = 0; j < c.coefficientCount; ++j) {
        const auto offset = c.coefficient[j] * sizeof(Coefficient) + offsetof(Coefficient, value);
        c.Emit(FastKind::FetchCoefficient, c.coefficientSlot[j], Op::None, static_cast<std::int32_t>(offset));
    }
    const int fetched = c.opCount;
    for (int i = 0; i < c.count && c.ok; ++i) c.Generate(c.stack[i]);
    // A fetch leaves its value in the accumulator: the fetch of what is
    // loaded first goes last and takes the place of that load.
    if (fetched > 0 && c.opCount > fetched && p.ops[fetched].kind == FastKind::Load) {
        for (int j = 0; j < fetched; ++j) {
            if (p.ops[j].slot != p.ops[fetched].slot) continue;
            const FastOp fetch = p.ops[j];
            for (int i = j; i < fetched - 1; ++i) p.ops[i] = p.ops[i + 1];
            p.ops[fetched - 1] = fetch;
            for (int i = fetched + 1; i < c.opCount; ++i) p.ops[i - 1] = p.ops[i];
            --c.opCount;
            break;
        }
    }
    c.Emit(FastKind::End);
    p.runnable = c.ok && c.maxDepth < kStackSize;
}

namespace {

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
    FnResult f;
#if defined(__GLIBC__)
    // glibc computes these to nearest in any rounding: called to nearest,
    // they give the same bits without switching the rounding twice.
    if (function == Op::Sin || function == Op::Cos || function == Op::Tan || function == Op::Atan) {
        platform::fpu::LibraryToNearest nearest;
        f = FunctionValue(function, a);
    } else {
        f = FunctionValue(function, a);
    }
#else
    f = FunctionValue(function, a);
#endif
    if (f.status != FnStatus::Ok || !LeafOk(f.value)) return false;
    bits |= f.bits;
    result = f.value;
    return true;
}

// The operations of p, run.  Without functions it calls nothing, and so
// keeps everything in registers.
template <bool kFunctions>
bool Run(FastProgram& p, const Coefficient* coefficients, double x, double& value, ErrorBits& bits) {
    double* const slot = p.slots;
    const char* const table = reinterpret_cast<const char*>(coefficients);
    double stack[kStackSize];
    int sp = 0;
    double acc = 0;
    Bounds bounds;
    ErrorBits functionBits = 0;
    // Each operation jumps straight to the next one's code.
    static const void* const kCode[] = {
        &&fetchX, &&fetchCoefficient, &&load, &&push, &&addLeaf, &&addStack, &&subLeaf, &&rsubLeaf,
        &&subStack, &&mulLeaf, &&mulStack, &&divLeaf, &&recipAcc, &&divStack, &&powConst, &&powLeaf,
        &&rpowLeaf, &&powStack, &&function, &&end,
    };
    static_assert(sizeof kCode / sizeof kCode[0] == static_cast<int>(FastKind::End) + 1);
    const FastOp* op = p.ops;
#define KURVIX_NEXT goto* kCode[static_cast<int>((++op)->kind)]
    goto* kCode[static_cast<int>(op->kind)];
fetchX:
    if (!LeafOk(x)) return false;
    slot[0] = acc = x;
    KURVIX_NEXT;
fetchCoefficient:
    std::memcpy(&acc, table + op->number, sizeof acc);
    if (!LeafOk(acc)) return false;
    slot[op->slot] = acc;
    KURVIX_NEXT;
load:
    acc = slot[op->slot];
    KURVIX_NEXT;
push:
    stack[sp++] = acc;
    KURVIX_NEXT;
addLeaf:
    acc = acc + slot[op->slot];
    bounds.Take(acc);
    KURVIX_NEXT;
addStack:
    acc = stack[--sp] + acc;
    bounds.Take(acc);
    KURVIX_NEXT;
subLeaf:
    acc = acc - slot[op->slot];
    bounds.Take(acc);
    KURVIX_NEXT;
rsubLeaf:
    acc = slot[op->slot] - acc;
    bounds.Take(acc);
    KURVIX_NEXT;
subStack:
    acc = stack[--sp] - acc;
    bounds.Take(acc);
    KURVIX_NEXT;
mulLeaf:
    acc = acc * slot[op->slot];
    bounds.Take(acc);
    KURVIX_NEXT;
mulStack:
    acc = stack[--sp] * acc;
    bounds.Take(acc);
    KURVIX_NEXT;
divLeaf: {
    const double b = slot[op->slot];
    if (b == 0) return false;   // its notice, on the exact path
    const double reciprocal = 1 / b;
    bounds.Take(reciprocal);
    acc = acc * reciprocal;
    bounds.Take(acc);
    KURVIX_NEXT;
}
recipAcc:
    if (acc == 0) return false;
    acc = 1 / acc;
    bounds.Take(acc);
    KURVIX_NEXT;
divStack: {
    const double a = stack[--sp];
    if (acc == 0) return false;
    const double reciprocal = 1 / acc;
    bounds.Take(reciprocal);
    acc = a * reciprocal;
    bounds.Take(acc);
    KURVIX_NEXT;
}
powConst:
    if (!Power(acc, op->number, acc, bounds)) return false;
    KURVIX_NEXT;
powLeaf:
    if (!Power(acc, slot[op->slot], acc, bounds)) return false;
    KURVIX_NEXT;
rpowLeaf:
    if (!Power(slot[op->slot], acc, acc, bounds)) return false;
    KURVIX_NEXT;
powStack: {
    const double a = stack[--sp];
    if (!Power(a, acc, acc, bounds)) return false;
    KURVIX_NEXT;
}
function:
    if constexpr (kFunctions) {
        if (!Function(op->function, acc, acc, functionBits)) return false;
        KURVIX_NEXT;
    } else {
        __builtin_unreachable();
    }
#undef KURVIX_NEXT
end:
    if (!bounds.Usual()) return false;
    value = acc;
    bits |= functionBits;
    return true;
}

}  // namespace

namespace {

bool RunIfRunnable(FastProgram& p, const Coefficient* coefficients, double x, double& value, ErrorBits& bits) {
    if (!p.runnable) return false;
    return p.functions ? Run<true>(p, coefficients, x, value, bits) : Run<false>(p, coefficients, x, value, bits);
}

[[gnu::noinline]] bool CompileAndRun(CachedCode& code, const Coefficient* coefficients, double x, double& value,
                                     ErrorBits& bits) {
    CompileFastProgram(code.fast, code.items, code.count, code.text, coefficients);
    return RunIfRunnable(code.fast, coefficients, x, value, bits);
}

}  // namespace

bool EvaluateFast(CachedCode& code, const Coefficient* coefficients, double x, double& value, ErrorBits& bits) {
    FastProgram& p = code.fast;
    if (!p.built || !NamesAsCompiled(p, coefficients)) return CompileAndRun(code, coefficients, x, value, bits);
    return RunIfRunnable(p, coefficients, x, value, bits);
}

}  // namespace calc
