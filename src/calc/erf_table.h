// The error function's table: erf(i / 400) for i = 0 .. 2000, each entry
// built on the one before by Simpson's rule (40 intervals a step up to entry
// 1000, 20 up to 1500, 14 beyond), every result cut toward zero.
//
// The program's table is computed this way at build time (tools/erfgen.cpp,
// in the rounding cut toward zero, with the same C library) and compiled in
// (kErfTable); ComputeErfTable is that computation, for the generator and
// for the test that compares the two entry by entry.
#pragma once

#include <cmath>

#include "calc/expression.h"

namespace calc {

constexpr int kErfEntries = 2001;

// The table as built at build time.
extern const double kErfTable[kErfEntries];

namespace erf_table {

inline double Integrand(double t) { return std::exp(-t * t); }

inline double Simpson(double lo, double hi, int n) {
    double h = (hi - lo) / n;
    double sum = 0;
    double x = lo;
    for (int k = 0; k < n / 2; ++k) {
        sum += (Integrand(x) + 4 * Integrand(x + h) + Integrand(x + 2 * h)) * h / 3;
        x += 2 * h;
    }
    return sum;
}

}  // namespace erf_table

// The table computed in the rounding in force (cut toward zero for the
// program's entries).
inline void ComputeErfTable(double (&e)[kErfEntries]) {
    e[0] = 0;
    int n = 40;
    const double s = std::sqrt(kPai);
    for (int i = 1; i < kErfEntries; ++i) {
        if (i > 1000) n = 20;
        if (i > 1500) n = 14;   // an even count: Simpson covers the whole step
        double lo = (i - 1) / 400.0, hi = i / 400.0;
        double v = e[i - 1] / (2 / s);
        e[i] = (v + erf_table::Simpson(lo, hi, n)) * 2 / s;
    }
}

}  // namespace calc
