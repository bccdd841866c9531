// The frame of the plot area, the tick marks or the grid, the zero lines, the
// tick labels and the axis names, drawn from the graph's ranges.
#pragma once

namespace graph {

// Frame, ticks or grid, zero lines, labels and axis names, all in colour 7;
// computes the mapping.  Draws over the screen, clears nothing.
void DrawAxes(bool grid);

}  // namespace graph
