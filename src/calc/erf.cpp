/*
 * Evaluates the error function by linear interpolation in a table held in one file-wide state.
 * ErrorFunction builds the table whenever the built flag is down, before it looks at its argument,
 * so even a negative one triggers the build. Each entry extends the integral of the one before,
 * and the flag is raised last.
 */
#include "calc/erf.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "calc/expression.h"
#include "form/screen_control.h"
#include "platform/console.h"
#include "platform/text.h"

namespace calc {

namespace {

using platform::Sj;

constexpr int kErfEntries = 2001;

struct State {
    double erfTable[kErfEntries] = {};
    bool erfBuilt = false;
};
State state;

double ErfIntegrand(double t) { return std::exp(-t * t); }

double Simpson(double lo, double hi, int n) {
    double h = (hi - lo) / n;
    double sum = 0;
    double x = lo;
    for (int k = 0; k < n / 2; ++k) {
        sum += (ErfIntegrand(x) + 4 * ErfIntegrand(x + h) + ErfIntegrand(x + 2 * h)) * h / 3;
        x += 2 * h;
    }
    return sum;
}

void WriteAt(std::uint16_t column, std::uint16_t row, std::string_view s) {
    form::GotoXY(column, row);
    platform::console::WriteString(s);
}

void BuildErfTable() {
    form::GotoXY(35, 12);
    form::Beep();
    platform::console::WriteString(Sj("Error Function 計算中"));
    WriteAt(35, 13, Sj("   DX2/66 で約 1.5sec"));
    WriteAt(35, 14, "====================");
    double* e = state.erfTable;
    e[0] = 0;
    int n = 40;
    const double s = std::sqrt(kPai);
    for (int i = 1; i < kErfEntries; ++i) {
        if (i > 1000) n = 20;
        if (i > 1500) n = 14;   // an even count: Simpson covers the whole step
        double lo = (i - 1) / 400.0, hi = i / 400.0;
        // Entries are stored scaled by 2 / s, so the previous one is turned back into the bare
        // integral first.
        double v = e[i - 1] / (2 / s);
        e[i] = (v + Simpson(lo, hi, n)) * 2 / s;
        // Erases the bar from the right: i = 100 blanks column 54, i = 2000 column 35, its last
        // cell.
        if (i % 100 == 0) WriteAt(static_cast<std::uint16_t>(55 - i / 100), 14, " ");
    }
    form::Beep();
    WriteAt(35, 12, "                     ");
    WriteAt(35, 13, "                     ");
    state.erfBuilt = true;
}

}  // namespace

double ErrorFunction(double a) {
    if (!state.erfBuilt) BuildErfTable();
    if (a < 0) {
        form::Beep();
        platform::console::WriteString(Sj(" Error Function は正の引数をとるべし "));
        return 0;
    }
    if (a == 0) return 0;
    if (a >= 5) return 0.9999999999;
    // NaN fails the comparisons above and must leave before the cast to int, which is undefined
    // for it.
    if (std::isnan(a)) return a;
    double t = 400 * a;
    int i = static_cast<int>(t);
    // Just below 5, t can round to 2000; holding i at 1999 keeps e[i + 1] inside the table.
    if (i > kErfEntries - 2) i = kErfEntries - 2;
    const double* e = state.erfTable;
    return e[i] + (e[i + 1] - e[i]) * (t - i);
}

// Only the flag drops: ErfTableEntry still returns the old entries until a rebuild.
void ForgetErfTable() { state.erfBuilt = false; }

bool ErfTableBuilt() { return state.erfBuilt; }

double ErfTableEntry(int i) {
    return (i >= 0 && i < kErfEntries) ? state.erfTable[i] : 0;
}

}  // namespace calc
