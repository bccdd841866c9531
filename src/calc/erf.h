// The error function, from a table of erf(i / 400) for i = 0 .. 2000 (its
// entries computed by Simpson's rule at build time, calc/erf_table.h), taken
// up on its first use.
//
// Taking up the table is announced as its building always was at rows 12 to 14 from column 35 with a beep
// before and after, a bar on row 14 shrinking as it goes; the two text rows
// are blanked at the end.  A negative argument gives 0 with a beep and its
// complaint written where the cursor stands; from 5 on the value is
// 0.9999999999; in between it is read from the table, interpolated linearly.
#pragma once

namespace calc {

// erf(a) from the table built on the first call.
double ErrorFunction(double a);

// erf(a) as ErrorFunction gives it, where that shows nothing: false (r
// untouched) while the table is not built or for a below 0 or NaN.
bool ErrorFunctionQuietly(double a, double& r);

// The table marked as not built (module start-up).
void ForgetErfTable();

// Whether the table has been built, and entry i (0..2000, erf(i / 400)).
bool ErfTableBuilt();
double ErfTableEntry(int i);

}  // namespace calc
