#pragma once
#include "platform/fpu_status.h"

namespace platform::fpu {

template <class F>
auto Quiet(F f) -> decltype(f()) {
    SavedFlags saved;
    SaveFlags(saved);
    auto r = f();
    // r must be computed before the flags are put back.
    asm volatile("" : "+m"(r));
    RestoreFlags(saved);
    return r;
}

}  // namespace platform::fpu
