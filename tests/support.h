// Running the emulated machine and the whole program in memory for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/host_interface.h"
#include "platform/machine.h"

namespace support {

// A host that types a script of raw keystrokes, one keystroke each time the
// program waits with an empty buffer: each byte is one keystroke, "\0"
// followed by a scan code is an extended key, a Shift-JIS lead byte and its
// trail byte are one keystroke.  When the script is used up the run ends.
class KeyHost : public platform::Host {
public:
    explicit KeyHost(std::string keys = {}) : keys_(std::move(keys)) {}
    void Idle() override;
    void SetKeys(std::string keys) { keys_ = std::move(keys); pos_ = 0; }
    void AddKeys(const std::string& keys) { keys_ += keys; }
    std::size_t Remaining() const { return keys_.size() - pos_; }
    int idleCount = 0;

private:
    std::string keys_;
    std::size_t pos_ = 0;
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
