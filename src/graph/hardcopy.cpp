#include "graph/hardcopy.h"

#include <string_view>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/vga.h"

namespace graph {

namespace {

constexpr std::string_view kUsage = "   VGAHardCopy/type/xL/xR/yH/yL/mode=33,38,39/nn";
constexpr int kPins = 24;
constexpr int kScreenRows = platform::vga::kHeight;   // rows from here on are blank
constexpr std::uint16_t kMaxMargin = 131;

int ReadPagePixel(int x, int y) { return platform::vga::ReadPixel(x, y); }

void Send(std::string_view bytes) { platform::printer::Send(bytes); }

// True when E (or e) was typed; any other waiting key is taken and dropped.
bool StopRequested() {
    if (!platform::keyboard::KeyAvailable()) return false;
    const std::uint8_t key = platform::keyboard::ReadKey();
    return key == 'E' || key == 'e';
}

}  // namespace

void PrinterLineFeed() { platform::printer::SendByte(0x0A); }

std::string EncodeBand(PixelReader read, std::uint16_t xL, std::uint16_t xR, int row,
                       std::uint16_t mode, bool single) {
    // The dot columns of the band, as the printer counts them (16 bits).
    const std::uint16_t columns = static_cast<std::uint16_t>(xR - xL + 1);
    const std::uint16_t n = single ? columns : static_cast<std::uint16_t>(2 * columns);
    std::string out;
    if (xR >= xL) out.reserve(5 + (single ? 3u : 6u) * (xR - xL + 1u) + 1);
    out += '\x1B';
    out += '\x2A';
    out += static_cast<char>(mode & 0xFF);
    out += static_cast<char>(n % 256);
    out += static_cast<char>(n / 256);
    if (xR >= xL) {
        for (int x = xL; x <= xR; ++x) {
            std::uint8_t bytes[3] = {0, 0, 0};
            for (int pin = 0; pin < kPins; ++pin) {
                const int y = row + (single ? pin : pin / 2);
                if (y >= kScreenRows) break;   // below the screen: blank pins
                if (read(x, y) != 0) bytes[pin / 8] |= static_cast<std::uint8_t>(0x80u >> (pin % 8));
            }
            for (int copy = 0; copy < (single ? 1 : 2); ++copy)
                for (std::uint8_t b : bytes) out += static_cast<char>(b);
        }
    }
    out += '\x0A';
    return out;
}

std::string EncodeBand(std::uint16_t xL, std::uint16_t xR, int row, std::uint16_t mode, bool single) {
    return EncodeBand(ReadPagePixel, xL, xR, row, mode, single);
}

void VGAHardCopy(char type, std::uint16_t xL, std::uint16_t xR, std::uint16_t yH, std::uint16_t yL,
                 std::uint16_t mode, std::uint16_t leftMargin, std::uint16_t nn) {
    // Only the ESC/P command set ('E') is known.
    if (type != 'E' || (mode != 33 && mode != 38 && mode != 39)) {
        platform::console::WriteStdErr(kUsage);
        return;
    }
    Send("\x1B\x40");        // initialise the printer
    Send("\x1B\x33\x18");    // line spacing 24/180 inch: one band
    const bool single = nn == 1;
    const std::string margin(leftMargin >= 1 && leftMargin <= kMaxMargin ? leftMargin : 0, ' ');
    // Counted in int so that a last row near 65535 still ends the loop.
    for (int row = yH; row <= yL; row += single ? kPins : kPins / 2) {
        if (StopRequested()) return;
        Send(margin);
        Send(EncodeBand(xL, xR, row, mode, single));
    }
}

}  // namespace graph
