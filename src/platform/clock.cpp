/*
 * Supplies the local time, or a fixed one from SetFixed until ClearFixed or Reset.
 */
#include "platform/clock.h"

#include <ctime>
#include <optional>

namespace platform::clock {

namespace {
std::optional<DateTime> fixed;
}

void Reset() { fixed.reset(); }
void SetFixed(const DateTime& t) { fixed = t; }
void ClearFixed() { fixed.reset(); }

DateTime Now() {
    if (fixed) return *fixed;
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // The C library counts years from 1900 and months from 0.
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace platform::clock
