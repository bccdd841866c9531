#pragma once
#include <cfenv>

namespace platform::fpu {

template <class F>
auto Quiet(F f) -> decltype(f()) {
    std::fexcept_t saved;
    std::fegetexceptflag(&saved, FE_ALL_EXCEPT);
    auto r = f();
    // r must be computed before the flags are put back.
    asm volatile("" : "+m"(r));
    std::fesetexceptflag(&saved, FE_ALL_EXCEPT);
    return r;
}

}  // namespace platform::fpu
