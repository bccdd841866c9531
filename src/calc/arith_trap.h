// The arithmetic-error trap: the handler installed with the arithmetic unit,
// its report, and the record of the last trapped exception that the
// evaluator reads and clears.
//
// The handler beeps and writes its report at row 25 from column 2: what
// happened, the exception's name, and the question Y/N.  It waits for one key
// (the first code of an extended key is the answer; its scan code stays in
// the buffer), blanks what it wrote and installs itself again.  It adds the
// exception's bit to the record's bits, records the code and sets pending;
// abandon stays set unless the answer was Y or y.  Each report is also a
// notice for the observer.
#pragma once

#include <cstdint>

#include "calc/expression.h"

namespace calc {

// The last trapped arithmetic exception.  bits, pending and abandon belong to
// one evaluation: they are cleared when an evaluation starts.
struct ArithErrorRecord {
    ErrorBits bits = 0;
    bool pending = false;   // a trap whose result the evaluation has not replaced yet
    bool abandon = false;   // the answer was not Y: the evaluation is to fail
    std::uint16_t code = 0;
};

// The record as it stands.
const ArithErrorRecord& ArithError();

// Module start-up: the record cleared and the handler installed.
void ResetArithTrap();

// An evaluation starts: bits, pending and abandon cleared.  ArmForEvaluation
// also puts the handler in place again, as every evaluation that runs items
// does: the handler is kept installed at all times (installed at start-up, for
// every evaluation and at the end of every report).
void StartEvaluationRecord();
void ArmForEvaluation();

// The record itself, for the evaluator that starts it inline (its place
// never changes).
ArithErrorRecord& EvaluationRecord();

// The evaluation has dealt with the trap (pending cleared), or with the
// answer that fails it (pending and abandon cleared).
void ClearPending();
void ClearAbandon();

// The trap handler (signal number, exception code 81h..86h).
void ArithErrorHandler(int signal, int code);

}  // namespace calc
