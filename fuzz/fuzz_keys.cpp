// The whole program, headless, typing the fuzzer's bytes as keystrokes.
#include "fuzz_support.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzing::BoundedKeys keys;
    keys.Set(data, size, 400);
    fuzzing::Boot(&keys);
    platform::RunProgram(shell::Main);
    return 0;
}
