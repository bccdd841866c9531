// The settings-file reader on any file content.
#include "fuzz_support.h"
#include "platform/files.h"
#include "settings/main_form.h"
#include "settings/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzing::BoundedKeys keys;
    keys.Set(reinterpret_cast<const std::uint8_t*>("yyyy"), 4, 4);
    fuzzing::Boot(&keys);
    platform::files::Provide("KURVIX.FX", std::string(reinterpret_cast<const char*>(data), size));
    platform::RunProgram([] {
        settings::LoadSettingsFile();
        settings::SetVersionText("Ver2.4");
        settings::BuildMainForm(true);
        settings::CollectSettings();
    });
    return 0;
}
