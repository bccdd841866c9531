/*
 * Holds plotSettings, resets it to defaults and stores the version text in it.
 */
#include "settings/kurvwi.h"
// TODO(stub)
namespace kurvwi {
PlotSettings plotSettings;
void InitPlotSettings() { plotSettings = PlotSettings{}; }
void SetVersionText(std::string_view text) { plotSettings.versionText.Assign(text); }
void BuildMainForm(bool) {}
void CollectSettings() {}
}
