#include "hosts/virtual_printer.h"

#include <algorithm>

namespace hosts {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr int kPins = 24;
constexpr int kCharacterWidth = 36;     // 1/10 inch in 1/360 inch
constexpr int kDefaultSpacing = 60;     // 1/6 inch in 1/360 inch

// Width of one bit-image column in 1/360 inch for the 24-pin modes that are
// printed; 0 for the others.
int ColumnWidth(int mode) {
    switch (mode) {
        case 32: return 6;   // 60 dpi
        case 33: return 3;   // 120 dpi
        case 38: return 4;   // 90 dpi
        case 39: return 2;   // 180 dpi
        case 40: return 1;   // 360 dpi
        default: return 0;
    }
}

// Bytes per column of a bit-image mode: 8-pin, 24-pin and 48-pin modes.
int BytesPerColumn(int mode) {
    if (mode < 32) return 1;
    if (mode < 64) return 3;
    return 6;
}

// Fixed parameter bytes after ESC and the command byte.
int ParameterCount(std::uint8_t command) {
    switch (command) {
        case ' ': case '!': case '%': case '+': case '-': case '/': case '3': case 'A':
        case 'C': case 'I': case 'J': case 'N': case 'Q': case 'R': case 'S': case 'U':
        case 'W': case 'a': case 'b': case 'h': case 'i': case 'j': case 'k': case 'l':
        case 'p': case 'q': case 'r': case 's': case 't': case 'w': case 'x': case 0x19:
            return 1;
        case '$': case '\\': case '?': case 'K': case 'L': case 'Y': case 'Z': case 'c':
        case 'e': case 'f':
            return 2;
        case '*': case '^': case '(': case ':': case 'X': case '&':
            return 3;
        case '.':
            return 6;
        default:
            return 0;
    }
}

}  // namespace

void VirtualPrinter::Receive(std::string_view bytes) {
    for (char c : bytes) Receive(static_cast<std::uint8_t>(c));
}

void VirtualPrinter::Receive(std::uint8_t b) {
    switch (state_) {
        case State::Text:
            if (b == kEsc) {
                state_ = State::Escape;
            } else if (b == 0x0D) {
                x_ = 0;
            } else if (b == 0x0A) {
                x_ = 0;
                Feed(lineSpacing_);
            } else if ((b >= 0x20 && b < 0x7F) || b >= 0x80) {
                MoveHead(x_ + kCharacterWidth);
            }
            return;
        case State::Escape:
            Command(b);
            return;
        case State::Params:
            params_[paramCount_++] = b;
            if (paramCount_ >= paramsWanted_) Execute();
            return;
        case State::ImageData:
            ImageByte(b);
            return;
        case State::Skip:
            if (--skip_ <= 0) state_ = charsLeft_ > 0 ? State::UserChars : State::Text;
            return;
        case State::SkipList:
            if (b == 0 || --listLeft_ <= 0) state_ = State::Text;
            return;
        case State::UserChars:
            // Left space, width, right space; then three bytes per column.
            params_[paramCount_++] = b;
            if (paramCount_ == 3) {
                paramCount_ = 0;
                --charsLeft_;
                skip_ = 3L * params_[1];
                if (skip_ > 0) state_ = State::Skip;
                else if (charsLeft_ <= 0) state_ = State::Text;
            }
            return;
        case State::Raster:
            RasterByte(b);
            return;
    }
}

void VirtualPrinter::Command(std::uint8_t command) {
    command_ = command;
    paramCount_ = 0;
    state_ = State::Text;
    switch (command) {
        case '@':
            x_ = 0;
            lineSpacing_ = kDefaultSpacing;
            return;
        case '0': lineSpacing_ = 45; return;   // 1/8 inch
        case '1': lineSpacing_ = 35; return;   // 7/72 inch
        case '2': lineSpacing_ = kDefaultSpacing; return;
        case 'B':
            state_ = State::SkipList;           // up to 16 vertical tabs and NUL
            listLeft_ = 17;
            return;
        case 'D':
            state_ = State::SkipList;           // up to 32 horizontal tabs and NUL
            listLeft_ = 33;
            return;
        default:
            break;
    }
    paramsWanted_ = ParameterCount(command);
    if (paramsWanted_ > 0) state_ = State::Params;
}

