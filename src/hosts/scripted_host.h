// The scripted host: no window and no sound; the page lives in memory, a
// script types the keys (and may place a pointer).  It runs headless sessions
// (a key script from the command line) and the tests, benchmarks and fuzzers
// (scripts made in code).
//
// Keys are released as a person types them: one keystroke (or a whole
// {group}) each time the program waits for a key with an empty buffer, never
// because the program only asked whether a key is waiting.  {shot} and {dump}
// are carried out at the next wait, before the next keystroke.  A step of
// code takes a wait of its own, in the place of a keystroke.  A wait with
// nothing left in the script ends the run ("end keys", or "end error" when
// the program had announced its error end).
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/host_interface.h"
#include "hosts/key_script.h"

namespace hosts {

class ScriptedHost : public platform::Host {
public:
    ScriptedHost() = default;
    explicit ScriptedHost(KeyScript script) { Script(std::move(script)); }

    // What comes after the script so far.
    ScriptedHost& Script(KeyScript script);                  // the items of a key script
    ScriptedHost& Keys(const std::vector<Keystroke>& keys);  // one keystroke a wait
    ScriptedHost& Key(const Keystroke& key, long count = 1);
    // Code run while the program waits: it may look at the machine, change
    // it, or type keys itself.
    ScriptedHost& Do(std::function<void()> step);
    // Forgets what is left of the script.
    void Clear();

    // Code run at every wait for a key (before the script's step), and at
    // every tone of the speaker.
    void AtEveryWait(std::function<void()> watch) { atEveryWait_ = std::move(watch); }
    void AtEveryTone(std::function<void()> watch) { atEveryTone_ = std::move(watch); }

    // The real pointer from now on (until then the host has none).
    void PlacePointer(const platform::PointerState& pointer) { pointer_ = pointer; }

    // Every step of the script has been carried out.
    bool ScriptDone() const;
    // Keystrokes of the script not typed yet.
    std::size_t KeystrokesLeft() const;

    void Idle() override;
    void ToneOn(int frequency_hz) override;
    bool ReadPointer(platform::PointerState& state) override;

private:
    // What is left, in the script's own few bytes a keystroke: key scripts
    // as they were parsed (each with the item that comes next), and steps of
    // code between them.
    struct Segment {
        KeyScript script;
        std::size_t next = 0;         // the item of `script` that comes next
        bool isCode = false;
        std::function<void()> code;   // a step of code
        bool Done() const { return !isCode && next >= script.items.size(); }
    };
    std::deque<Segment> segments_;
    long typed_ = 0;   // keystrokes of a repeated key already typed
    std::function<void()> atEveryWait_, atEveryTone_;
    std::optional<platform::PointerState> pointer_;
};

}  // namespace hosts
