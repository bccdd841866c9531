/*
 * The three hardcopy functions here do nothing with their arguments, and the band is an empty
 * string.
 */
#include "graph/hardcpts.h"
// TODO(stub)
namespace hardcpts {
void PrinterLineFeed() {}
void VGAHardCopy(char, std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t,
                 std::uint16_t, std::uint16_t) {}
std::string EncodeBand(std::uint16_t, std::uint16_t, int, std::uint16_t, bool) { return {}; }
}
