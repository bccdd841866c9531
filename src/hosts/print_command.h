// A print command: the printer's bytes piped to a command of the shell
// (a printer PATH "|lp -d queue", as a plotter's `set output "|lpr"`).
#pragma once

#include <memory>
#include <string>

#include "platform/printer.h"

namespace hosts {

// The command is started through /bin/sh -c when the first byte of the run
// arrives, once a run; the bytes are handed to it at every flush (the end of
// each HardCopy), and at the end of the run its input is closed and its end
// awaited.  When it cannot be started, stops reading, ends with a status
// other than 0 or by a signal: one message on standard error, and the run's
// outputs count as lost (exit status 4).
std::unique_ptr<platform::printer::Sink> MakePrintCommand(const std::string& command);

}  // namespace hosts
