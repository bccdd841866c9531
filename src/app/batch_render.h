// Batch rendering: a settings file to a PNG of the drawn screen, optionally a
// hardcopy and a report, with no window and no key script of the user's.
//
// The run works the real form as a person would: at the form's first wait it
// types the Name into the Name window and chooses Draw, answers every wait
// for a key during the drawing (Y to the question after an arithmetic error),
// and when the form waits again writes the page.  With --print a HardCopy follows before the run ends.
#pragma once

#include <string>

#include "hosts/host_options.h"

namespace app {

using hosts::Options;

// Returns the exit status: 0 when the curve was drawn to its end, 1 when
// start-up ended with an error message (copied to standard error), 3 when
// the drawing stopped on one of its own error messages, 2 for a bad --name,
// and 4, whatever else happened, when the page, the print or the report (or
// another output) could not be written.
int RunBatch(const Options& options);

// The Name typed when --name is not given: the settings file's name without
// its folder (FILE, or KURVIX.FX of the current directory when FILE is not
// given and that file is there), or "Kurvix" when there is no settings file.
std::string DefaultBatchName(const Options& options);

}  // namespace app
