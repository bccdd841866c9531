/*
 * Owns the single plot document. InitPlotSettings clears the version text too, so SetVersionText
 * belongs after it.
 */
#include "settings/plot_settings.h"

namespace settings {

namespace {
PlotSettings plot;
}  // namespace

const PlotSettings& Plot() { return plot; }
PlotSettings& MutablePlot() { return plot; }

void InitPlotSettings() { plot = PlotSettings{}; }

void SetVersionText(std::string_view text) { plot.versionText.Assign(text); }

}  // namespace settings
