/*
 * Brings the engine's parts to their start state; compiling and evaluating need the filled table.
 */
#include "calc/expression.h"

#include "calc/arith_trap.h"
#include "calc/erf.h"
#include "calc/expr_evaluator.h"
#include "calc/expr_operators.h"

namespace calc {

void InitExpressionEngine() {
    FillOperatorTable();
    ResetArithTrap();
    ForgetErfTable();
    ForgetReadAheadItems();
}

}  // namespace calc
