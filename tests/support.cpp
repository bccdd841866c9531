/*
 * Boots the emulated machine and runs the program inside the test process. Boot rebuilds the one
 * key host, empties the one printer record, passes both to the machine by address and then starts
 * the program's modules. The small functions at the end read the outcome back from the console,
 * the screen, the speaker and the printer. Host and printer are shared by every test, so keys,
 * idle count and printed bytes last until the next Boot.
 */
#include "support.h"

#include <gtest/gtest.h>

#include <cfenv>

#include "platform/console.h"
#include "platform/speaker.h"
#include "platform/text.h"
#include "platform/vga.h"
#include "settings/plot_settings.h"
#include "shell/shell.h"

namespace support {

namespace {

// Boot assigns a fresh value into this object and never replaces it, so the pointer held in the
// machine's configuration and references from Keys() stay valid.
KeyHost host;
PrinterRecorder printer;

// Tests call the program's modules directly: booting the machine and
// starting the modules sets the arithmetic unit cutting toward zero, as a
// run of the program does.  Every test starts, and ends, as the host side
// runs: to nearest.
class HostRoundingAroundEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { std::fesetround(FE_TONEAREST); }
    void OnTestEnd(const ::testing::TestInfo&) override { std::fesetround(FE_TONEAREST); }
};
// Runs while statics are initialised, before any test; the listener list takes ownership of the
// new object.
const bool hostRoundingRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new HostRoundingAroundEachTest);
    return true;
}();

}  // namespace

void KeyHost::Idle() {
    // Counted before the base call, so a wait that ends the run is counted too.
    ++idleCount;
    ScriptedHost::Idle();
}

void KeyHost::SetKeys(std::string_view keys) {
    Clear();
    Keys(hosts::RawKeystrokes(keys));
}

void Boot(const BootOptions& options) {
    host = KeyHost();
    host.SetKeys(options.keys);
    platform::MachineConfig config;
    config.parameters = options.params;
    config.clock = options.clock;
    config.mouseButtons = options.mouseButtons;
    config.refuseVideoMode = options.refuseVideoMode;
    config.host = &host;
    printer.bytes.clear();
    config.printerSink = &printer;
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
const std::string& Printed() { return printer.bytes; }

platform::RunResult RunMain() { return platform::RunProgram(shell::Main); }

void ResetModules() { shell::StartModules(); }

std::string Row(int row) { return platform::SjisToUtf8(platform::console::RowText(row)); }
std::string Screen() { return platform::console::TextDump(); }
int Pixel(int x, int y) { return platform::vga::ReadPixel(x, y); }
int Beeps() { return platform::speaker::ToneCount(); }
std::string Sj(const char* utf8) { return std::string(platform::Sj(utf8)); }
// The zero byte needs the count constructor, since a "\0" literal would convert to an empty
// string. Ext(0x48) equals kUp.
std::string Ext(std::uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }

}  // namespace support
