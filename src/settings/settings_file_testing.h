// For tests only: what the settings file gave, to be set up directly.
#pragma once

#include "settings/settings_file.h"

namespace settings {

LoadedSettings& LoadedSettingsForTesting();

}  // namespace settings
