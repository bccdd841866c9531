// The settings file read at start-up.
#pragma once

#include "settings/kurvwi.h"

namespace kurvf {

enum class LoadStatus : int { NoFile = 0, ReadError = 1, Loaded = 2 };

struct LoadedSettings {
    platform::Text<89> formula;
    kurvwi::AxisSettings xAxis;
    kurvwi::AxisSettings yAxis;
    kurvwi::Coefficient coefficients[kurvwi::kCoefficientCount];
    LoadStatus status = LoadStatus::NoFile;
};

extern LoadedSettings loadedSettings;

void InitLoadedSettings();
// Reads the file named by the first parameter, or KURVIX.FX; ends the program
// on a file error.
void LoadSettingsFile();

}  // namespace kurvf
