// The texts of the tick labels: whole numbers, and fixed-point numbers with
// as few decimals as the value needs (thousands as k, small values as m).
#pragma once

#include <cstddef>

namespace graph {

// Tick label texts into the caller's array of size bytes (11 for Y labels,
// 9 for X labels); zero-terminated when there is room.
void FormatIntegerLabel(double v, char* text, std::size_t size);
void FormatTickLabel(double v, char* text, std::size_t size);

}  // namespace graph
