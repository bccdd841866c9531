/*
 * Follows an ESC/P byte stream one byte at a time, with everything it must remember between bytes
 * held in state_ and the members beside it, so a stream may be cut anywhere. Command and FsCommand
 * name a sequence, Params collects its fixed bytes, and Execute or ExecuteFs acts on them or
 * passes on to a data state for images, rasters, lists or skipped bytes. The head is kept in
 * 1/14400 inch units and rounded to dots just when something is drawn or the paper is fed.
 * PrintColumn and RasterData set the dots; Feed and MoveHead apply the limits of travel.
 */
#include "hosts/virtual_printer.h"

#include <algorithm>
#include <cstdio>

#include "hosts/escp_commands.h"
#include "hosts/messages.h"

namespace hosts {

namespace {

using escp::kDot;
using escp::kUnitsPerInch;

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kFs = 0x1C;
// In units these are 1440, 1200 and 960, all without remainder.
constexpr long kPitch10 = kUnitsPerInch / 10;
constexpr long kPitch12 = kUnitsPerInch / 12;
constexpr long kPitch15 = kUnitsPerInch / 15;
constexpr long kDefaultSpacing = kUnitsPerInch / 6;
constexpr long kMaxX = 4L * PrinterPaper::kMaxWidth * kDot;   // the head stops here

// The dots of the 180-dpi grid that a stretch [from, from + size) covers: those
// whose centres lie in it, or, when it covers no centre, the one its middle
// is on.
void GridDots(long long from, long size, long long& first, long long& last) {
    // Rounds down for a negative a as well, where plain division would round toward zero: -1 over
    // 80 gives -1, not 0.
    const auto floorDiv = [](long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    // Dot k has its centre at 80k + 40, so both ends are a division rounded up. Stretches 120
    // units wide show it: from 0 covers dot 0, from 120 covers dots 1 and 2, with neither gap nor
    // overlap between neighbours.
    first = floorDiv(from - kDot / 2 + kDot - 1, kDot);
    last = floorDiv(from + size - kDot / 2 + kDot - 1, kDot) - 1;
    // A stretch narrower than a dot may miss every centre: from 0 with size 40 gives first 0 and
    // last -1, and the middle, 20, puts it on dot 0. Without this, fine columns or pins would
    // vanish.
    if (last < first) first = last = floorDiv(from + size / 2, kDot);
}

// Why a stream cannot be followed: the sequence ("ESC 79h", "ESC *"), the
// byte it began at and the pattern's further words.
std::string At(const char* pattern, const std::string& sequence, std::uint64_t at, std::string_view a = {},
               std::string_view b = {}) {
    return Format(Tr(pattern), {sequence, std::to_string(at), a, b});
}
std::string Hex(std::uint8_t b) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", b);
    return text;
}

}  // namespace

void VirtualPrinter::SetPageDone(PageDone done) {
    pageDone_ = std::move(done);
    // An empty callback is cleared in the paper too, since calling an empty std::function throws.
    // The lambda below keeps this object's address, so the printer must stay in place while the
    // callback is set.
    if (!pageDone_) return paper_.SetPageDone(nullptr);
    paper_.SetPageDone([this](const PrinterPaper&) { pageDone_(*this); });
}

void VirtualPrinter::Receive(std::string_view bytes) {
    for (char c : bytes) Receive(static_cast<std::uint8_t>(c));
}

// Offsets count every byte, also those ignored after a stop, so messages can name a sequence by
// its place in the whole stream.
void VirtualPrinter::Receive(std::uint8_t b) {
    const std::uint64_t at = offset_++;
    switch (state_) {
    case State::Text:
        if (b == kEsc || b == kFs) {
            sequenceStart_ = at;
            state_ = b == kEsc ? State::Escape : State::Fs;
        } else if (b < 0x20) {
            Control(b);
        } else if (b != 0x7F) {
            if (kanjiMode_) {
                // Two bytes a kanji: the head moves when the second arrives.
                kanjiFirstByte_ = !kanjiFirstByte_;
                // With the default spacing this is 24 * 80 + 480 = 2400 units, or 1/6 inch.
                if (!kanjiFirstByte_) MoveHead(x_ + 24 * kDot + kanjiSpacing_);
            } else {
                MoveHead(x_ + CharacterWidth());
            }
        }
        return;
    case State::Escape: Command(b); return;
    case State::Fs: FsCommand(b); return;
    case State::Params:
        params_[paramCount_++] = b;
        // params_ holds 8 bytes, so no command may want more. The handlers put state_ back to Text
        // first and then choose another state if data follows.
        if (paramCount_ >= paramsWanted_) {
            if (fs_) ExecuteFs();
            else Execute();
        }
        return;
    case State::ImageData: ImageByte(b); return;
    case State::RasterData: RasterByte(b); return;
    case State::Skip:
        // Skipping is shared with the user characters: while charsLeft_ is above zero the next
        // byte is another character's header, not text.
        if (--skip_ <= 0) state_ = charsLeft_ > 0 ? State::UserChars : State::Text;
        return;
    case State::SkipList:
        // The count includes the NUL. A tab list of ESC D that lacks one ends at its 33rd byte,
        // which is dropped.
        if (b == 0 || --listLeft_ <= 0) {
            state_ = State::Text;
        } else if (keepTabs_) {
            // Stops must rise, so a smaller or equal one is left out. They are stored in units at
            // the width in force now, so a later change of pitch does not move them: column 8 at
            // 10 per inch stays at 11520.
            if (tabs_.empty() || b * CharacterWidth() > tabs_.back()) tabs_.push_back(b * CharacterWidth());
        }
        return;
    case State::UserChars:
        // Left space, width, right space; then three bytes per column.
        params_[paramCount_++] = b;
        // params_[1] is the width in columns; a width of 5 skips 15 bytes. A character of width 0
        // has no data, so the next header follows directly, or text after the last one.
        if (paramCount_ == 3) {
            paramCount_ = 0;
            --charsLeft_;
            skip_ = 3L * params_[1];
            if (skip_ > 0) state_ = State::Skip;
            else if (charsLeft_ <= 0) state_ = State::Text;
        }
        return;
    case State::Stopped: return;
    }
}

void VirtualPrinter::Control(std::uint8_t b) {
    switch (b) {
    case 0x0D: LineEnd(); return;
    case 0x0A: case 0x0B:   // no vertical tabs are kept: VT feeds a line
        Feed(lineSpacing_);
        LineEnd();
        return;
    case 0x0C:
        // What is left of the page, so the head lands on the next page's top from any row.
        Feed(paper_.PageTop() * kDot + PrinterPaper::kPageLength * kDot - y_);
        LineEnd();
        return;
    case 0x08: MoveHead(std::max<long long>(leftMargin_, x_ - CharacterWidth())); return;
    case 0x09: {
        const long from = x_ - leftMargin_;
        long stop = -1;
        if (tabs_.empty()) {
            const long every = 8 * CharacterWidth();
            // A head already on a stop goes on to the next: at 10 per inch a stop comes every
            // 11520 units, and from 11520 the result is 23040.
            stop = (from / every + 1) * every;
        } else {
            for (long t : tabs_) {
                if (t > from) {
                    stop = t;
                    break;
                }
            }
        }
        // With stops set but none beyond the head, stop is still -1 and the tab does nothing.
        if (stop >= 0) MoveHead(leftMargin_ + stop);
        return;
    }
    case 0x0E: lineDoubleWide_ = true; return;
    case 0x14: lineDoubleWide_ = false; return;
    case 0x0F: condensed_ = true; return;
    case 0x12: condensed_ = false; return;
    default: return;   // NUL, BEL, DC1, DC3, CAN, ...: nothing to print
    }
}

// Commands complete in themselves, and the lists of variable length, are dealt with here; the rest
// go by the parameter count of EscParameters, where a negative count means no such command. One
// that wants no parameters and has no case is thereby ignored.
void VirtualPrinter::Command(std::uint8_t command) {
    command_ = command;
    fs_ = false;
    paramCount_ = 0;
    state_ = State::Text;
    switch (command) {
    case '@': Reset(); return;
    case '0': lineSpacing_ = kUnitsPerInch / 8; return;
    case '1': lineSpacing_ = kUnitsPerInch * 7 / 72; return;
    case '2': lineSpacing_ = kDefaultSpacing; return;
    case 'P': pitch_ = kPitch10; hmi_ = 0; return;
    case 'M': pitch_ = kPitch12; hmi_ = 0; return;
    case 'g': pitch_ = kPitch15; hmi_ = 0; return;
    case 0x0E: lineDoubleWide_ = true; return;
    case 0x0F: condensed_ = true; return;
    case 'B':   // up to 16 vertical tabs and NUL
        state_ = State::SkipList;
        listLeft_ = 17;
        keepTabs_ = false;
        return;
    case 'D':   // up to 32 horizontal tabs and NUL, in columns of the pitch
        state_ = State::SkipList;
        listLeft_ = 33;
        keepTabs_ = true;
        // Cleared before the new list is read, so an empty list brings back the stops at every
        // eight characters.
        tabs_.clear();
        return;
    default: break;
    }
    paramsWanted_ = escp::EscParameters(command);
    if (paramsWanted_ < 0) {
        Stop(At(TrMark("%s at byte %s: no such command"), "ESC " + Hex(command), sequenceStart_));
        return;
    }
    if (paramsWanted_ > 0) state_ = State::Params;
}

void VirtualPrinter::FsCommand(std::uint8_t command) {
    command_ = command;
    fs_ = true;
    paramCount_ = 0;
    state_ = State::Text;
    paramsWanted_ = escp::FsParameters(command);
    if (paramsWanted_ < 0) {
        Stop(At(TrMark("%s at byte %s: no such command"), "FS " + Hex(command), sequenceStart_));
        return;
    }
    if (command == '&') kanjiMode_ = true;
    // Also forgets a half-received kanji, so that the next kanji mode starts on a first byte.
    if (command == '.') kanjiMode_ = kanjiFirstByte_ = false;
    if (paramsWanted_ > 0) state_ = State::Params;
}

void VirtualPrinter::ExecuteFs() {
    state_ = State::Text;
    // Left and right space are added together because the head moves once for the whole kanji.
    if (command_ == 'S') kanjiSpacing_ = (params_[0] + params_[1]) * kDot;
    if (command_ == '2') {
        skip_ = 72;   // the 24 x 24 pattern of the user kanji
        state_ = State::Skip;
    }
}

void VirtualPrinter::Execute() {
    state_ = State::Text;
    const std::uint8_t* p = params_;
    // Low byte first. Both sums are formed for every command, but params_ may hold bytes of
    // earlier sequences, so each is meaningful only where the command has that many parameters.
    const long n01 = p[0] + 256L * p[1];
    const long n12 = p[1] + 256L * p[2];
    switch (command_) {
    case '3': lineSpacing_ = p[0] * kDot; return;
    case 'A': lineSpacing_ = p[0] * (kUnitsPerInch / 60); return;
    case '+': lineSpacing_ = p[0] * (kUnitsPerInch / 360); return;
    case 'J': Feed(p[0] * kDot); return;
    case 'j': Feed(-p[0] * kDot); return;
    case 'l': leftMargin_ = std::min(p[0] * CharacterWidth(), kMaxX); return;
    case '$': MoveHead(leftMargin_ + n01 * (unit_ ? unit_ : kUnitsPerInch / 60)); return;
    case '\\':
        // The distance is signed: the bytes FFh FFh are -1, one unit to the left.
        MoveHead(x_ + static_cast<std::int16_t>(p[0] | (p[1] << 8)) * (unit_ ? unit_ : kDot));
        return;
    case 'f':
        if (p[0] == 0) MoveHead(x_ + p[1] * CharacterWidth());
        else Feed(static_cast<long long>(p[1]) * lineSpacing_);
        return;
    case ' ': extraSpace_ = p[0] * kDot; return;
    case 'W': doubleWide_ = p[0] == 1 || p[0] == '1'; return;
    case 'c': hmi_ = n01 * (kUnitsPerInch / 360); return;
    case '!':
        pitch_ = (p[0] & 0x01) ? kPitch12 : kPitch10;
        condensed_ = p[0] & 0x04;
        doubleWide_ = p[0] & 0x20;
        hmi_ = 0;
        return;
    case 'X':
        // In 1/360 inch: 36 gives 1440 units, 10 characters per inch. Values below 5 keep the
        // pitch but still drop the HMI.
        if (p[0] >= 5) pitch_ = p[0] * (kUnitsPerInch / 360);
        hmi_ = 0;
        return;
    case 'C':
        // ESC C 0 n: the page length in inches (pages stay 11 inches).
        if (paramCount_ == 1 && p[0] == 0) {
            // paramCount_ is kept, so only one more byte is read. Execute then runs again with a
            // count of 2 and does nothing further.
            state_ = State::Params;
            paramsWanted_ = 2;
        }
        return;
    case 'b':
        state_ = State::SkipList;   // a channel's vertical tabs and NUL
        listLeft_ = 17;
        keepTabs_ = false;
        return;
    case '?': {
        const int slot = p[0] == 'K' ? 0 : p[0] == 'L' ? 1 : p[0] == 'Y' ? 2 : p[0] == 'Z' ? 3 : -1;
        escp::BitImageMode mode{};
        // Only modes that exist are taken over; an unknown one leaves the earlier assignment.
        if (slot >= 0 && escp::FindBitImageMode(p[1], mode)) reassigned_[slot] = p[1];
        return;
    }
    case 'K': case 'L': case 'Y': case 'Z': {
        const int slot = command_ == 'K' ? 0 : command_ == 'L' ? 1 : command_ == 'Y' ? 2 : 3;
        StartImage(reassigned_[slot], n01);
        return;
    }
    case '*': StartImage(p[0], n12); return;
    case '^': skip_ = 2 * n12; break;   // 9-pin columns: skipped
    case '(':
        if (p[0] == 'U' || p[0] == 'V' || p[0] == 'v') {
            if ((p[0] == 'U' && (n12 == 1 || n12 == 5)) || (p[0] != 'U' && n12 == 2)) {
                // The first round read the letter and the length. The high bit marks the second
                // round, in which Execute hands the data itself to ExecuteParenthesis. Other
                // letters or lengths fall through and are skipped by their length.
                command_ = static_cast<std::uint8_t>(0x80 | p[0]);   // its data comes next
                paramCount_ = 0;
                paramsWanted_ = static_cast<int>(n12);
                state_ = State::Params;
                return;
            }
        }
        skip_ = n12;
        break;
    case 0x80 | 'U': case 0x80 | 'V': case 0x80 | 'v': ExecuteParenthesis(); return;
    case '.': StartRaster(); return;
    case '&': {
        // ESC & 0 n m: the characters n to m, each with its header.
        const int count = p[2] >= p[1] ? p[2] - p[1] + 1 : 0;
        if (count == 0) return;
        charsLeft_ = count;
        paramCount_ = 0;
        state_ = State::UserChars;
        return;
    }
    default: return;
    }
    // Skip takes a byte before it looks at the count, so entering it with 0 would swallow a byte
    // of the text that follows.
    if (skip_ > 0) state_ = State::Skip;
}

void VirtualPrinter::ExecuteParenthesis() {
    const std::uint8_t* p = params_;
    switch (command_ & 0x7F) {
    case 'U':
        if (paramsWanted_ == 1) {
            // In 1/3600 inch: 20 gives 80 units, one dot. A 0 brings back the commands' own
            // defaults.
            unit_ = p[0] * (kUnitsPerInch / 3600);
        } else {
            // P V H mL mH: the units as fractions of 1/m inch; the horizontal one counts here.
            const long base = p[3] + 256L * p[4];
            // At least 1, because a unit rounded down to 0 would mean the defaults. With H = 8 and
            // a base of 1440 the unit is 80.
            if (base > 0) unit_ = std::max(1L, p[2] * kUnitsPerInch / base);
        }
        return;
    case 'V': {
        const long long to = paper_.PageTop() * kDot + (p[0] + 256LL * p[1]) * (unit_ ? unit_ : kUnitsPerInch / 360);
        // The position is absolute from the page top, while Feed takes a distance; it may be
        // negative and moves back up.
        Feed(to - y_);
        return;
    }
    case 'v':
        Feed(static_cast<std::int16_t>(p[0] | (p[1] << 8)) * static_cast<long long>(unit_ ? unit_ : kUnitsPerInch / 360));
        return;
    default: return;
    }
}

void VirtualPrinter::StartImage(int mode, long columns) {
    escp::BitImageMode found{};
    // The mode is looked up before the count, so an unknown mode stops the printer even for an
    // image of no columns.
    if (!escp::FindBitImageMode(mode, found)) {
        Stop(At(TrMark("%s at byte %s: no bit-image mode %s"), "ESC " + std::string(1, static_cast<char>(command_)),
                sequenceStart_, std::to_string(mode)));
        return;
    }
    columnWidth_ = found.columnWidth;
    pinPitch_ = found.pinPitch;
    bytesPerColumn_ = found.bytesPerColumn;
    if (columns == 0) return;
    columnsLeft_ = columns;
    columnBytes_ = 0;
    state_ = State::ImageData;
}

void VirtualPrinter::ImageByte(std::uint8_t b) {
    column_[columnBytes_++] = b;
    if (columnBytes_ < bytesPerColumn_) return;
    columnBytes_ = 0;
    PrintColumn();
    if (--columnsLeft_ <= 0) state_ = State::Text;
}

void VirtualPrinter::PrintColumn() {
    long long first = 0, last = 0;
    GridDots(x_, columnWidth_, first, last);
    const int pins = 8 * bytesPerColumn_;
    for (int pin = 0; pin < pins; ++pin) {
        // The top pin is the high bit of the first byte: pin 9 is bit 40h of column_[1].
        if (!(column_[pin / 8] & (0x80u >> (pin % 8)))) continue;
        long long top = 0, bottom = 0;
        GridDots(y_ + pin * pinPitch_, pinPitch_, top, bottom);
        for (long long x = first; x <= last && x < PrinterPaper::kMaxWidth; ++x)
            for (long long y = top; y <= bottom; ++y) paper_.SetDot(static_cast<int>(x), y);
    }
    long long top = 0, bottom = 0;
    // The band reaches down to the lowest pin whether or not it fired, so blank columns count as
    // printed area too.
    GridDots(y_ + (pins - 1) * pinPitch_, pinPitch_, top, bottom);
    Reach(first, last, bottom);
    MoveHead(x_ + columnWidth_);
}

void VirtualPrinter::StartRaster() {
    // ESC . c v h m nL nH: m rows of n dots, v and h their pitch in 1/3600 inch.
    const std::uint8_t* p = params_;
    if (p[0] > 1) {
        Stop(At(TrMark("%s at byte %s: raster graphics compressed in mode %s (only a raster printer's "
                       "graphics mode reads them)"),
                "ESC .", sequenceStart_, std::to_string(p[0])));
        return;
    }
    rasterV_ = p[1] * (kUnitsPerInch / 3600);
    rasterH_ = p[2] * (kUnitsPerInch / 3600);
    rasterRows_ = p[3];
    rasterDots_ = p[4] + 256L * p[5];
    rasterRowBytes_ = (rasterDots_ + 7) / 8;
    // An empty raster brings no data bytes; waiting for them would eat the text after it. This
    // comes before the pitch test, so such a raster passes with any pitch.
    if (rasterRows_ * rasterRowBytes_ == 0) return;
    if (rasterV_ == 0 || rasterH_ == 0 || rasterRows_ * rasterV_ > PrinterPaper::kMaxBand * kDot) {
        Stop(At(TrMark("%s at byte %s: %s rows at a pitch of %s/3600 inch, higher than a band of the printer"),
                "ESC .", sequenceStart_, std::to_string(rasterRows_), std::to_string(p[1])));
        return;
    }
    rle_ = p[0] == 1;
    rasterAt_ = 0;
    runLeft_ = 0;
    state_ = State::RasterData;
}

void VirtualPrinter::RasterByte(std::uint8_t b) {
    if (!rle_) {
        RasterData(b);
        return;
    }
    if (runLeft_ == 0) {
        // A counter: n + 1 bytes as they stand, or 257 - n copies of one byte.
        repeat_ = b >= 0x80;
        // A counter of 02h announces 3 plain bytes, FEh 257 - 254 = 3 copies.
        runLeft_ = repeat_ ? 257 - b : b + 1;
        return;
    }
    if (repeat_) {
        // RasterData leaves the RasterData state with the last byte of the raster, so a run that
        // is too long is cut there instead of printing below it.
        while (runLeft_ > 0 && state_ == State::RasterData) {
            --runLeft_;
            RasterData(b);
        }
        runLeft_ = 0;
        return;
    }
    --runLeft_;
    RasterData(b);
}

void VirtualPrinter::RasterData(std::uint8_t b) {
    const long row = rasterAt_ / rasterRowBytes_;
    const long byte = rasterAt_ % rasterRowBytes_;
    long long top = 0, bottom = 0;
    GridDots(y_ + row * rasterV_, rasterV_, top, bottom);
    for (int bit = 0; bit < 8; ++bit) {
        const long dot = byte * 8 + bit;
        // Bits past the row's width are padding: a row of 10 dots takes 2 bytes, and the last 6
        // bits of the second are ignored.
        if (dot >= rasterDots_ || !(b & (0x80u >> bit))) continue;
        long long first = 0, last = 0;
        GridDots(x_ + dot * rasterH_, rasterH_, first, last);
        for (long long x = first; x <= last && x < PrinterPaper::kMaxWidth; ++x)
            for (long long y = top; y <= bottom; ++y) paper_.SetDot(static_cast<int>(x), y);
    }
    if (++rasterAt_ < rasterRows_ * rasterRowBytes_) return;
    long long first = 0, last = 0;
    long long firstOfLast = 0;
    GridDots(x_, rasterH_, first, last);
    // Overwrites last with the right edge of the row's last dot, while first keeps the left edge
    // of its first.
    GridDots(x_ + (rasterDots_ - 1) * rasterH_, rasterH_, firstOfLast, last);
    GridDots(y_ + (rasterRows_ - 1) * rasterV_, rasterV_, top, bottom);
    Reach(first, last, bottom);
    MoveHead(x_ + rasterDots_ * rasterH_);
    state_ = State::Text;
}

void VirtualPrinter::Reach(long long first, long long last, long long bottom) {
    // Columns beyond the right edge reach nothing; the rows count all the same.
    const int reached = first < PrinterPaper::kMaxWidth
                            ? static_cast<int>(std::min<long long>(last, PrinterPaper::kMaxWidth - 1))
                            : -1;
    paper_.Reach(reached, bottom + 1);
}

// Final: no later byte is interpreted, not even ESC @, and Reset leaves fault_ as it is.
void VirtualPrinter::Stop(const std::string& why) {
    fault_ = why;
    state_ = State::Stopped;
}

void VirtualPrinter::Feed(long long units) {
    // Back no further than the top of the current page.
    y_ = std::max(y_ + units, paper_.PageTop() * kDot);
    // y_ keeps the fraction that the paper does not see: two feeds of 1400 units, 17.5 dots each,
    // bring it to rows 17 and 35, so uneven spacings do not drift.
    paper_.FeedTo(y_ / kDot);
}

void VirtualPrinter::MoveHead(long long units) { x_ = static_cast<long>(std::clamp<long long>(units, 0, kMaxX)); }

void VirtualPrinter::LineEnd() {
    MoveHead(leftMargin_);
    lineDoubleWide_ = false;
}

// The HMI replaces the pitch and is not condensed. Condensing turns 1440 into 842 units (17.1 per
// inch) and 1200 into 720; doubling comes next, and the extra space is added once, undoubled. An
// HMI of 0 means the pitch, so the width is never 0, as the division for default tabs requires.
long VirtualPrinter::CharacterWidth() const {
    long width = hmi_ ? hmi_ : pitch_;
    if (condensed_ && !hmi_) width = width == kPitch10 ? kUnitsPerInch * 10 / 171 : width * 3 / 5;
    if (doubleWide_ || lineDoubleWide_) width *= 2;
    return width + extraSpace_;
}

// Leaves y_ and the paper alone, so a reset in mid-page feeds nothing and keeps the dots printed.
// The values match the members' initial ones.
void VirtualPrinter::Reset() {
    x_ = 0;
    lineSpacing_ = kDefaultSpacing;
    leftMargin_ = 0;
    pitch_ = kPitch10;
    hmi_ = 0;
    condensed_ = doubleWide_ = lineDoubleWide_ = false;
    extraSpace_ = 0;
    kanjiMode_ = kanjiFirstByte_ = false;
    kanjiSpacing_ = 6 * kDot;
    unit_ = 0;
    tabs_.clear();
    for (int i = 0; i < 4; ++i) reassigned_[i] = i;
}

int VirtualPrinter::HeadX() const { return static_cast<int>(x_ / kDot); }
long long VirtualPrinter::HeadY() const { return y_ / kDot; }

std::vector<std::uint8_t> VirtualPrinter::Image() const {
    const std::size_t width = static_cast<std::size_t>(Width());
    std::vector<std::uint8_t> image(width * static_cast<std::size_t>(Height()), 0);
    // Rows follow each other without padding: dot (x, y) is at y * width + x.
    for (int y = 0; y < Height(); ++y) Row(y, image.data() + static_cast<std::size_t>(y) * width);
    return image;
}

std::string VirtualPrinter::OpenSequence() const {
    // A kanji cut after its first byte does not count as open, since state_ is Text then.
    if (state_ == State::Text || state_ == State::Stopped) return "";
    return Format(Tr("the sequence begun at byte %s"), {std::to_string(sequenceStart_)});
}

}  // namespace hosts
