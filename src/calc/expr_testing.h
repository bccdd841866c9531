// For tests only: the evaluator without its fast path, every evaluation on
// the exact path (calc/expr_evaluator.h), to compare the two.
#pragma once

namespace calc {

void SetFastPathForTesting(bool on);

// How many evaluations the fast path has finished since start-up.
int FastEvaluationsForTesting();

}  // namespace calc
