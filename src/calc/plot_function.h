// The plot computation: checks the settings, compiles and evaluates the
// coefficients and the formula, samples y = f(X) and drives the drawing.
#pragma once

namespace calc {

// Draws the graph of the plot settings as it stands (the caller collects
// the form first), reporting its own errors with calculation notices.
void PlotFunction();

}  // namespace calc
