// A virtual 24-pin ESC/P printer at 180 dots per inch: it interprets the
// bytes it receives and prints them on one page that grows with the paper
// feed.  Only the bit-image graphics make dots; text characters move the head
// like blanks.
//
// Understood: ESC @ (reset), the line spacings (ESC 3 n, ESC A n, ESC + n,
// ESC 0, ESC 2), ESC J n (feed n/180 inch), the head positions (ESC $, ESC \),
// ESC * m nL nH with the 24-pin modes 32 (60 dpi), 33 (120 dpi), 38 (90 dpi),
// 39 (180 dpi) and 40 (360 dpi, pairs of columns merged), CR, LF (carriage
// return and feed) and printable bytes (10 characters per inch).  Every other
// ESC sequence is skipped with its parameters and data; other control bytes
// are ignored.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace hosts {

class VirtualPrinter {
public:
    static constexpr int kDotsPerInch = 180;
    static constexpr int kPageWidth = 8 * kDotsPerInch;   // the page is never narrower
    static constexpr int kMaxWidth = 24 * kDotsPerInch;   // dots beyond are lost
    static constexpr int kMaxHeight = 20000;              // dots and feed beyond are lost

    void Receive(std::uint8_t b);
    void Receive(std::string_view bytes);

    // The printed page: at least kPageWidth wide, wider when a band reached
    // further; as high as the paper was fed or a band reached, at least 1.
    int Width() const;
    int Height() const;
    bool Dot(int x, int y) const;
    // Width() x Height() palette indices, row-major: 0 white, 1 black.
    std::vector<std::uint8_t> Image() const;

    // The head: left edge and top pin, in dots.
    int HeadX() const { return x_ / 2; }
    int HeadY() const { return y_ / 2; }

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
    void SetDot(int x, int y);
    void Feed(int units);          // 1/360 inch
    void MoveHead(long units);     // 1/360 inch, from the left edge

    // Positions in 1/360 inch.
    long x_ = 0;
    long y_ = 0;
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

    int extent_ = 0;               // rightmost dot column reached by a band, plus 1
    int bottom_ = 0;               // lowest dot row reached by a band or feed, plus 1
    std::vector<std::vector<std::uint8_t>> rows_;
};

}  // namespace hosts
