// What every host does around a run: the machine set up from the options,
// and the outputs written when the run ends.
#pragma once

#include <string>

#include "platform/host_interface.h"
#include "platform/machine.h"
#include "platform/observer.h"
#include "hosts/host_options.h"
#include "hosts/messages.h"

namespace hosts {

// The program that a session runs: its entry, handed down by the app.
using ProgramEntry = void (*)();

// What a session does with the program's own error message when the program
// ends on one: nothing more (the window shows it), or a copy on standard
// error, "kurvix: " and the message in UTF-8 (headless and batch runs).
enum class ErrorMessageCopy { None, StandardError };

// One run of the program, as every host makes it: the machine reset for the
// options with this host (and this observer of the program, if any; the
// printer sink made from options.printerPath is kept until the next run), the
// program run from its entry until it ends, then --screenshot, --text-dump,
// --trace and --save-settings written.  An output that cannot be written
// gives one message on standard error and makes the status 4
// (output_file.h), whatever the end.
platform::RunResult RunSession(const Options& options, platform::Host& host, ProgramEntry entry,
                               platform::observer::Listener* observer = nullptr,
                               ErrorMessageCopy copy = ErrorMessageCopy::None);

// The page as a PNG, the console's text grid as UTF-8 (also for {shot} and
// {dump}); false, after a message on standard error, when the file cannot be
// written.  `what` names the output in the message.
bool WriteScreenshot(const std::string& path, const char* what = TrMark("screenshot"));
bool WriteTextDump(const std::string& path, const char* what = TrMark("text dump"));

// The program's error message as a line for standard error: "kurvix: " and
// the message, without the program's name and version that open some of its
// messages, runs of blanks made one, control characters escaped.
std::string ErrorMessageLine(const std::string& message);

// The settings file of the form as it is now (options.settingsText, in the
// encoding of --save-encoding) written to path.  False, after one message on
// standard error, when a settings file cannot hold the form (nothing is
// written then) or the file cannot be written.  RunSession does it at the
// end of a run with --save-settings (a failure makes the exit status 4); a
// host may do it at any wait of the program.
// With `reason`, what went wrong is also given there (one line).
bool SaveSettingsFile(const Options& options, const std::string& path, std::string* reason = nullptr);

// A file name for saving the settings in the current folder that names no
// file yet: KURVIX.FX, else KURVIX-2.FX, KURVIX-3.FX, ...; empty when none
// is free.
std::string NewSettingsFilePath();

}  // namespace hosts
