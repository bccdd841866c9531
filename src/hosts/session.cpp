#include "hosts/session.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <cerrno>
#include <sys/stat.h>

#include "platform/console.h"
#include "hosts/messages.h"
#include "hosts/output_file.h"
#include "hosts/page_formats.h"
#include "hosts/printer_sinks.h"
#include "platform/dos_process.h"
#include "platform/files.h"
#include "platform/page_record.h"
#include "platform/printer.h"
#include "platform/trace.h"
#include "platform/observer.h"

namespace hosts {

namespace {

struct SessionState {
    std::unique_ptr<platform::printer::Sink> printerSink;
};
SessionState session;

}  // namespace

bool WriteScreenshot(const std::string& path, const char* what) {
    const PageFormat format = PageFormatOf(path).value_or(PageFormat::Png);
    return WriteOutput(path, what, [format](OutputFile& out) { return WritePage(out, format); });
}

bool WriteTextDump(const std::string& path, const char* what) {
    return WriteOutputText(path, what, platform::console::TextDump());
}

std::string ErrorMessageLine(const std::string& message) {
    // The message as one readable line: the program's name and version that
    // open some of its messages ("Kurvix Ver2.4   ...") are left to the
    // "kurvix: " in front, runs of blanks become one, control bytes are shown
    // escaped.
    std::string_view text = message;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.substr(0, 7) == "Kurvix ") {
        const std::size_t end = text.find(' ', 7);
        if (end != std::string_view::npos && end > 7 && end + 1 < text.size() && text[end + 1] == ' ') {
            text.remove_prefix(end);
        }
    }
    std::string line = "kurvix: ";
    bool blank = true;   // no blank right after "kurvix: " or at the start
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == ' ') {
            if (!blank) line += ' ';
            blank = true;
            continue;
        }
        blank = false;
        if (b < 0x20 || b == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            line += hex;
        } else {
            line += c;
        }
    }
    while (line.size() > 8 && line.back() == ' ') line.pop_back();
    return line + "\n";
}

// ---- Saving the form as a settings file.
bool SaveSettingsFile(const Options& options, const std::string& path, std::string* reason) {
    std::string bytes, fault = Tr("the program gives no settings to save");
    if (options.settingsText == nullptr || !options.settingsText(options.saveUtf8, bytes, fault)) {
        ReportLostOutput(TrMark("settings file"), path, Format(Tr("%s; nothing written"), {fault}));
        if (reason) *reason = fault;
        return false;
    }
    if (WriteOutputText(path, TrMark("settings file"), bytes)) return true;
    if (reason) *reason = Tr("the file cannot be written (see standard error)");
    return false;
}

std::string NewSettingsFilePath() {
    for (int n = 1; n < 10000; ++n) {
        // KURVIX.FX, KURVIX-2.FX, ...
        const std::string base = platform::files::kDefaultSettingsFile;
        const std::size_t dot = base.rfind('.');
        std::string name = base;
        if (n > 1) name = base.substr(0, dot) + '-' + std::to_string(n) + base.substr(dot);
        struct stat st {};
        if (lstat(name.c_str(), &st) != 0 && errno == ENOENT) return name;
    }
    return {};
}

namespace {

// The machine reset for a run with these options and host.  The printer sink
// is kept until the next run.
void PrepareMachine(const Options& options, platform::Host* host) {
    // The sink of the last run is done with before the new one opens the file.
    platform::printer::SetSink(nullptr);
    session.printerSink.reset();
    ResetLostOutputs();
    std::unique_ptr<platform::printer::Sink> sink = MakePrinterSink(options.printerPath);
    platform::MachineConfig config;
    config.parameters = options.parameters;
    config.clock = options.clock;
    config.mouseButtons = static_cast<std::int16_t>(options.mouseButtons);
    config.refuseVideoMode = options.refuseVideoMode;
    config.host = host;
    config.printerSink = sink.get();
    platform::ResetMachine(config);
    // Vector pages are drawn from the record of what the run drew.
    platform::page_record::SetEnabled(options.vectorPages);
    session.printerSink = std::move(sink);
}

// The run's files, at its end.
void WriteOutputs(const Options& options) {
    // Whatever the printer still holds goes out before the run's files (and
    // a print command gets the end of its input and is waited for).
    platform::printer::Close();
    if (!options.screenshotPath.empty()) WriteScreenshot(options.screenshotPath);
    if (!options.textDumpPath.empty()) WriteTextDump(options.textDumpPath);
    if (!options.tracePath.empty()) {
        std::string text;
        for (const std::string& line : platform::trace::Lines()) {
            text += line;
            text += '\n';
        }
        WriteOutputText(options.tracePath, TrMark("trace"), text);
    }
    // The form, saved as a settings file.
    if (!options.saveSettingsPath.empty()) SaveSettingsFile(options, options.saveSettingsPath);
}

}  // namespace

platform::RunResult RunSession(const Options& options, platform::Host& host, ProgramEntry entry,
                               platform::observer::Listener* observer, ErrorMessageCopy copy) {
    PrepareMachine(options, &host);
    platform::observer::SetListener(observer);
    platform::RunResult result = platform::RunProgram(entry);
    platform::observer::SetListener(nullptr);
    if (copy == ErrorMessageCopy::StandardError && result.kind == platform::process::EndKind::Error &&
        !platform::process::ErrorMessage().empty()) {
        std::fputs(ErrorMessageLine(platform::process::ErrorMessage()).c_str(), stderr);
        std::fflush(stderr);
    }
    WriteOutputs(options);
    platform::SetHost(nullptr);
    result.status = StatusWithOutputs(result.status);
    return result;
}

}  // namespace hosts
