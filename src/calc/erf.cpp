/*
 * Answers erf requests by linear interpolation in a static copy of the compiled-in table.
 * ErrorFunction makes that copy when erfBuilt is down, and may beep and write;
 * ErrorFunctionQuietly refuses instead, so its caller can fall back on ErrorFunction.
 */
#include "calc/erf.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "calc/erf_table.h"
#include "calc/expression.h"
#include "form/screen_control.h"
#include "platform/console.h"
#include "platform/text.h"

namespace calc {

namespace {

using platform::Sj;

struct State {
    double erfTable[kErfEntries] = {};
    bool erfBuilt = false;
};
State state;

void WriteAt(std::uint16_t column, std::uint16_t row, std::string_view s) {
    form::GotoXY(column, row);
    platform::console::WriteString(s);
}

// The table, announced with its bar as it was while its entries were
// computed one by one; they come from the build (calc/erf_table.h).
void BuildErfTable() {
    form::GotoXY(35, 12);
    form::Beep();
    platform::console::WriteString(Sj("Error Function 計算中"));
    WriteAt(35, 13, Sj("   DX2/66 で約 1.5sec"));
    WriteAt(35, 14, "====================");
    std::memcpy(state.erfTable, kErfTable, sizeof state.erfTable);
    // Wipes the 20-cell bar from right to left: i = 100 blanks column 54, i = 2000 column 35,
    // which leaves row 14 empty.
    for (int i = 100; i < kErfEntries; i += 100) WriteAt(static_cast<std::uint16_t>(55 - i / 100), 14, " ");
    form::Beep();
    WriteAt(35, 12, "                     ");
    WriteAt(35, 13, "                     ");
    state.erfBuilt = true;
}

// erf(a) from the table, for a from 0 or NaN.
inline double FromTable(double a) {
    if (a == 0) return 0;
    // This and the NaN test must precede the cast to int, which is undefined for NaN and for
    // values beyond int.
    if (a >= 5) return 0.9999999999;
    if (std::isnan(a)) return a;
    double t = 400 * a;
    int i = static_cast<int>(t);
    if (i > kErfEntries - 2) i = kErfEntries - 2;
    const double* e = state.erfTable;
    // For a = 0.50125, t is 200.5 and i is 200: halfway between entries 200 and 201.
    return e[i] + (e[i + 1] - e[i]) * (t - i);
}

}  // namespace

double ErrorFunction(double a) {
    if (!state.erfBuilt) BuildErfTable();
    if (a < 0) {
        form::Beep();
        platform::console::WriteString(Sj(" Error Function は正の引数をとるべし "));
        return 0;
    }
    return FromTable(a);
}

bool ErrorFunctionQuietly(double a, double& r) {
    // Written as !(a >= 0) so that NaN is refused too.
    if (!state.erfBuilt || !(a >= 0)) return false;
    r = FromTable(a);
    return true;
}

void ForgetErfTable() { state.erfBuilt = false; }

bool ErfTableBuilt() { return state.erfBuilt; }

double ErfTableEntry(int i) {
    return (i >= 0 && i < kErfEntries) ? state.erfTable[i] : 0;
}

}  // namespace calc
