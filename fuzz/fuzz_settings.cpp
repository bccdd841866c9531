// The settings-file reader on any file content.  The first byte of an input
// chooses how the rest is written, so that the file service's conversions
// are fuzzed as often as the reader: bit 0, converted from Shift-JIS to
// UTF-8 (bytes without a Shift-JIS form become U+FFFD); bit 1, CR LF line
// ends made LF; bit 2, a UTF-8 byte-order mark in front.
#include <string>

#include "fuzz_support.h"
#include "platform/files.h"
#include "platform/text.h"
#include "settings/main_form.h"
#include "settings/settings_file.h"

namespace {

std::string Written(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {};
    const std::uint8_t how = data[0];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (how & 1) text = platform::SjisToUtf8(text);
    if (how & 2) {
        std::string lf;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
            lf.push_back(text[i]);
        }
        text = std::move(lf);
    }
    if (how & 4) text.insert(0, "\xEF\xBB\xBF");
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<hosts::Keystroke> answers = hosts::RawKeystrokes("yyyy");
    fuzzing::Boot(&fuzzing::Typing(answers));
    platform::files::Provide("KURVIX.FX", Written(data, size));
    platform::RunProgram([] {
        settings::LoadSettingsFile();
        settings::SetVersionText("Ver2.4");
        settings::BuildMainForm(true);
        settings::CollectSettings();
    });
    return 0;
}
