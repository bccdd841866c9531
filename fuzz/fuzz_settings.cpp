// The settings-file reader on any file content.  The first byte of an input
// chooses how the rest is written, so that the file service's conversions
// are fuzzed as often as the reader: bit 0, converted from Shift-JIS to
// UTF-8 (bytes without a Shift-JIS form become U+FFFD); bit 1, CR LF line
// ends made LF; bit 2, a UTF-8 byte-order mark in front.  A form that loads
// is saved (bit 3: in UTF-8) and must read back as itself.
#include <bit>
#include <cstdlib>
#include <string>

#include "form/window_table.h"
#include "fuzz_support.h"
#include "platform/files.h"
#include "platform/text.h"
#include "settings/main_form.h"
#include "settings/settings_file.h"
#include "settings/settings_writer.h"

namespace {

// What a settings file holds of the form, every byte and bit.
std::string FormBytes() {
    std::string out;
    const form::WindowRecord* area = form::Window(settings::kAreaLine);
    if (area == nullptr || area->subWindows == nullptr) return out;
    out += form::Window(settings::kFormulaLine)->text.View();
    for (int i = 0; i <= settings::kYNameEntry; ++i) {
        const form::SubWindow& e = area->subWindows->entries[i];
        out += '\0' + std::to_string(std::bit_cast<std::uint64_t>(e.realValue)) + '\0';
        out += e.text.View();
    }
    for (int k = 0; k < settings::kCoefficientCount; ++k) {
        const form::WindowRecord* row = form::Window(static_cast<std::uint16_t>(settings::kFirstCoefficientLine + k));
        out += '\0' + std::string(row->pairName.View()) + '\0' + std::string(row->pairText.View());
    }
    return out;
}

void Load(const std::string& file) {
    static const std::vector<hosts::Keystroke> answers = hosts::RawKeystrokes("yyyy");
    fuzzing::Boot(&fuzzing::Typing(answers));
    platform::files::Provide("KURVIX.FX", file);
    platform::RunProgram([] {
        settings::LoadSettingsFile();
        settings::SetVersionText("Ver2.4");
        settings::BuildMainForm(true);
        settings::CollectSettings();
    });
}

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
    Load(Written(data, size));
    if (settings::FileSettings().status != settings::LoadStatus::Loaded) return 0;
    const std::string form = FormBytes();
    std::string bytes, fault;
    if (!settings::SettingsFileOfTheForm(size > 0 && (data[0] & 8), bytes, fault)) return 0;
    Load(bytes);
    if (settings::FileSettings().status != settings::LoadStatus::Loaded || FormBytes() != form) std::abort();
    return 0;
}