void VirtualPrinter::Execute() {
    state_ = State::Text;
    const std::uint8_t* p = params_;
    const long n12 = p[1] + 256L * p[2];
    switch (command_) {
        case '3': lineSpacing_ = 2 * p[0]; return;
        case 'A': lineSpacing_ = 6 * p[0]; return;
        case '+': lineSpacing_ = p[0]; return;
        case 'J': Feed(2 * p[0]); return;
        case 'j': Feed(-2 * p[0]); return;
        case '$': MoveHead(6L * (p[0] + 256L * p[1])); return;
        case '\\': MoveHead(x_ + 2L * static_cast<std::int16_t>(p[0] | (p[1] << 8))); return;
        case 'C':
            // ESC C 0 n: the page length in inches.
            if (paramCount_ == 1 && p[0] == 0) {
                state_ = State::Params;
                paramsWanted_ = 2;
            }
            return;
        case 'b':
            state_ = State::SkipList;           // a channel's vertical tabs and NUL
            listLeft_ = 17;
            return;
        case 'K': case 'L': case 'Y': case 'Z':
            skip_ = p[0] + 256L * p[1];         // 8-pin columns
            break;
        case '^':
            skip_ = 2 * n12;                     // 9-pin columns
            break;
        case '(':
            skip_ = n12;                         // ESC ( c nL nH and its data
            break;
        case '*': {
            const int mode = p[0];
            columnWidth_ = ColumnWidth(mode);
            bytesPerColumn_ = BytesPerColumn(mode);
            if (n12 == 0) return;
            if (columnWidth_ == 0) {
                skip_ = n12 * bytesPerColumn_;
                break;
            }
            columnsLeft_ = n12;
            columnBytes_ = 0;
            state_ = State::ImageData;
            return;
        }
        case '.': {
            // ESC . c v h m nL nH: m rows of n dots.
            const long dots = p[4] + 256L * p[5];
            const long bytes = p[3] * ((dots + 7) / 8);
            if (bytes == 0) return;
            if (p[0] == 0) {
                skip_ = bytes;
                break;
            }
            if (p[0] == 1) {
                rasterLeft_ = bytes;
                runLeft_ = 0;
                repeat_ = false;
                state_ = State::Raster;
            }
            return;   // another compression cannot be followed
        }
        case '&': {
            // ESC & 0 n m: the characters n to m, each with its header.
            const int count = p[2] >= p[1] ? p[2] - p[1] + 1 : 0;
            if (count == 0) return;
            charsLeft_ = count;
            paramCount_ = 0;
            state_ = State::UserChars;
            return;
        }
        default:
            return;
    }
    if (skip_ > 0) state_ = State::Skip;
}

void VirtualPrinter::RasterByte(std::uint8_t b) {
    if (runLeft_ == 0) {
        // A counter: n + 1 bytes as they stand, or 257 - n copies of one byte.
        if (b < 0x80) {
            runLeft_ = b + 1;
            repeat_ = false;
        } else {
            runLeft_ = 257 - b;
            repeat_ = true;
        }
        return;
    }
    if (repeat_) {
        rasterLeft_ -= runLeft_;
        runLeft_ = 0;
    } else {
        --rasterLeft_;
        --runLeft_;
    }
    if (runLeft_ == 0 && rasterLeft_ <= 0) state_ = State::Text;
}

void VirtualPrinter::ImageByte(std::uint8_t b) {
    column_[columnBytes_++] = b;
    if (columnBytes_ < bytesPerColumn_) return;
    columnBytes_ = 0;
    PrintColumn();
    if (--columnsLeft_ <= 0) state_ = State::Text;
}

