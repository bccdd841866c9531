/* A tiny result raises underflow, as glibc's functions raise it. */
#ifndef KURVIX_MATH_UNDERFLOW_H
#define KURVIX_MATH_UNDERFLOW_H
#include <float.h>
#include <math-barriers.h>
#define math_check_force_underflow(x) \
    do { double __t = (x); if (__builtin_fabs(__t) < DBL_MIN) { double __t2 = __t * __t; math_force_eval(__t2); } } while (0)
#define math_check_force_underflow_nonneg(x) \
    do { double __t = (x); if (__t < DBL_MIN) { double __t2 = __t * __t; math_force_eval(__t2); } } while (0)
#endif
