// A machine for fuzz targets: reset before every input, a host that types a
// bounded number of keystrokes and then ends the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calc/expression.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/dos_process.h"
#include "settings/plot_settings.h"
#include "shell/shell.h"

namespace fuzzing {

class BoundedKeys : public platform::Host {
public:
    void Set(const std::uint8_t* data, std::size_t size, std::size_t maxKeys) {
        data_ = data;
        size_ = size;
        pos_ = 0;
        left_ = maxKeys;
    }
    void Idle() override {
        if (!platform::keyboard::BufferEmpty()) return;
        if (pos_ >= size_ || left_ == 0) platform::process::EndRun(platform::process::EndKind::Keys);
        --left_;
        const std::uint8_t c = data_[pos_++];
        if (c == 0 && pos_ < size_) platform::keyboard::TypeExtended(data_[pos_++]);
        else platform::keyboard::TypeByte(c);
    }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0, pos_ = 0, left_ = 0;
};

inline void Boot(platform::Host* host, std::vector<std::string> params = {}) {
    platform::MachineConfig config;
    config.parameters = std::move(params);
    config.clock = platform::clock::DateTime{2026, 12, 19, 9, 5, 0};
    config.host = host;
    platform::ResetMachine(config);
    shell::StartModules();
}

}  // namespace fuzzing
