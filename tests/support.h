// Running the emulated machine and the whole program in memory for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/raw_keys.h"
#include "hosts/scripted_host.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/printer.h"

namespace support {

// The tests' host: the scripted host, its scripts written as raw-key strings
// (hosts::RawKeystrokes: each byte one keystroke, "\0" and a scan code an
// extended key, a Shift-JIS lead byte and its trail byte one keystroke),
// counting the waits.  When the script is used up the run ends.
class KeyHost : public hosts::ScriptedHost {
public:
    void Idle() override;
    // The script from now on.
    void SetKeys(std::string_view keys);
    // Keystrokes not typed yet.
    std::size_t Remaining() const { return KeystrokesLeft(); }
    int idleCount = 0;
};

// A printer sink that records every byte, as the tests see what was printed.
class PrinterRecorder : public platform::printer::Sink {
public:
    void Byte(std::uint8_t b) override { bytes.push_back(static_cast<char>(b)); }
    std::string bytes;
};

struct BootOptions {
    std::vector<std::string> params;
    std::string keys;
    platform::clock::DateTime clock{2026, 12, 19, 9, 5, 0};
    std::int16_t mouseButtons = 2;
    bool refuseVideoMode = false;
};

// Resets the whole machine with a key script (and the program modules' state).
void Boot(const BootOptions& options);
void Boot(std::vector<std::string> params = {}, std::string keys = {});
KeyHost& Keys();
// What the booted machine's printer received.
const std::string& Printed();

// Runs the whole program (start-up and main loop) on the booted machine.
platform::RunResult RunMain();

// Resets the state of every program module, as at program start.
void ResetModules();

std::string Row(int row);            // UTF-8 text of console row `row`
std::string Screen();                // the whole text dump
int Pixel(int x, int y);
int Beeps();
std::string Sj(const char* utf8);    // Shift-JIS bytes of a UTF-8 text

// Keystroke helpers.
std::string Ext(std::uint8_t scan);  // an extended key
inline const std::string kEnter = "\r";
inline const std::string kEsc = "\x1b";
inline const std::string kUp = std::string("\0H", 2);
inline const std::string kDown = std::string("\0P", 2);
inline const std::string kLeft = std::string("\0K", 2);
inline const std::string kRight = std::string("\0M", 2);
inline const std::string kDel = std::string("\0S", 2);

}  // namespace support
