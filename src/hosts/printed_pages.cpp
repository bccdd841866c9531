#include "hosts/printed_pages.h"

namespace hosts {

namespace {

PrintedPage Picture(const VirtualPrinter& p) {
    PrintedPage page;
    page.width = p.Width();
    page.height = p.Height();
    page.indices = p.Image();
    return page;
}

}  // namespace

PrintedPages::PrintedPages() {
    printer_.SetPageDone([this](const VirtualPrinter& p) { done_.push_back(Picture(p)); });
}

void PrintedPages::Byte(std::uint8_t b) {
    bytes_.push_back(static_cast<char>(b));
    printer_.Receive(b);
}

int PrintedPages::PageCount() const {
    if (bytes_.empty()) return 0;
    // The page the paper is on counts once anything is on it (the first
    // always does).
    return static_cast<int>(done_.size()) + (printer_.PageBegun() ? 1 : 0);
}

PrintedPage PrintedPages::Page(int n) const {
    if (n < 1 || n > PageCount()) return {};
    if (n <= static_cast<int>(done_.size())) return done_[static_cast<std::size_t>(n - 1)];
    return Picture(printer_);
}

}  // namespace hosts
