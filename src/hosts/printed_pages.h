// A printer sink that keeps what a run printed, for a host that hands it to
// the person on request (the web page's downloads): the bytes as they came
// (ESC/P) and the virtual printer's pages as images, page for page as a
// `.png` printer path writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/virtual_printer.h"
#include "platform/printer.h"

namespace hosts {

// One printed page: Width() x Height() palette indices (0 white paper, 1 a
// black dot), row-major.
struct PrintedPage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> indices;
};

class PrintedPages : public platform::printer::Sink {
public:
    PrintedPages();
    PrintedPages(const PrintedPages&) = delete;
    PrintedPages& operator=(const PrintedPages&) = delete;

    void Byte(std::uint8_t b) override;

    // Every byte received.
    const std::string& Bytes() const { return bytes_; }
    // The pages a `.png` printer would have written by now: those the paper
    // was fed past and the one it is on (none before the first byte).
    int PageCount() const;
    // Page n, from 1 (an empty page for a number out of range).
    PrintedPage Page(int n) const;

private:
    std::string bytes_;
    VirtualPrinter printer_;
    std::vector<PrintedPage> done_;
};

}  // namespace hosts
