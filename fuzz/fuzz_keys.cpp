// The whole program, headless, typing the fuzzer's bytes as keystrokes.
#include "fuzz_support.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzzing::Boot(&fuzzing::Typing(hosts::FuzzKeystrokes(bytes, 400)));
    platform::RunProgram(shell::Main);
    return 0;
}
