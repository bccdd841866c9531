#include "graph/graph.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "graph/lines.h"
#include "platform/console.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/numbers.h"
#include "platform/vga.h"

namespace graph {

GraphState graphState;

namespace {

using graph::DrawThickLine;
using graph::DrawThinLine;
using graph::Round;
using graph::Trunc;

constexpr std::int16_t kAxisColour = 7;
constexpr std::size_t kNameMax = 50;
constexpr std::size_t kYLabelSize = 11;
constexpr std::size_t kXLabelSize = 9;

// A tick run that would step over more values than this without drawing
// starts at the last of them, found by multiplication.
constexpr double kMaxPassedOver = 100000;
// No run draws more ticks than this (only settings far outside the form's
// limits come near it).
constexpr int kMaxDrawnTicks = 1000;

GraphState& g = graphState;

// Screen positions of labels are worked out in int and handed on in 16 bits.
std::int16_t Clip16(long v) {
    if (v > INT16_MAX) return INT16_MAX;
    if (v < INT16_MIN) return INT16_MIN;
    return static_cast<std::int16_t>(v);
}

// Copies s into a caller's array of size bytes, a zero after it when there is room.
void PutText(const std::string& s, char* text, std::size_t size) {
    if (size == 0) return;
    const std::size_t n = s.size() < size ? s.size() : size;
    std::memcpy(text, s.data(), n);
    if (n < size) text[n] = 0;
}

using platform::CutAtCharacter;

void CopyName(std::string_view from, platform::Text<51>& to) {
    from = from.substr(0, platform::TextLength(from.data(), from.size()));
    if (from.size() > kNameMax) from = CutAtCharacter(from, kNameMax);
    to.Clear();
    to.Assign(from);
}

bool IsSingleByte(std::uint8_t c) { return c < 0x80 || (c >= 0xA1 && c <= 0xDF); }

// One row of a cell: bits from the most significant (leftmost) down.
void DrawRow(int x, int y, unsigned bits, int width, std::int16_t colour) {
    for (int b = 0; b < width; ++b) {
        const bool set = bits & (1u << (width - 1 - b));
        platform::vga::PlotPixel(x + b, y, set ? colour : 0);
    }
}

// The largest multiple k * tick below limit (limit and tick positive), with
// k at least minK; a run that would step over many values starts there.
double LastMultipleBelow(double limit, double tick, double minK) {
    double k = std::floor(limit / tick);
    for (int i = 0; i < 4 && k > minK && k * tick >= limit; ++i) k -= 1;
    if (k < minK) k = minK;
    return k * tick;
}

// --- X ticks -------------------------------------------------------------

enum class XRun { C, D };

struct XTickContext {
    bool grid;
    bool whole;
    std::int16_t yb;
};

void DrawXTick(double v, XRun run, const XTickContext& c) {
    const double xs = g.scaleX * v + g.offsetX;
    if (c.grid) {
        DrawThinLine(xs, g.plotBottom, xs, g.plotTop, kAxisColour);
    } else {
        DrawThinLine(xs, g.plotBottom, xs, g.plotBottom - 5, kAxisColour);
    }
    const long rx = Round(xs);
    if (std::fabs(v) <= 0.001 * g.xHigh) {
        if (c.grid) {
            DrawThickLine(xs, g.plotBottom, xs, g.plotTop, kAxisColour);
        } else {
            DrawThinLine(xs, g.plotBottom, xs, g.plotTop, kAxisColour);
        }
        DrawAnkText(Clip16(rx - 3), Clip16(c.yb + 6), "0", kAxisColour);
        return;
    }
    char label[kXLabelSize];
    if (c.whole) {
        FormatIntegerLabel(v, label, sizeof label);
        const long len = static_cast<long>(platform::TextLength(label, sizeof label));
        DrawAnkText(Clip16(rx - (8 * len) / 2 + 2), Clip16(Round(g.plotBottom) + 4),
                    std::string_view(label, sizeof label), kAxisColour);
    } else {
        FormatTickLabel(v, label, sizeof label);
        const long len = static_cast<long>(platform::TextLength(label, sizeof label));
        const long x = run == XRun::D ? rx - 4 * len + 2 : rx - 4 * len;
        DrawAnkText(Clip16(x), Clip16(c.yb + 6), std::string_view(label, sizeof label), kAxisColour);
    }
}

void DrawXTicks(bool grid) {
    XTickContext c;
    c.grid = grid;
    c.whole = g.xTick - Trunc(g.xTick) < 0.001;
    c.yb = Round(g.plotBottom);
    const double tick = g.xTick;

    double v = 0;
    if (g.xLow < 0) {
        // Run C, from 0 down to xLow; it passes over the ticks above xHigh.
        if (g.xHigh < 0 && -g.xHigh / tick > kMaxPassedOver) {
            v = -LastMultipleBelow(-g.xHigh, tick, 0);
        }
        int drawn = 0;
        while (v >= g.xLow && drawn < kMaxDrawnTicks) {
            if (v <= g.xHigh) {
                DrawXTick(v, XRun::C, c);
                ++drawn;
            }
            const double next = graph::AddTowardZero(v, -tick);
            if (!(next < v)) break;
            v = next;
        }
        v = 0;
    } else if (0 < g.xLow && g.xLow / g.xHigh < 0.01) {
        v = 0;   // origin snap
    } else {
        v = g.xLow;
    }
    // Run D, upwards to xHigh.
    int drawn = 0;
    while (v <= g.xHigh && drawn < kMaxDrawnTicks) {
        DrawXTick(v, XRun::D, c);
        ++drawn;
        const double next = graph::AddTowardZero(v, tick);
        if (!(next > v)) break;
        v = next;
    }

    const long len = static_cast<long>(g.xAxisName.Length());
    const long x = Trunc(g.plotLeft) + Trunc(g.plotRight - g.plotLeft) / 2 - (8 * len) / 2;
    DrawText(Clip16(x), Clip16(Round(g.plotBottom) + 20), g.xAxisName, kAxisColour);
}

// --- Y ticks -------------------------------------------------------------

struct YTickContext {
    bool grid;
    bool whole;
};

void DrawYTick(double v, bool zeroLineTest, const YTickContext& c) {
    const double ys = g.offsetY - g.scaleY * v;
    if (zeroLineTest && v <= 0.001 * g.yHigh) {
        if (c.grid) {
            DrawThickLine(g.plotLeft, ys, g.plotRight, ys, kAxisColour);
        } else {
            DrawThinLine(g.plotLeft, ys, g.plotRight, ys, kAxisColour);
        }
    }
    if (c.grid) {
        DrawThinLine(g.plotLeft, ys, g.plotRight, ys, kAxisColour);
    } else {
        DrawThinLine(g.plotLeft, ys, g.plotLeft + 5, ys, kAxisColour);
    }
    char label[kYLabelSize];
    const long y = Round(ys) - 7L;
    const long left = Round(g.plotLeft);
    if (c.whole) {
        FormatIntegerLabel(v, label, sizeof label);
        const long len = static_cast<long>(platform::TextLength(label, sizeof label));
        DrawAnkText(Clip16(left - 8 * len - 4), Clip16(y), std::string_view(label, sizeof label),
                    kAxisColour);
    } else {
        FormatTickLabel(v, label, sizeof label);
        const long len = static_cast<long>(platform::TextLength(label, sizeof label));
        DrawAnkText(Clip16(left - 8 * len - 3), Clip16(y), std::string_view(label, sizeof label),
                    kAxisColour);
    }
}

void DrawYTicks(bool grid) {
    YTickContext c;
    c.grid = grid;
    c.whole = std::fabs(g.yTick - Round(g.yTick)) < 0.001;
    const double tick = g.yTick;

    // Run A, upwards from 0; it passes over the ticks below yLow.
    double v = 0;
    if (g.yLow > 0 && g.yLow / tick > kMaxPassedOver) v = LastMultipleBelow(g.yLow, tick, 0);
    int drawn = 0;
    while (v <= 1.0001 * g.yHigh && drawn < kMaxDrawnTicks) {
        if (!(v < g.yLow)) {
            DrawYTick(v, true, c);
            ++drawn;
        }
        const double next = graph::AddTowardZero(v, tick);
        if (!(next > v)) break;
        v = next;
    }

    if (g.yLow <= 0 && 0 <= g.yHigh) {
        DrawThinLine(g.plotLeft, g.offsetY, g.plotRight, g.offsetY, kAxisColour);
    }

    // Run B, downwards from -yTick; it passes over the ticks above yHigh.
    v = -tick;
    if (g.yHigh < 0 && -g.yHigh / tick > kMaxPassedOver) v = -LastMultipleBelow(-g.yHigh, tick, 1);
    drawn = 0;
    while (v > 1.001 * g.yLow && drawn < kMaxDrawnTicks) {
        if (!(v > g.yHigh)) {
            DrawYTick(v, false, c);
            ++drawn;
        }
        const double next = graph::AddTowardZero(v, -tick);
        if (!(next < v)) break;
        v = next;
    }

    const long len = static_cast<long>(g.yAxisName.Length());
    DrawText(Clip16(Round(g.plotLeft) - len / 2 - 18), Clip16(Round(g.plotTop) - 26L), g.yAxisName,
             kAxisColour);

    if (g.yLow <= 0 && 0 <= g.yHigh) {
        DrawAnkText(Clip16(Round(g.plotLeft) - 12L), Clip16(Round(g.offsetY) - 7L), "0", kAxisColour);
    }
}

}  // namespace

void InitGraphState() { graphState = GraphState{}; }

void SetPlotArea(std::int16_t left, std::int16_t right, std::int16_t bottom, std::int16_t top) {
    g.plotLeft = left;
    g.plotRight = right;
    g.plotBottom = bottom;
    g.plotTop = top;
    if (g.plotRight < g.plotLeft) std::swap(g.plotLeft, g.plotRight);
    if (g.plotTop > g.plotBottom) std::swap(g.plotTop, g.plotBottom);
    g.offsetX = g.plotLeft;
    g.offsetY = g.plotBottom;
}

void SetWorldRanges(double xLow, double xHigh, double xTick, double yLow, double yHigh, double yTick) {
    g.xLow = xLow;
    g.xHigh = xHigh;
    g.xTick = xTick;
    g.yLow = yLow;
    g.yHigh = yHigh;
    g.yTick = yTick;
}

void SetAxisNames(std::string_view xName, std::string_view yName) {
    CopyName(xName, g.xAxisName);
    CopyName(yName, g.yAxisName);
}

void ComputeMappingX() {
    g.scaleX = (g.plotRight - g.plotLeft) / (g.xHigh - g.xLow);
    g.offsetX = g.plotLeft - g.scaleX * g.xLow;
    if (0 < g.xLow && g.xLow / g.xHigh < 0.01) {
        g.scaleX = (g.plotRight - g.plotLeft) / g.xHigh;
        g.offsetX = g.plotLeft;
    }
}

void ComputeMappingY() {
    g.scaleY = (g.plotBottom - g.plotTop) / (g.yHigh - g.yLow);
    g.offsetY = g.scaleY * g.yLow + g.plotBottom;
    if (0 < g.yLow && g.yLow / g.yHigh < 0.01) {
        g.scaleY = (g.plotBottom - g.plotTop) / g.yHigh;
        g.offsetY = g.plotBottom;
    }
}

void DrawAxes(bool grid) {
    platform::vga::SetLinePattern(0xFFFF);
    auto line = grid ? DrawThickLine : DrawThinLine;
    line(g.plotLeft, g.plotBottom, g.plotLeft, g.plotTop, kAxisColour);
    line(g.plotRight, g.plotBottom, g.plotRight, g.plotTop, kAxisColour);
    line(g.plotLeft, g.plotBottom, g.plotRight, g.plotBottom, kAxisColour);
    line(g.plotLeft, g.plotTop, g.plotRight, g.plotTop, kAxisColour);
    ComputeMappingX();
    DrawXTicks(grid);
    ComputeMappingY();
    DrawYTicks(grid);
}

void MovePen(double x, double y) {
    g.penX = x;
    g.penY = y;
}

void DrawLineTo(double x, double y, std::int16_t colour) {
    const std::int16_t x1 = Round(g.scaleX * g.penX + g.offsetX);
    const std::int16_t x2 = Round(g.scaleX * x + g.offsetX);
    const std::int16_t y1 = Round(g.offsetY - g.scaleY * g.penY);
    const std::int16_t y2 = Round(g.offsetY - g.scaleY * y);
    platform::vga::DrawLine(x1, y1, x2, y2, colour);
    g.penX = x;
    g.penY = y;
}

void DrawAnkText(std::int16_t x, std::int16_t y, std::string_view text, std::int16_t colour) {
    const std::size_t length = platform::TextLength(text.data(), text.size());
    int cx = x;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t* glyph = platform::font::AnkGlyph(static_cast<std::uint8_t>(text[i]));
        for (int r = 0; r < 16; ++r) DrawRow(cx, y + r, glyph[r], 8, colour);
        cx += 8;
    }
}

