// What every host does around a run: the machine set up from the options,
// and the outputs written when the run ends.
#pragma once

#include <memory>

#include "platform/host.h"
#include "platform/machine.h"
#include "platform/host/options.h"

namespace host {

// Resets the machine for a run of the program with these options and host.
// The printer sink is created from options.printerPath and kept until the
// next call.
void PrepareMachine(const Options& options, platform::Host* host);

// Writes --screenshot, --text-dump and --trace (at the end of a run).
void WriteOutputs(const Options& options);

// Runs the program itself (start-up, main loop) on the prepared machine.
platform::RunResult RunKurvix();

}  // namespace host
