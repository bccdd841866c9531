// A machine for fuzz targets: reset before every input, the scripted host
// typing a bounded number of keystrokes and then ending the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calc/expression.h"
#include "hosts/raw_keys.h"
#include "hosts/scripted_host.h"
#include "platform/machine.h"
#include "settings/plot_settings.h"
#include "shell/shell.h"

namespace fuzzing {

// The host of the fuzz targets, typing `keys` from now on.
inline hosts::ScriptedHost& Typing(const std::vector<hosts::Keystroke>& keys) {
    static hosts::ScriptedHost host;
    host.Clear();
    host.Keys(keys);
    return host;
}

inline void Boot(platform::Host* host, std::vector<std::string> params = {}) {
    platform::MachineConfig config;
    config.parameters = std::move(params);
    config.clock = platform::clock::DateTime{2026, 12, 19, 9, 5, 0};
    config.host = host;
    platform::ResetMachine(config);
    shell::StartModules();
}

}  // namespace fuzzing
