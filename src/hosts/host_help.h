// What --help and --version print.
#pragma once

#include <string>
#include <string_view>

namespace hosts {

// The usage, every option with what it does, the key scripts, the outputs
// and the exit statuses, in the user's language.
std::string HelpText();
// "Kurvix" and the program's version, for --version.
std::string VersionText(std::string_view programVersion);

}  // namespace hosts
