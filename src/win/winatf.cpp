/*
 * The notice calls do nothing here, so ShowCalcMessage returns without waiting.
 */
#include "win/winatf.h"
// TODO(stub)
namespace winatf {
void ShowCalcMessage(std::string_view) {}
void PlainLocate(std::uint16_t, std::uint16_t) {}
void PlainWriteText(std::string_view) {}
}