void FetchKanjiGlyph(std::uint8_t first, std::uint8_t second, std::uint8_t pattern[32]) {
    const auto code = static_cast<std::uint16_t>(first << 8 | second);
    if (platform::font::KanjiGlyph(code, pattern)) return;
    platform::console::WriteString(" error Kanji code ");
    for (;;) {
        const std::uint8_t key = platform::keyboard::ReadKey();
        if (key == 'E' || key == 'e') break;
    }
    std::memset(pattern, 0, 32);
}

void DrawText(std::int16_t x, std::int16_t y, std::string_view array, std::int16_t colour) {
    const std::size_t length = platform::TextLength(array.data(), array.size());
    int cx = x;
    std::size_t i = 0;
    while (i < length) {
        const auto c = static_cast<std::uint8_t>(array[i]);
        if (IsSingleByte(c)) {
            DrawAnkText(Clip16(cx), Clip16(y + 3L), std::string_view(array.data() + i, 1), colour);
            i += 1;
            cx += 8;
            continue;
        }
        std::uint8_t pattern[32] = {};
        if (i + 1 < array.size()) {
            FetchKanjiGlyph(c, static_cast<std::uint8_t>(array[i + 1]), pattern);
        }
        i += 2;
        for (int r = 0; r < 16; ++r) {
            DrawRow(cx, y + r, static_cast<unsigned>(pattern[2 * r] << 8 | pattern[2 * r + 1]), 16, colour);
        }
        cx += 16;
    }
}

