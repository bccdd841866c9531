// Library code inside an evaluation without its flags reaching the trap.
//
// The evaluator tests the trapping flags right after every operation of its
// own that can raise one, so it leaves none of them set.  Quietly(f) runs f
// (a number conversion, an elementary function, a notice) and then clears the
// trapping flags if any is set: that drops what f raised and, at most, flags
// that code outside the evaluation left behind, which are not its traps
// either.  The inexact flag, which never traps, may stay.  This costs one flag
// test where saving and restoring the whole flag state (as
// platform::fpu::Quiet does) would cost far more.
#pragma once

#include "platform/fpu_status.h"

namespace calc {

// The flags that deliver a trap when a test finds them.
using platform::fpu::kTrappingFlags;

template <class F>
auto Quietly(F f) -> decltype(f()) {
    auto r = f();
    if (platform::fpu::RaisedFlags(kTrappingFlags) != 0) platform::fpu::LowerFlags(kTrappingFlags);
    return r;
}

}  // namespace calc
