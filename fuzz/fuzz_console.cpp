// The console's byte stream: escape sequences, Shift-JIS pairs, wrap and
// scroll, and the BIOS string write; with the page record on for every other
// input, and the vector page made of what it kept.
#include "fuzz_support.h"
#include "hosts/page_svg.h"
#include "hosts/vector_page.h"
#include "platform/console.h"
#include "platform/page_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Boot(nullptr);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::RunProgram([] {});   // a run with nothing in it sets the machine up
    platform::page_record::SetEnabled(size > 0 && (data[0] & 1));
    platform::console::WriteString(bytes);
    if (size > 3) {
        platform::console::BiosWriteString(data[0] % 90, data[1] % 35, bytes.substr(3), data[2]);
    }
    platform::console::WriteString(bytes);
    const std::string dump = platform::console::TextDump();
    if (dump.size() < 30) __builtin_trap();
    if (platform::page_record::ItemCount() > 640u * 480u) __builtin_trap();
    const std::string svg = hosts::PageSvg(hosts::CurrentVectorPage());
    if (svg.rfind("</svg>\n") == std::string::npos) __builtin_trap();
    platform::page_record::SetEnabled(false);
    return 0;
}
