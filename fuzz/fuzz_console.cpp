// The console's byte stream: escape sequences, Shift-JIS pairs, wrap and
// scroll, and the BIOS string write.
#include "fuzz_support.h"
#include "platform/console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Boot(nullptr);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::RunProgram([] {});   // a run with nothing in it sets the machine up
    platform::console::WriteString(bytes);
    if (size > 3) {
        platform::console::BiosWriteString(data[0] % 90, data[1] % 35, bytes.substr(3), data[2]);
    }
    platform::console::WriteString(bytes);
    const std::string dump = platform::console::TextDump();
    if (dump.size() < 30) __builtin_trap();
    return 0;
}
