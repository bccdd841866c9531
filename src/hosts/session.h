// What every host does around a run: the machine set up from the options,
// and the outputs written when the run ends.
#pragma once

#include <memory>
#include <string>

#include "platform/host_interface.h"
#include "platform/machine.h"
#include "platform/observer.h"
#include "hosts/host_options.h"

namespace hosts {

// Resets the machine for a run of the program with these options and host.
// The printer sink is created from options.printerPath and kept until the
// next call.
void PrepareMachine(const Options& options, platform::Host* host);

// Writes --screenshot, --text-dump and --trace (at the end of a run).  A file
// that cannot be written gives one message on standard error.
void WriteOutputs(const Options& options);

// The page as a PNG, the console's text grid as UTF-8 (also for {shot} and
// {dump}); false, after a message on standard error, when the file cannot be
// written.
bool WriteScreenshot(const std::string& path);
bool WriteTextDump(const std::string& path);

// The program that a session runs: its entry, handed down by the app.
using ProgramEntry = void (*)();

// One run of the program, as every host makes it: the machine prepared for
// the options with this host (and this observer of the program, if any), the
// program run from its entry until it ends, then the outputs written.
platform::RunResult RunSession(const Options& options, platform::Host& host, ProgramEntry entry,
                               platform::observer::Listener* observer = nullptr);

}  // namespace hosts
