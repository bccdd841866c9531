/*
 * Line primitives with empty bodies, and two conversions that return 0 for any number.
 */
#include "graph/mygrapha.h"
// TODO(stub)
namespace mygrapha {
void DrawThinLine(double, double, double, double, std::int16_t) {}
void DrawThickLine(double, double, double, double, std::int16_t) {}
std::int16_t Round(double) { return 0; }
std::int16_t Trunc(double) { return 0; }
}
