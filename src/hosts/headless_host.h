// A headless run: the key scripts of the command line typed by the scripted
// host, no window and no sound.
#pragma once

#include <string>

#include "hosts/key_script.h"
#include "hosts/host_options.h"
#include "hosts/session.h"

namespace hosts {

// The --keys and --keys-file scripts of the options, one after the other.
bool LoadKeyScripts(const Options& options, KeyScript& script, std::string& error);

// A whole headless run: the machine set up from the options, the program,
// the outputs.  Returns the exit status.
int RunHeadless(const Options& options, ProgramEntry entry);

}  // namespace hosts
