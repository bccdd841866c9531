/*
 * Turns tick values into short label texts. Both formatters build a string first and pass it to
 * PutText, which cuts it to the caller's array.
 */
#include "graph/tick_labels.h"

#include <cmath>
#include <cstring>
#include <string>

#include "graph/lines.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace graph {

namespace {

// Copies s into a caller's array of size bytes, a zero after it when there is room.
void PutText(const std::string& s, char* text, std::size_t size) {
    if (size == 0) return;
    const std::size_t n = s.size() < size ? s.size() : size;
    std::memcpy(text, s.data(), n);
    if (n < size) text[n] = 0;
}

}  // namespace

void FormatIntegerLabel(double v, char* text, std::size_t size) {
    // ROUND, worked out wider than 16 bits so that the few ticks that the
    // runs' tolerances carry past 32767 keep their digits.
    double n = v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
    // The digits come from the magnitude and the sign from v itself: -2.5 rounds to -3, is
    // formatted as 3 and becomes -3.
    n = std::fabs(n);
    // Not a number becomes 0 and larger values stop at 4e9, which still fits an unsigned long of
    // 32 bits.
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
        // Looks for the fewest decimals that hold the value: 2.5 times 10 is whole, so one decimal
        // is enough. Trunc saturates at 32767, so 12.3456 matches nowhere and keeps five decimals,
        // whose spare zeros go below.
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
    // The point goes after the zeros: 5000.00 shrinks to 5000, which the next step turns into 5k.
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (!milli && s.size() >= 4 && s.find('.') == std::string::npos &&
        s.compare(s.size() - 3, 3, "000") == 0) {
        s.replace(s.size() - 3, 3, "k");
    }
    if (milli) s.push_back('m');
    PutText(s, text, size);
}

}  // namespace graph
