// The virtual printer's paper: continuous paper of 11-inch pages with dots
// on a grid of 180 dots per inch, held one page at a time.
//
// When the paper is fed past the end of a page, that page is handed to the
// page-done function, whole, and the paper goes on with the next one; what a
// band printed over the end of a page is on the top of the next.  The paper
// never moves back onto a page that is done.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace hosts {

class PrinterPaper {
public:
    static constexpr int kDotsPerInch = 180;
    static constexpr int kPageWidth = 8 * kDotsPerInch;    // a page is never narrower
    static constexpr int kMaxWidth = 24 * kDotsPerInch;    // dots beyond are lost
    static constexpr int kPageLength = 11 * kDotsPerInch;  // dot rows of a page
    static constexpr int kMaxBand = 48;                    // the most rows a band reaches below its top

    using PageDone = std::function<void(const PrinterPaper&)>;
    void SetPageDone(PageDone done) { pageDone_ = std::move(done); }

    // A dot at column x, row y from the top of the paper (on the current
    // page, or within a band's height below it).
    void SetDot(int x, long long y);
    // A band reached columns up to `last` (none for -1) and rows down to
    // `bottom` (not included): the page is at least that wide and high, and
    // a band that runs on into the next page widens that one too.
    void Reach(int last, long long bottom);
    // The paper was fed to row y: the pages above it are done.  Gives the row
    // the paper stands at, never above the top of the current page.
    long long FeedTo(long long y);

    // The current page, from 1, and its top row on the paper.
    int Page() const { return page_; }
    long long PageTop() const { return pageTop_; }
    // The current page: at least kPageWidth wide, wider when a band reached
    // further on it; as high as the paper was fed or a band reached on it (at
    // most kPageLength), at least 1.
    int Width() const;
    int Height() const;
    // Whether anything was printed or fed on the current page (the first
    // page counts as begun).
    bool PageBegun() const;
    bool Dot(int x, int y) const;                 // y from the page's top
    void Row(int y, std::uint8_t* indices) const;   // Width() indices: 0 white, 1 black

private:
    int page_ = 1;
    long long pageTop_ = 0;
    // The rows of the current page, with those of a band that ran on into
    // the next.
    std::vector<std::vector<std::uint8_t>> rows_;
    int extent_ = 0;        // rightmost dot column reached on the page, plus 1
    int nextExtent_ = 0;    // the same for the bands that ran on into the next page
    long long bottom_ = 0;  // lowest dot row reached by a band or feed, plus 1
    PageDone pageDone_;
};

}  // namespace hosts
