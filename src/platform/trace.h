// The run's trace: one line per event ("beep", and last "end quit",
// "end error", "end keys" or "end lost").  Kept in memory; the host writes it out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::trace {

void Reset();
void Line(std::string_view line);
const std::vector<std::string>& Lines();

}  // namespace platform::trace
