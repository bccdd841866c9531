// Whole-program benchmarks: a headless Draw from start-up to the PNG of the
// page, and the hardcopy of a drawn page at both sizes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "calc/expression.h"
#include "graph/axes.h"
#include "graph/graph.h"
#include "graph/graphics_text.h"
#include "graph/tick_labels.h"
#include "graph/hardcopy.h"
#include "hosts/session.h"
#include "hosts/raw_keys.h"
#include "hosts/scripted_host.h"
#include "platform/page_record.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "settings/settings_file.h"
#include "settings/plot_settings.h"
#include "shell/shell.h"

namespace {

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
    const std::vector<hosts::Keystroke> keys = hosts::RawKeystrokes(DrawKeys());
    for (auto _ : state) {
        hosts::ScriptedHost host;
        host.Keys(keys);
        Boot(&host);
        platform::RunProgram(shell::Main);
        hosts::WriteScreenshot(path);
    }
}
BENCHMARK(BM_HeadlessDrawToPng)->Unit(benchmark::kMillisecond);

// The same run keeping the page record, written as an SVG page (or, for
// comparison, only run with the record on and written as the PNG).
void BM_HeadlessDrawRecorded(benchmark::State& state) {
    const bool svg = state.range(0) != 0;
    const std::string path = svg ? "/tmp/kurvix_bench_draw.svg" : "/tmp/kurvix_bench_draw.png";
    const std::vector<hosts::Keystroke> keys = hosts::RawKeystrokes(DrawKeys());
    std::size_t items = 0;
    for (auto _ : state) {
        hosts::ScriptedHost host;
        host.Keys(keys);
        Boot(&host);
        platform::page_record::SetEnabled(true);
        platform::RunProgram(shell::Main);
        items = platform::page_record::ItemCount();
        hosts::WriteScreenshot(path);
    }
    platform::page_record::SetEnabled(false);
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_HeadlessDrawRecorded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_HardCopy(benchmark::State& state) {
    hosts::ScriptedHost host;
    host.Keys(hosts::RawKeystrokes(DrawKeys()));
    Boot(&host);
    platform::RunProgram(shell::Main);   // leaves the drawn page
    const auto factor = static_cast<std::uint16_t>(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        platform::printer::Reset();
        graph::VGAHardCopy('E', 0, 639, 0, 455, 39, 5, factor);
        bytes = static_cast<std::size_t>(platform::printer::BytesSent());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_HardCopy)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
