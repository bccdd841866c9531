/*
 * Copies each line into one vector, in call order, until Reset empties it.
 */
#include "platform/trace.h"

namespace platform::trace {

namespace {
std::vector<std::string> lines;
}

void Reset() { lines.clear(); }
void Line(std::string_view line) { lines.emplace_back(line); }
const std::vector<std::string>& Lines() { return lines; }

}  // namespace platform::trace
