// The settings-file reader on any file content.
#include "fuzz_support.h"
#include "platform/files.h"
#include "settings/main_form.h"
#include "settings/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<hosts::Keystroke> answers = hosts::RawKeystrokes("yyyy");
    fuzzing::Boot(&fuzzing::Typing(answers));
    platform::files::Provide("KURVIX.FX", std::string(reinterpret_cast<const char*>(data), size));
    platform::RunProgram([] {
        settings::LoadSettingsFile();
        settings::SetVersionText("Ver2.4");
        settings::BuildMainForm(true);
        settings::CollectSettings();
    });
    return 0;
}
