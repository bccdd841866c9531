// The whole emulated PC: resetting every service at once and running the
// program on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/host_interface.h"
#include "platform/printer.h"
#include "platform/dos_process.h"

namespace platform {

struct MachineConfig {
    std::vector<std::string> parameters;     // the program's own parameters
    std::optional<clock::DateTime> clock;    // fixed time, or the real one
    std::int16_t mouseButtons = 2;           // mouse::kNoDriver: no driver
    bool refuseVideoMode = false;
    Host* host = nullptr;
    printer::Sink* printerSink = nullptr;
};

// Resets every service (page, console, keyboard, files, mouse, printer,
// clock, speaker, fpu, trace, program) to the state of a freshly booted PC.
void ResetMachine(const MachineConfig& config);

struct RunResult {
    process::EndKind kind;
    int status;
};
// Runs entry until it returns (Quit) or the program or host ends the run,
// with the arithmetic unit cutting toward zero; the caller's rounding comes
// back at the end.  Writes the final trace line "end ...".
RunResult RunProgram(void (*entry)());

}  // namespace platform
