// The plot computation: checks the settings, compiles and evaluates the
// coefficients and the formula, samples y = f(X) and drives the drawing.
#pragma once

namespace calcgrap {

// Draws the graph of kurvwi::plotSettings, reporting its own errors.
void PlotFunction();

}  // namespace calcgrap
