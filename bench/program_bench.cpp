// Whole-program benchmarks: a headless Draw from start-up to the PNG of the
// page, and the hardcopy of a drawn page at both sizes.
#include <benchmark/benchmark.h>

#include <string>

#include "calc/expression.h"
#include "graph/axes.h"
#include "graph/graph.h"
#include "graph/graphics_text.h"
#include "graph/tick_labels.h"
#include "graph/hardcopy.h"
#include "hosts/png_file.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "platform/dos_process.h"
#include "settings/settings_file.h"
#include "settings/plot_settings.h"
#include "shell/shell.h"

namespace {

// Types a script of raw keystrokes ("\0" + scan code: an extended key) and
// ends the run when it is used up.
class ScriptHost : public platform::Host {
public:
    explicit ScriptHost(std::string keys) : keys_(std::move(keys)) {}
    void Idle() override {
        if (!platform::keyboard::BufferEmpty()) return;
        if (pos_ >= keys_.size()) platform::process::EndRun(platform::process::EndKind::Keys);
        const auto c = static_cast<std::uint8_t>(keys_[pos_++]);
        if (c == 0 && pos_ < keys_.size()) platform::keyboard::TypeExtended(static_cast<std::uint8_t>(keys_[pos_++]));
        else platform::keyboard::TypeByte(c);
    }

private:
    std::string keys_;
    std::size_t pos_ = 0;
};

std::string Repeat(const std::string& key, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += key;
    return s;
}

const std::string kDown("\0P", 2), kUp("\0H", 2), kDel("\0S", 2);

// Name "test", the formula 2*Sin(x)*Cos(x)^2, Draw.
std::string DrawKeys() {
    return "\rtest\r" + kUp + "\r" + Repeat(kDel, 20) + "2*Sin(x)*Cos(x)^2\r" + Repeat(kDown, 19) + "\r";
}

void Boot(platform::Host* host) {
    platform::MachineConfig config;
    config.clock = platform::clock::DateTime{2026, 12, 19, 9, 5, 0};
    config.host = host;
    platform::ResetMachine(config);
}

void BM_HeadlessDrawToPng(benchmark::State& state) {
    const std::string path = "/tmp/kurvix_bench_draw.png";
    for (auto _ : state) {
        ScriptHost host(DrawKeys());
        Boot(&host);
        platform::RunProgram(shell::Main);
        hosts::WritePagePng(path);
    }
}
BENCHMARK(BM_HeadlessDrawToPng)->Unit(benchmark::kMillisecond);

void BM_HardCopy(benchmark::State& state) {
    ScriptHost host(DrawKeys());
    Boot(&host);
    platform::RunProgram(shell::Main);   // leaves the drawn page
    const auto factor = static_cast<std::uint16_t>(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        platform::printer::Reset();
        graph::VGAHardCopy('E', 0, 639, 0, 455, 39, 5, factor);
        bytes = platform::printer::Sent().size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_HardCopy)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
