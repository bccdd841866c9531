// A virtual 24-pin ESC/P printer at 180 dots per inch: it interprets the
// bytes it receives and prints them on continuous paper of 11-inch pages.
// Only the bit-image graphics make dots; text characters move the head like
// blanks.
//
// Understood: ESC @ (reset), the line spacings (ESC 3 n, ESC A n, ESC + n,
// ESC 0, ESC 2), ESC J n (feed n/180 inch), the head positions (ESC $, ESC \),
// ESC * m nL nH with the 24-pin modes 32 (60 dpi), 33 (120 dpi), 38 (90 dpi),
// 39 (180 dpi) and 40 (360 dpi, pairs of columns merged), CR, LF (carriage
// return and feed) and printable bytes (10 characters per inch).  Every other
// ESC sequence is skipped with its parameters and data; other control bytes
// are ignored.
//
// The printer holds one page at a time.  When the paper is fed past the end
// of a page, that page is handed to the page-done function, whole, and the
// printer goes on with the next one; a band that runs over the end of a page
// goes on at the top of the next.  The paper never moves back onto a page
// that is done.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace hosts {

class VirtualPrinter {
public:
    static constexpr int kDotsPerInch = 180;
    static constexpr int kPageWidth = 8 * kDotsPerInch;    // the page is never narrower
    static constexpr int kMaxWidth = 24 * kDotsPerInch;    // dots beyond are lost
    static constexpr int kPageLength = 11 * kDotsPerInch;  // dot rows of a page

    // Called with the printer when the paper has been fed past the end of
    // the current page, before the printer goes on to the next: Page(),
    // Width(), Height() and Dot() describe the page that is done.
    using PageDone = std::function<void(const VirtualPrinter&)>;
    void SetPageDone(PageDone done) { pageDone_ = std::move(done); }

    void Receive(std::uint8_t b);
    void Receive(std::string_view bytes);

    // The current page, from 1.
    int Page() const { return page_; }
    // The current page: at least kPageWidth wide, wider when a band reached
    // further on it; as high as the paper was fed or a band reached on it (at
    // most kPageLength), at least 1.
    int Width() const;
    int Height() const;
    // Whether anything was printed or fed on the current page (the first
    // page counts as begun).
    bool PageBegun() const;
    // A dot of the current page (y from its top).
    bool Dot(int x, int y) const;
    // Row y of the current page as Width() palette indices: 0 white, 1 black.
    void Row(int y, std::uint8_t* indices) const;
    // Width() x Height() palette indices of the current page, row-major.
    std::vector<std::uint8_t> Image() const;

    // The head: left edge and top pin, in dots from the top of the paper.
    int HeadX() const { return static_cast<int>(x_ / 2); }
    long long HeadY() const { return y_ / 2; }

private:
    enum class State {
        Text,         // plain bytes
        Escape,       // after ESC: the command byte
        Params,       // collecting the fixed parameters of `command_`
        ImageData,    // the columns of ESC *
        Skip,         // skipping `skip_` data bytes
        SkipList,     // a tab list ended by NUL
        UserChars,    // ESC & : the header of a user-defined character
        Raster,       // ESC . with run-length data
    };

    void Command(std::uint8_t command);
    void Execute();
    void RasterByte(std::uint8_t b);
    void ImageByte(std::uint8_t b);
    void PrintColumn();
    void SetDot(int x, long long y);   // y from the top of the paper
    void Feed(int units);          // 1/360 inch
    void MoveHead(long units);     // 1/360 inch, from the left edge
    void FinishPages();            // the pages the paper was fed past

    // Positions in 1/360 inch from the top of the paper.
    long x_ = 0;
    long long y_ = 0;
    int lineSpacing_ = 60;         // 1/6 inch

    State state_ = State::Text;
    std::uint8_t command_ = 0;
    std::uint8_t params_[8] = {};
    int paramCount_ = 0;
    int paramsWanted_ = 0;
    long skip_ = 0;
    int listLeft_ = 0;

    // ESC *: the current mode, columns left, and the column being collected.
    int columnWidth_ = 0;          // 1/360 inch; 0: not rendered
    int bytesPerColumn_ = 3;
    long columnsLeft_ = 0;
    std::uint8_t column_[3] = {};
    int columnBytes_ = 0;

    // ESC &: characters left and the bytes of the current header.
    int charsLeft_ = 0;

    // ESC . (run-length): data bytes still to decode, and the current run.
    long rasterLeft_ = 0;
    int runLeft_ = 0;
    bool repeat_ = false;

    // The current page: its number, its top (dot rows from the top of the
    // paper) and its rows, with those of a band that ran on into the next.
    int page_ = 1;
    long long pageTop_ = 0;
    std::vector<std::vector<std::uint8_t>> rows_;
    int extent_ = 0;               // rightmost dot column reached by a band on the page, plus 1
    int nextExtent_ = 0;           // the same for the bands that ran on into the next page
    long long bottom_ = 0;         // lowest dot row reached by a band or feed, plus 1
    PageDone pageDone_;
};

}  // namespace hosts
