// Program services of DOS: the command line, the end of the program, memory.
//
// Ending the program unwinds the program's stack back to RunProgram
// (machine.h), which returns how the run ended; nothing of the program runs
// after its end.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform::process {

enum class EndKind { Quit, Error, Keys, Lost };

// What the end of a run carries up to RunProgram.  Only the platform raises
// it; program code never catches it.
struct Ended {
    EndKind kind;
};

// Exit status of a run that ended so: 0 for Quit and Keys, 1 for Error and
// Lost.
int ExitStatus(EndKind kind);
const char* EndName(EndKind kind);   // "quit", "error", "keys", "lost"

void Reset();

// Command line (host options already taken out).
void SetParameters(std::vector<std::string> parameters);
int ParamCount();
// Parameter n (from 1) into buffer, cut to size bytes; a zero follows when
// there is room.
void Param(int n, char* buffer, std::size_t size);

// The program has shown one of its own error messages and will end: a wait
// for a key from now on belongs to that end.
void MarkErrorEnd();
bool ErrorEndMarked();
// Ends the program at once after its error message (exit status 1).
[[noreturn]] void End();
// For hosts: ends the run (Keys: the key script ran out; Quit: the window was
// closed; Lost: the window's display went away).  A script that runs out after an error end was marked ends as Error.
[[noreturn]] void EndRun(EndKind kind);

// Memory.  SetMemoryLimit(n) lets only n more blocks be allocated (tests).
bool MemoryAvailable(std::size_t bytes);
void* Allocate(std::size_t bytes);
void Release(void* block);
void SetMemoryLimit(long blocks);   // negative: no limit

}  // namespace platform::process
