// The evaluator behind EvaluateCode (calc/expression.h): the code's items run
// on a value stack of 31 entries.
//
// Numbers, X, PAI and coefficient values are pushed; an operator takes its
// operands from the stack.  Every arithmetic operation is tested for a trap
// right after it (see platform/fpu.h); a product whose trap was reported is
// replaced (0, 1E200 or 1E-200 by the exception), and a "no" to the report
// fails the evaluation at the latest at its end.  Division by zero is no
// arithmetic trap: it adds its bit, shows its own notice and gives 1.234E100.
// a ^ b is repeated multiplication, for a whole b from -32768 to 32767 only.
// The square root or logarithm of a negative number adds its bit and gives 0,
// as ASIN and ACOS outside -1..1 give 0 without one; the logarithm of 0 fails
// the evaluation.
// The items of every code are read ahead once per code buffer
// (calc/expr_item_cache.h), and compiled for a fast path that tests the
// numbers once per evaluation instead of the flags after every operation
// (calc/expr_fast_path.h); an evaluation it cannot vouch for runs again on
// the exact path described here, with the same values, bits, notices and
// reports.
#pragma once

namespace calc {

// No items read ahead (module start-up).
void ForgetReadAheadItems();

}  // namespace calc
