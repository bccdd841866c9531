// The one-operand functions of the evaluator, as both of its paths compute
// them (calc/expr_evaluator.h, calc/expr_fast_path.h): the same code, so the
// same values.  They run no flag test of their own; what they raise never
// reaches the trap.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "calc/erf.h"
#include "calc/expr_operators.h"
#include "calc/expression.h"

namespace calc {

// e^a as the math library gives it: 1.797693E308 on overflow, 0 on underflow.
// Cut toward zero, an e^a beyond the largest double comes back as that
// double, not as infinity.
inline double Exp(double a) {
    double r = std::exp(a);
    if (a > 0 && !(r < std::numeric_limits<double>::max())) return 1.797693E308;
    if (r < std::numeric_limits<double>::min()) return 0;
    return r;
}

enum class FnStatus : std::uint8_t { Ok, Fail };
struct FnResult {
    double value;
    FnStatus status;
    ErrorBits bits;
};

// The value of function op at a.  The logarithm of 0 and a row that is no
// function fail; the square root or logarithm of a negative number adds its
// bit and gives 0, ASIN and ACOS outside -1..1 give 0 without one.
inline FnResult FunctionValue(Op op, double a) {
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
}

}  // namespace calc