void FormatIntegerLabel(double v, char* text, std::size_t size) {
    // ROUND, worked out wider than 16 bits so that the few ticks that the
    // runs' tolerances carry past 32767 keep their digits.
    double n = v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
    n = std::fabs(n);
    if (!(n <= 4e9)) n = n > 4e9 ? 4e9 : 0;
    std::string s = platform::numbers::FormatCard(static_cast<unsigned long>(n), 1);
    if (v < 0) s.insert(s.begin(), '-');
    PutText(s, text, size);
}

void FormatTickLabel(double v, char* text, std::size_t size) {
    if (v == 0) {
        PutText("0", text, size);
        return;
    }
    bool milli = false;
    if (std::fabs(v) < 0.09999) {
        milli = true;
        v = v * 1000;
    }
    const double a = std::fabs(v);
    int d = 5;
    int w = 9;
    if (a >= 99.9) {
        d = 2;
        w = 10;
    } else {
        static constexpr double kPowers[] = {10, 100, 1000, 10000};
        for (int k = 1; k <= 4; ++k) {
            const double scaled = a * kPowers[k - 1];
            if (scaled - Trunc(scaled) < 0.0001) {
                d = k;
                w = k + 4;
                break;
            }
        }
    }
    if (static_cast<std::size_t>(w) > size) w = static_cast<int>(size);

    char buffer[32] = {};
    const std::size_t bufferSize = size < sizeof buffer ? size : sizeof buffer;
    platform::numbers::RealToString(v, d, w, buffer, bufferSize);
    std::string s(buffer, platform::TextLength(buffer, bufferSize));

    const std::size_t first = s.find_first_not_of(' ');
    s.erase(0, first == std::string::npos ? s.size() : first);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (!milli && s.size() >= 4 && s.find('.') == std::string::npos &&
        s.compare(s.size() - 3, 3, "000") == 0) {
        s.replace(s.size() - 3, 3, "k");
    }
    if (milli) s.push_back('m');
    PutText(s, text, size);
}

}  // namespace graph
