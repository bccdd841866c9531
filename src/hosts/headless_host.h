// The headless host: no window and no sound; the page lives in memory and a
// key script types the keys.
//
// Keys are released as a person types them: one keystroke (or a whole
// {group}) each time the program waits for a key with an empty buffer, never
// because the program only asked whether a key is waiting.  {shot} and {dump}
// are carried out at the next wait, before the next keystroke.  A wait with
// nothing left in the script ends the run ("end keys", or "end error" when the
// program had announced its error end).
#pragma once

#include <cstddef>
#include <string>

#include "platform/host_interface.h"
#include "hosts/key_script.h"
#include "hosts/host_options.h"
#include "hosts/session.h"

namespace hosts {

class HeadlessHost final : public platform::Host {
public:
    explicit HeadlessHost(KeyScript script);
    void Idle() override;
    // Every item of the script has been carried out.
    bool ScriptDone() const { return next_ >= script_.items.size(); }

private:
    KeyScript script_;
    std::size_t next_ = 0;   // the next item
    long typed_ = 0;         // keystrokes of a repeated key already typed
};

// The --keys and --keys-file scripts of the options, one after the other.
bool LoadKeyScripts(const Options& options, KeyScript& script, std::string& error);

// A whole headless run: the machine set up from the options, the program,
// the outputs.  Returns the exit status.
int RunHeadless(const Options& options, ProgramEntry entry);

}  // namespace hosts
