// The expression engine: formulas and coefficient expressions compiled to
// reverse-Polish code (items as text separated by commas) and evaluated for a
// value of X.  This is the front the other modules include; the parts behind
// it are the operator table (expr_operators), the compiler (expr_compiler),
// the evaluator (expr_evaluator) with its items read ahead (expr_item_cache),
// the error function (erf) and the arithmetic-error trap and its report
// (arith_trap).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/text.h"
#include "settings/plot_settings.h"

namespace calc {

// What an evaluation met, one bit each; an evaluation only adds to them.
using ErrorBits = std::uint8_t;
constexpr ErrorBits kSqrtNegative = 0x01;
constexpr ErrorBits kLogNegative = 0x02;
constexpr ErrorBits kOverflow = 0x04;
constexpr ErrorBits kDenormal = 0x08;
constexpr ErrorBits kZeroDivide = 0x10;
constexpr ErrorBits kUnderflow = 0x20;
constexpr ErrorBits kInexact = 0x40;
constexpr ErrorBits kInvalid = 0x80;

// Capacities of the code buffers.
constexpr std::size_t kFormulaCodeSize = 101;
constexpr std::size_t kCoefficientCodeSize = 89;

// The question that ends the arithmetic-error report, answered Y or N.
constexpr const char* kContinueQuestion = "続けますか Y/N:";

// The value of PAI.
constexpr double kPai = 3.1415926536;

// Module start-up: the operator table, the arithmetic-error handler, the
// error-function table marked as not built, no items read ahead.  Tests may
// call it again.
void InitExpressionEngine();

// Compiles text (read up to its zero byte or the end of its 89 bytes) into
// code, a buffer of codeSize bytes.  message (89 bytes) holds the diagnostic
// after a failure.
void CompileExpression(const platform::Text<89>& text,
                       const settings::Coefficient (&coefficients)[settings::kCoefficientCount],
                       platform::Text<89>& message, bool& ok,
                       char* code, std::size_t codeSize);

// Runs code (codeSize bytes) for x.  bits are only added to.  value and ok
// are the caller's own, none of the coefficients' values: an evaluation may
// write them at its start or only at its end.
void EvaluateCode(const char* code, std::size_t codeSize,
                  const settings::Coefficient (&coefficients)[settings::kCoefficientCount],
                  double x, double& value, bool& ok, ErrorBits& bits);

// A stretch of evaluations over one coefficient table whose names stay as
// they are, and whose code buffers keep their codes (a Draw's sampling: only
// the values change).  In it, a kept code's text and the names its program
// was compiled for are compared at its first evaluation only, not at each
// one; evaluations over another table, and those after the stretch, compare
// them at every call as always.  Writing a name or a code in the stretch is
// the caller's fault: end it first.  Stretches do not nest (the inner one's
// end ends both).
class FixedCodes {
public:
    explicit FixedCodes(const settings::Coefficient (&coefficients)[settings::kCoefficientCount]);
    ~FixedCodes();
    FixedCodes(const FixedCodes&) = delete;
    FixedCodes& operator=(const FixedCodes&) = delete;
};

}  // namespace calc