void VirtualPrinter::PrintColumn() {
    // The column covers [x_, x_ + width) in 1/360 inch; on the 180-dpi grid
    // that is one or more whole dots, two 360-dpi columns sharing one dot.
    const long first = x_ / 2;
    const long last = std::max(first, (x_ + columnWidth_) / 2 - 1);
    const long long top = y_ / 2;
    const bool runsOn = top + kPins > pageTop_ + kPageLength;
    for (long x = first; x <= last && x < kMaxWidth; ++x) {
        extent_ = std::max(extent_, static_cast<int>(x) + 1);
        if (runsOn) nextExtent_ = std::max(nextExtent_, static_cast<int>(x) + 1);
        for (int pin = 0; pin < kPins; ++pin)
            if (column_[pin / 8] & (0x80u >> (pin % 8))) SetDot(static_cast<int>(x), top + pin);
    }
    bottom_ = std::max(bottom_, top + kPins);
    MoveHead(x_ + columnWidth_);
}

void VirtualPrinter::SetDot(int x, long long y) {
    const long long r = y - pageTop_;
    if (x < 0 || x >= kMaxWidth || r < 0 || r >= kPageLength + kPins) return;
    if (static_cast<long long>(rows_.size()) <= r) rows_.resize(static_cast<std::size_t>(r) + 1);
    std::vector<std::uint8_t>& row = rows_[static_cast<std::size_t>(r)];
    if (static_cast<int>(row.size()) <= x) row.resize(static_cast<std::size_t>(x) + 1, 0);
    row[static_cast<std::size_t>(x)] = 1;
}

void VirtualPrinter::Feed(int units) {
    // Back no further than the top of the current page.
    y_ = std::max<long long>(y_ + units, 2 * pageTop_);
    bottom_ = std::max(bottom_, y_ / 2);
    FinishPages();
}

void VirtualPrinter::FinishPages() {
    while (y_ / 2 >= pageTop_ + kPageLength) {
        if (pageDone_) pageDone_(*this);
        ++page_;
        pageTop_ += kPageLength;
        if (rows_.size() > static_cast<std::size_t>(kPageLength)) {
            rows_.erase(rows_.begin(), rows_.begin() + kPageLength);
        } else {
            rows_.clear();
        }
        extent_ = nextExtent_;
        nextExtent_ = 0;
    }
}

void VirtualPrinter::MoveHead(long units) { x_ = std::clamp<long>(units, 0, 4L * kMaxWidth); }

int VirtualPrinter::Width() const { return std::max(kPageWidth, extent_); }

int VirtualPrinter::Height() const {
    return static_cast<int>(std::clamp<long long>(bottom_ - pageTop_, 1, kPageLength));
}

bool VirtualPrinter::PageBegun() const { return page_ == 1 || bottom_ > pageTop_; }

bool VirtualPrinter::Dot(int x, int y) const {
    if (x < 0 || y < 0 || y >= Height() || y >= static_cast<int>(rows_.size())) return false;
    const std::vector<std::uint8_t>& row = rows_[static_cast<std::size_t>(y)];
    return x < static_cast<int>(row.size()) && row[static_cast<std::size_t>(x)] != 0;
}

void VirtualPrinter::Row(int y, std::uint8_t* indices) const {
    const std::size_t width = static_cast<std::size_t>(Width());
    std::fill(indices, indices + width, 0);
    if (y < 0 || y >= Height() || y >= static_cast<int>(rows_.size())) return;
    const std::vector<std::uint8_t>& row = rows_[static_cast<std::size_t>(y)];
    std::copy(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(std::min(row.size(), width)), indices);
}

std::vector<std::uint8_t> VirtualPrinter::Image() const {
    const std::size_t width = static_cast<std::size_t>(Width());
    std::vector<std::uint8_t> image(width * static_cast<std::size_t>(Height()), 0);
    for (int y = 0; y < Height(); ++y) Row(y, image.data() + static_cast<std::size_t>(y) * width);
    return image;
}

}  // namespace hosts
