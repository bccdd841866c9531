// For tests only: the evaluator without its fast path, every evaluation on
// the exact path (calc/expr_evaluator.h), to compare the two.
#pragma once

namespace calc {

void SetFastPathForTesting(bool on);

// How many evaluations the fast path has not finished since start-up: those
// the exact path ran, and those of an empty code.
int SlowEvaluationsForTesting();

}  // namespace calc
