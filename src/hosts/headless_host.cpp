/*
 * Plays the key scripts of the options through a scripted host and returns the session's status.
 */
#include "hosts/headless_host.h"

#include <cstdio>
#include <utility>

#include "hosts/scripted_host.h"

namespace hosts {

bool LoadKeyScripts(const Options& options, KeyScript& script, std::string& error) {
    // Scripts gather in a local first, so a fault in a later one leaves the caller's script as it
    // was.
    KeyScript all;
    for (const std::string& text : options.keyScripts) {
        if (!ParseKeyScript(text, all, error)) return false;
    }
    script = std::move(all);
    return true;
}

int RunHeadless(const Options& options, ProgramEntry entry) {
    KeyScript script;
    std::string error;
    if (!LoadKeyScripts(options, script, error)) {
        std::fprintf(stderr, "kurvix: %s\n", error.c_str());
        return 2;
    }
    ScriptedHost host(std::move(script));
    return RunSession(options, host, entry, nullptr, ErrorMessageCopy::StandardError).status;
}

}  // namespace hosts
