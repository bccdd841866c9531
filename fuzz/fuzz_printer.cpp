// The virtual printer on any byte stream: never a crash, a read out of its
// pages or a page larger than its bounds; a stream it cannot follow stops it
// with a message that names the byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/virtual_printer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hosts::VirtualPrinter printer;
    std::vector<std::uint8_t> row;
    const auto check = [&row](const hosts::VirtualPrinter& p) {
        if (p.Width() < hosts::VirtualPrinter::kPageWidth || p.Width() > hosts::VirtualPrinter::kMaxWidth ||
            p.Height() < 1 || p.Height() > hosts::VirtualPrinter::kPageLength) {
            __builtin_trap();
        }
        row.assign(static_cast<std::size_t>(p.Width()), 0);
        for (int y = 0; y < p.Height(); y += 97) p.Row(y, row.data());
    };
    printer.SetPageDone(check);
    for (std::size_t i = 0; i < size; ++i) printer.Receive(data[i]);
    check(printer);
    if (printer.Stopped() && printer.Fault().find(" at byte ") == std::string::npos) __builtin_trap();
    return 0;
}
