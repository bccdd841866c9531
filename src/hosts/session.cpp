#include "hosts/session.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "platform/console.h"
#include "hosts/messages.h"
#include "hosts/png_file.h"
#include "hosts/printer_sinks.h"
#include "platform/printer.h"
#include "platform/trace.h"
#include "platform/observer.h"

namespace hosts {

namespace {

struct SessionState {
    std::unique_ptr<platform::printer::Sink> printerSink;
};
SessionState session;

bool WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    out.flush();
    return static_cast<bool>(out);
}

void Complain(const char* what, const std::string& path) {
    std::fprintf(stderr, "kurvix: %s\n", Format(Tr(what), {path}).c_str());
}

}  // namespace

bool WriteScreenshot(const std::string& path) {
    if (WritePagePng(path)) return true;
    Complain(TrMark("cannot write the screenshot %s"), path);
    return false;
}

bool WriteTextDump(const std::string& path) {
    if (WriteTextFile(path, platform::console::TextDump())) return true;
    Complain(TrMark("cannot write the text dump %s"), path);
    return false;
}

namespace {

// The machine reset for a run with these options and host.  The printer sink
// is kept until the next run.
void PrepareMachine(const Options& options, platform::Host* host) {
    std::unique_ptr<platform::printer::Sink> sink = MakePrinterSink(options.printerPath);
    platform::MachineConfig config;
    config.parameters = options.parameters;
    config.clock = options.clock;
    config.mouseButtons = static_cast<std::int16_t>(options.mouseButtons);
    config.refuseVideoMode = options.refuseVideoMode;
    config.host = host;
    config.printerSink = sink.get();
    platform::ResetMachine(config);
    // The machine now holds the new sink; the one of the last run can go.
    std::swap(session.printerSink, sink);
}

// The run's files, at its end.
void WriteOutputs(const Options& options) {
    // Whatever the printer still holds goes out before the run's files.
    platform::printer::Flush();
    if (!options.screenshotPath.empty()) WriteScreenshot(options.screenshotPath);
    if (!options.textDumpPath.empty()) WriteTextDump(options.textDumpPath);
    if (!options.tracePath.empty()) {
        std::string text;
        for (const std::string& line : platform::trace::Lines()) {
            text += line;
            text += '\n';
        }
        if (!WriteTextFile(options.tracePath, text))
            Complain(TrMark("cannot write the trace %s"), options.tracePath);
    }
}

}  // namespace

platform::RunResult RunSession(const Options& options, platform::Host& host, ProgramEntry entry,
                               platform::observer::Listener* observer) {
    PrepareMachine(options, &host);
    platform::observer::SetListener(observer);
    const platform::RunResult result = platform::RunProgram(entry);
    platform::observer::SetListener(nullptr);
    WriteOutputs(options);
    platform::SetHost(nullptr);
    return result;
}

}  // namespace hosts
