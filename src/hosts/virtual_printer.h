// A virtual 24-pin ESC/P printer at 180 dots per inch: it interprets the
// bytes it receives and prints them on continuous paper of 11-inch pages
// (printer_paper.h).  Only the graphics make dots; text characters move the
// head as they would print.
//
// Drawn: the bit images of ESC * in the 24-pin modes 32, 33, 38, 39, 40, the
// 8-pin modes 0, 1, 2, 3, 4, 5 (72 x 72 dpi), 6 (also through ESC K, L, Y, Z and their
// reassignment by ESC ?) and the 48-pin modes 71, 72, 73, each dot at its
// own size rounded to the 180-dpi grid (the grid dots whose centres it
// covers); the raster graphics of ESC . without compression or run-length
// encoded.
// Followed: ESC @, CR, LF, FF (the top of the next page), VT (as LF), BS,
// HT (tab stops of ESC D, or every eight characters), the line spacings
// (ESC 0, 1, 2, ESC 3 n/180, ESC A n/60, ESC + n/360 inch), ESC J and ESC j,
// the left margin (ESC l: CR, LF and FF return to it, ESC $ counts from it),
// ESC $ and ESC \ in their units (ESC ( U), ESC ( V and ESC ( v, ESC f, and
// the character widths (ESC P, M, g, ESC !, ESC X, ESC c, ESC W, ESC SP, SI,
// DC2, SO, DC4, the Japanese kanji mode FS & and FS .).  Every other command
// of ESC/P is skipped with its parameters and data (ESC ( by its length, ESC
// ^ and the 9-pin images too), other control bytes are ignored.
//
// A byte stream it cannot follow (ESC or FS with a byte that is no command, a
// bit-image mode that does not exist, a raster compression other than none
// or run-length) stops it: the rest is not printed, and Fault() says what and
// where.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/printer_paper.h"

namespace hosts {

class VirtualPrinter {
public:
    static constexpr int kDotsPerInch = PrinterPaper::kDotsPerInch;
    static constexpr int kPageWidth = PrinterPaper::kPageWidth;
    static constexpr int kMaxWidth = PrinterPaper::kMaxWidth;
    static constexpr int kPageLength = PrinterPaper::kPageLength;

    // Called with the printer when the paper has been fed past the end of
    // the current page, before the printer goes on to the next: Page(),
    // Width(), Height() and Dot() describe the page that is done.
    using PageDone = std::function<void(const VirtualPrinter&)>;
    void SetPageDone(PageDone done);

    void Receive(std::uint8_t b);
    void Receive(std::string_view bytes);

    // The current page and its dots (printer_paper.h).
    int Page() const { return paper_.Page(); }
    int Width() const { return paper_.Width(); }
    int Height() const { return paper_.Height(); }
    bool PageBegun() const { return paper_.PageBegun(); }
    bool Dot(int x, int y) const { return paper_.Dot(x, y); }
    void Row(int y, std::uint8_t* indices) const { paper_.Row(y, indices); }
    std::vector<std::uint8_t> Image() const;

    // The head: left edge and top pin, in dots from the top of the paper.
    int HeadX() const;
    long long HeadY() const;

    // Why the printer stopped ("" while it follows the stream), with the
    // offset of the sequence's first byte in it.
    const std::string& Fault() const { return fault_; }
    bool Stopped() const { return !fault_.empty(); }
    // The stream so far ends inside a sequence: which, and where it began
    // ("" when it ends between them).
    std::string OpenSequence() const;
    std::uint64_t Received() const { return offset_; }

private:
    enum class State {
        Text,         // plain bytes
        Escape,       // after ESC: the command byte
        Fs,           // after FS: the command byte
        Params,       // collecting the fixed parameters of `command_`
        ImageData,    // the columns of a bit image
        RasterData,   // the rows of ESC .
        Skip,         // skipping `skip_` data bytes
        SkipList,     // a tab list ended by NUL
        UserChars,    // ESC & : the header of a user-defined character
        Stopped,
    };

    void Control(std::uint8_t b);
    void Command(std::uint8_t command);
    void FsCommand(std::uint8_t command);
    void Execute();
    void ExecuteFs();
    void ExecuteParenthesis();
    void StartImage(int mode, long columns);
    void ImageByte(std::uint8_t b);
    void PrintColumn();
    void StartRaster();
    void RasterByte(std::uint8_t b);
    void RasterData(std::uint8_t b);
    void Reach(long long first, long long last, long long bottom);   // dot columns and last row of a band
    void Stop(const std::string& why);
    void Feed(long long units);
    void MoveHead(long long units);   // from the left edge of the paper
    void LineEnd();                   // back to the left margin, end of a one-line double width
    long CharacterWidth() const;
    void Reset();

    PrinterPaper paper_;
    PageDone pageDone_;
    std::uint64_t offset_ = 0;        // bytes received
    std::uint64_t sequenceStart_ = 0;
    std::string fault_;

    // Positions in units of 1/14400 inch from the top left of the paper.
    long x_ = 0;
    long long y_ = 0;
    long lineSpacing_ = 2400;         // 1/6 inch
    long leftMargin_ = 0;
    // Character widths: the pitch (or the HMI of ESC c), condensed, double
    // width (ESC W, or SO for a line), extra space (ESC SP), kanji spacing.
    long pitch_ = 1440;
    long hmi_ = 0;
    bool condensed_ = false;
    bool doubleWide_ = false;
    bool lineDoubleWide_ = false;
    long extraSpace_ = 0;
    bool kanjiMode_ = false;
    bool kanjiFirstByte_ = false;
    long kanjiSpacing_ = 6 * 80;      // left and right space of a kanji
    // ESC ( U: the unit of ESC $, ESC \, ESC ( V and ( v (0: their own defaults).
    long unit_ = 0;
    std::vector<long> tabs_;          // ESC D: stops from the left margin (empty: every 8 characters)
    int reassigned_[4] = {0, 1, 2, 3};   // the modes of ESC K, L, Y, Z

    State state_ = State::Text;
    bool fs_ = false;                 // the command in hand came after FS
    std::uint8_t command_ = 0;
    std::uint8_t params_[8] = {};
    int paramCount_ = 0;
    int paramsWanted_ = 0;
    long skip_ = 0;
    int listLeft_ = 0;
    bool keepTabs_ = false;

    // A bit image: its mode, the columns left and the column being collected.
    long columnWidth_ = 0;
    long pinPitch_ = 0;
    int bytesPerColumn_ = 3;
    long columnsLeft_ = 0;
    std::uint8_t column_[6] = {};
    int columnBytes_ = 0;

    // ESC &: characters left.
    int charsLeft_ = 0;

    // ESC .: the raster's density, size, where its next byte goes, and the
    // run-length decoding.
    bool rle_ = false;
    long rasterV_ = 0, rasterH_ = 0;
    long rasterRows_ = 0, rasterDots_ = 0, rasterRowBytes_ = 0;
    long rasterAt_ = 0;               // decoded bytes so far
    int runLeft_ = 0;
    bool repeat_ = false;
};

}  // namespace hosts
