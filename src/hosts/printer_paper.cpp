/*
 * Keeps the dots of one page, plus the rows a band runs over its end, in rows that grow as dots
 * arrive. Positions come in as rows from the top of the whole paper and are stored relative to
 * pageTop_. SetDot stores dots, while Reach and FeedTo set the page's extent and bottom, which
 * Width and Height report. FeedTo alone turns pages.
 */
#include "hosts/printer_paper.h"

#include <algorithm>

namespace hosts {

void PrinterPaper::SetDot(int x, long long y) {
    const long long r = y - pageTop_;
    // Accepted are columns 0 to 4319 and rows 0 to 2027 of the page (1980 + 48 - 1); other dots
    // are dropped.
    if (x < 0 || x >= kMaxWidth || r < 0 || r >= kPageLength + kMaxBand) return;
    if (static_cast<long long>(rows_.size()) <= r) rows_.resize(static_cast<std::size_t>(r) + 1);
    std::vector<std::uint8_t>& row = rows_[static_cast<std::size_t>(r)];
    if (static_cast<int>(row.size()) <= x) row.resize(static_cast<std::size_t>(x) + 1, 0);
    row[static_cast<std::size_t>(x)] = 1;
}

void PrinterPaper::Reach(int last, long long bottom) {
    last = std::min(last, kMaxWidth - 1);
    if (last >= 0) {
        extent_ = std::max(extent_, last + 1);
        // With the page's top at 0, a band down to 1990 passes row 1980, so its width also counts
        // for the next page.
        if (bottom > pageTop_ + kPageLength) nextExtent_ = std::max(nextExtent_, last + 1);
    }
    bottom_ = std::max(bottom_, std::min(bottom, pageTop_ + kPageLength + kMaxBand));
}

long long PrinterPaper::FeedTo(long long y) {
    y = std::max(y, pageTop_);
    bottom_ = std::max(bottom_, y);
    // One feed can finish several pages: from top 0 to row 4000 it finishes two and stands on the
    // page that starts at 3960.
    while (y >= pageTop_ + kPageLength) {
        // Called before any state changes, so the function still sees the finished page.
        if (pageDone_) pageDone_(*this);
        ++page_;
        pageTop_ += kPageLength;
        if (rows_.size() > static_cast<std::size_t>(kPageLength)) {
            // The rows left over become the top of the next page.
            rows_.erase(rows_.begin(), rows_.begin() + kPageLength);
        } else {
            rows_.clear();
        }
        extent_ = nextExtent_;
        nextExtent_ = 0;
    }
    return y;
}

int PrinterPaper::Width() const { return std::max(kPageWidth, extent_); }

int PrinterPaper::Height() const {
    return static_cast<int>(std::clamp<long long>(bottom_ - pageTop_, 1, kPageLength));
}

// After a feed to exactly 1980, bottom_ equals the new top, so page 2 has not begun.
bool PrinterPaper::PageBegun() const { return page_ == 1 || bottom_ > pageTop_; }

bool PrinterPaper::Dot(int x, int y) const {
    if (x < 0 || y < 0 || y >= Height() || y >= static_cast<int>(rows_.size())) return false;
    const std::vector<std::uint8_t>& row = rows_[static_cast<std::size_t>(y)];
    return x < static_cast<int>(row.size()) && row[static_cast<std::size_t>(x)] != 0;
}

// The buffer must hold Width() entries. Rows that never got a dot may not be stored, and come out
// white.
void PrinterPaper::Row(int y, std::uint8_t* indices) const {
    const std::size_t width = static_cast<std::size_t>(Width());
    std::fill(indices, indices + width, 0);
    if (y < 0 || y >= Height() || y >= static_cast<int>(rows_.size())) return;
    const std::vector<std::uint8_t>& row = rows_[static_cast<std::size_t>(y)];
    std::copy(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(std::min(row.size(), width)), indices);
}

}  // namespace hosts
