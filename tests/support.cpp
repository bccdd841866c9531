#include "support.h"

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/dos_process.h"
#include "platform/speaker.h"
#include "platform/text.h"
#include "platform/vga.h"
#include "settings/plot_settings.h"
#include "shell/shell.h"

namespace support {

namespace {
KeyHost host;
}

void KeyHost::Idle() {
    ++idleCount;
    if (!platform::keyboard::BufferEmpty()) return;
    if (pos_ >= keys_.size()) platform::process::EndRun(platform::process::EndKind::Keys);
    const auto c = static_cast<std::uint8_t>(keys_[pos_]);
    if (c == 0 && pos_ + 1 < keys_.size()) {
        platform::keyboard::TypeExtended(static_cast<std::uint8_t>(keys_[pos_ + 1]));
        pos_ += 2;
    } else if (platform::IsSjisLead(c) && pos_ + 1 < keys_.size()) {
        platform::keyboard::TypeText(keys_.substr(pos_, 2));
        pos_ += 2;
    } else {
        platform::keyboard::TypeByte(c);
        pos_ += 1;
    }
}

void Boot(const BootOptions& options) {
    host = KeyHost(options.keys);
    platform::MachineConfig config;
    config.parameters = options.params;
    config.clock = options.clock;
    config.mouseButtons = options.mouseButtons;
    config.refuseVideoMode = options.refuseVideoMode;
    config.host = &host;
    platform::ResetMachine(config);
    ResetModules();
}

void Boot(std::vector<std::string> params, std::string keys) {
    BootOptions o;
    o.params = std::move(params);
    o.keys = std::move(keys);
    Boot(o);
}

KeyHost& Keys() { return host; }

platform::RunResult RunMain() { return platform::RunProgram(shell::Main); }

void ResetModules() { shell::StartModules(); }

std::string Row(int row) { return platform::SjisToUtf8(platform::console::RowText(row)); }
std::string Screen() { return platform::console::TextDump(); }
int Pixel(int x, int y) { return platform::vga::ReadPixel(x, y); }
int Beeps() { return platform::speaker::ToneCount(); }
std::string Sj(const char* utf8) { return std::string(platform::Sj(utf8)); }
std::string Ext(std::uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }

}  // namespace support
