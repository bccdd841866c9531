// The expression engine: formulas and coefficient expressions compiled to
// reverse-Polish code (items as text separated by commas) and evaluated for a
// value of X, with the arithmetic-error trap and report and the error function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/text.h"
#include "settings/plot_settings.h"

namespace calc {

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

// The last trapped arithmetic exception.  bits, pending and abandon belong to
// one evaluation: they are cleared when an evaluation starts.
struct ArithErrorRecord {
    ErrorBits bits = 0;
    bool pending = false;
    bool abandon = false;
    std::uint16_t code = 0;
};
extern ArithErrorRecord arithErrorRecord;

// Module start-up: the operator table, the arithmetic-error handler, the
// error-function table marked as not built.  Tests may call it again.
void InitExpressionEngine();

// Compiles text (read up to its zero byte or the end of its 89 bytes) into
// code, a buffer of codeSize bytes.  message (89 bytes) holds the diagnostic
// after a failure.
void CompileExpression(const platform::Text<89>& text,
                       const settings::Coefficient (&coefficients)[settings::kCoefficientCount],
                       platform::Text<89>& message, bool& ok,
                       char* code, std::size_t codeSize);

// Runs code (codeSize bytes) for x.  bits are only added to.
void EvaluateCode(const char* code, std::size_t codeSize,
                  const settings::Coefficient (&coefficients)[settings::kCoefficientCount],
                  double x, double& value, bool& ok, ErrorBits& bits);

// erf(a) from the table built on the first call.
double ErrorFunction(double a);

// The error-function table: whether it has been built, and entry i (0..2000,
// erf(i / 400)).
bool ErfTableBuilt();
double ErfTableEntry(int i);

// The trap handler (signal number, exception code 81h..86h).
void ArithErrorHandler(int signal, int code);

}  // namespace calc
