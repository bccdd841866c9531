// The evaluator's fast path: the items of a code compiled once into typed
// operations on an accumulator, their operands resolved (X, numbers and unit
// scalings computed ahead, coefficients by their place in the table), run
// without a flag test after each operation.
//
// The exact path (the item loop of calc/expr_evaluator.cpp) tests for a trap
// after an arithmetic operation only when its result is zero, a denormal, in
// the lowest binade or near the top of the range, or when an operand is a
// denormal: otherwise the operation cannot have raised a trapping flag nor
// met a denormal operand.  The fast path computes the same operations on the
// same operands in the same rounding and keeps the smallest and largest
// magnitude of their results; X, the coefficients' values and the functions'
// results are checked as they come in (neither a denormal nor infinite nor
// NaN).  When all of it stays inside those bounds, the exact path would have
// made no flag test, shown nothing and reported nothing, and its results
// are exactly the fast path's.  Otherwise, and wherever the exact path shows
// something (a division by zero, the error function's table or its
// complaint) or fails, the fast path gives up before anything is shown, and
// the evaluation runs again on the exact path: the values, error bits,
// notices, reports and the trap handler's calls are always the exact path's.
//
// Sums and products are computed with their operands in either order
// (exactly the same result: no NaN can arise from finite operands cut toward
// zero, and the division by zero is left to the exact path), so that a
// formula in Horner's form runs on the accumulator alone.
//
// A program holds the first eight bytes of every coefficient name as they
// were when it was compiled; names that differ from them mean compiling
// again.  Codes with an item the program cannot decide from those bytes (a
// name of eight bytes or more that some coefficient's first byte could
// begin), an item that always fails, or a value stack that over- or
// underflows run on the exact path only.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "platform/double_bits.h"
#include "calc/expr_operators.h"
#include "calc/expression.h"
#include "settings/plot_settings.h"

namespace calc {

struct CachedCode;
struct Item;

// What an operation does.  Fetch: X or a coefficient's value into its slot,
// checked.  Leaf: the operand is a slot (X, a number, a coefficient's
// value); Stack: the left operand is popped from the stack.  The accumulator
// is the right operand except for RSubLeaf (slot - acc) and RPowLeaf
// (slot ^ acc).  MulAddLeaf and MulSubLeaf are a MulLeaf and the AddLeaf or
// SubLeaf after it (slot, then second), each result kept as on its own;
// AddProduct and SubProduct add or subtract the product of two leaves
// (slot * second).  Square, SquareAdd and SquareSub are a MulLeaf, MulAddLeaf
// or MulSubLeaf whose leaf is the value the fetch before it left in the
// accumulator: that operand is taken from the accumulator.
// Sin, Cos, Tan, Atan, Exp and Erf are those functions, Function any other.
enum class FastKind : std::uint8_t {
    FetchX, FetchCoefficient, Load, Push,
    AddLeaf, AddStack, SubLeaf, RSubLeaf, SubStack,
    MulLeaf, MulStack, DivLeaf, RecipAcc, DivStack,
    PowConst, PowLeaf, RPowLeaf, PowStack,
    MulAddLeaf, MulSubLeaf, AddProduct, SubProduct,
    Square, SquareAdd, SquareSub,
    Sin, Cos, Tan, Atan, Exp, Erf, Function,
    End,
};

struct FastOp {
    FastKind kind = FastKind::End;
    std::uint8_t slot = 0;    // the leaf operand, or where a fetch puts its value
    Op function = Op::None;   // Function
    std::uint8_t second = 0;  // MulAddLeaf, MulSubLeaf: the leaf added or subtracted;
                              // AddProduct, SubProduct: the second factor
    std::int32_t number = 0;  // PowConst: the whole exponent; FetchCoefficient: the
                              // value's byte offset in the coefficient table
    const void* code = nullptr;   // where the run does it (set by the run)
};

// How a code's program runs: compiled first, on the fast path, or not at all
// (the exact path only).  The caller has made sure that the program was
// compiled for the names of this call (NamesAsCompiled); each finishes the
// evaluation, on the exact path (EvaluateExactlyCached) where the fast path
// gives up.
using FastRunner = void (*)(CachedCode& code, const settings::Coefficient* coefficients, double x, double& value,
                            bool& ok, ErrorBits& bits);

// Compiles the fast program of a code read ahead and runs it.
void CompileAndRunFast(CachedCode& code, const settings::Coefficient* coefficients, double x, double& value,
                       bool& ok, ErrorBits& bits);

// The evaluation of a code read ahead on the exact path (calc/expr_evaluator.cpp).
void EvaluateExactlyCached(CachedCode& code, const settings::Coefficient* coefficients, double x, double& value,
                           bool& ok, ErrorBits& bits);

constexpr int kFastSlots = 72;    // X, and one for every other leaf of a code
constexpr int kFastOps = 152;     // two for each item, the fetches, the end

struct FastProgram {
    bool built = false;       // compiled for `names`
    bool runnable = false;    // false: the exact path only
    bool functions = false;   // it calls a function
    bool toNearest = false;   // it calls one to nearest (Sin, Cos, Tan, Atan)
    bool stack = false;       // it uses the value stack or a power
    // How it runs now; nullptr: to be compiled (CompileAndRunFast).  No
    // function's address as the default: it would make every slot of the
    // cache a relocation, which a new process applies page by page.
    FastRunner run = nullptr;
    alignas(16) std::uint64_t names[settings::kCoefficientCount] = {};   // the first eight bytes of each name
    FastOp ops[kFastOps];
    const void* const* codeFrom = nullptr;   // the run whose code the operations point to
    double slots[kFastSlots] = {};   // 0: X; numbers; coefficients' values
};

// What the compiler and the run of a program share.
namespace fast_path {

constexpr int kStackSize = 31;   // the exact path's value stack

// Zero or a normal number: what the exact path may meet as an operand
// without a flag test.
inline bool LeafBitsOk(std::uint64_t bits) {
    const std::uint64_t u = bits << 1;
    return u == 0 || u - (std::uint64_t{1} << 53) < (std::uint64_t{0x7FE} << 53);
}
inline bool LeafOk(double v) { return LeafBitsOk(platform::BitsOf(v)); }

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

}  // namespace fast_path

// The first eight bytes of a name, as a program keeps them.
inline std::uint64_t NameWord(const settings::Coefficient& c) {
    std::uint64_t w;
    std::memcpy(&w, c.name.bytes, sizeof w);
    return w;
}

// Whether every name begins with the eight bytes the program was compiled
// for (on x86-64 two names to a vector register).
inline bool NamesAsCompiled(const FastProgram& p, const settings::Coefficient* c) {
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

// Compiles the items read ahead from text (count of them) for the
// coefficients of this call.
void CompileFastProgram(FastProgram& p, const Item* items, int count, const char* text,
                        const settings::Coefficient* coefficients);

// The program to be compiled at its next run (the code read ahead again).
inline void ForgetFastProgram(FastProgram& p) {
    p.built = false;
    p.run = nullptr;
}

// The evaluator runs the fast program of a code read ahead for x, compiled
// again first when it was compiled for other names: the value, ok and the
// bits added, or, when the fast path gives up before anything was shown or
// changed, the exact path's evaluation.

}  // namespace calc
