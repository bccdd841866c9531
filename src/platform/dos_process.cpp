/*
 * Keeps the parameters, the error-end mark and the allocation limit of a run in one state object,
 * which Reset returns to its defaults. Both End and EndRun leave by throwing Ended, so destructors
 * on the way up still run.
 */
#include "platform/dos_process.h"

#include <cstdlib>
#include <cstring>

namespace platform::process {

namespace {
struct ProgramState {
    std::vector<std::string> parameters;
    bool errorEnd = false;
    long memoryLimit = -1;
};
ProgramState state;
}  // namespace

int ExitStatus(EndKind kind) { return kind == EndKind::Error || kind == EndKind::Lost ? 1 : 0; }

const char* EndName(EndKind kind) {
    switch (kind) {
    case EndKind::Quit: return "quit";
    case EndKind::Error: return "error";
    case EndKind::Keys: return "keys";
    case EndKind::Lost: return "lost";
    }
    return "keys";
}

void Reset() { state = ProgramState{}; }

void SetParameters(std::vector<std::string> parameters) { state.parameters = std::move(parameters); }

int ParamCount() { return static_cast<int>(state.parameters.size()); }

void Param(int n, char* buffer, std::size_t size) {
    if (size == 0) return;
    std::string_view p;
    // A number out of range leaves an empty parameter, so the buffer gets just the zero.
    if (n >= 1 && n <= ParamCount()) p = state.parameters[static_cast<std::size_t>(n - 1)];
    const std::size_t len = p.size() < size ? p.size() : size;
    std::memcpy(buffer, p.data(), len);
    if (len < size) buffer[len] = 0;
}

void MarkErrorEnd() { state.errorEnd = true; }
bool ErrorEndMarked() { return state.errorEnd; }

void End() {
    state.errorEnd = true;
    throw Ended{EndKind::Error};
}

void EndRun(EndKind kind) {
    // The mark changes only Keys; Quit and Lost pass through as given.
    throw Ended{kind == EndKind::Keys && state.errorEnd ? EndKind::Error : kind};
}

// Looks at the limit alone, not at the size asked for.
bool MemoryAvailable(std::size_t) { return state.memoryLimit != 0; }

void* Allocate(std::size_t bytes) {
    if (state.memoryLimit == 0) return nullptr;
    // Counts down to 0, where allocation fails; a negative limit is left alone and so never runs
    // out.
    if (state.memoryLimit > 0) --state.memoryLimit;
    return std::calloc(1, bytes);
}

void Release(void* block) { std::free(block); }

void SetMemoryLimit(long blocks) { state.memoryLimit = blocks; }

}  // namespace platform::process
