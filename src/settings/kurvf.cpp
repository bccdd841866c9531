/*
 * Holds loadedSettings and resets it to its default-initialised state.
 */
#include "settings/kurvf.h"
// TODO(stub)
namespace kurvf {
LoadedSettings loadedSettings;
void InitLoadedSettings() { loadedSettings = LoadedSettings{}; }
void LoadSettingsFile() {}
}
