#include "calc/calexpr.h"
// TODO(stub)
namespace calexpr {
ArithErrorRecord arithErrorRecord;
void InitExpressionEngine() {}
void CompileExpression(const platform::Text<89>&, const kurvwi::Coefficient (&)[kurvwi::kCoefficientCount],
                       platform::Text<89>&, bool& ok, char*, std::size_t) { ok = false; }
void EvaluateCode(const char*, std::size_t, const kurvwi::Coefficient (&)[kurvwi::kCoefficientCount],
                  double, double& value, bool& ok, ErrorBits&) { value = 0; ok = false; }
double ErrorFunction(double) { return 0; }
void ArithErrorHandler(int, int) {}
}
