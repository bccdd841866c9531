/* The word access to doubles and the internal declarations that glibc's
   double-precision sources take from glibc's math_private.h. */
#ifndef KURVIX_MATH_PRIVATE_H
#define KURVIX_MATH_PRIVATE_H
#include <stdint.h>
#include <string.h>
#include <math-barriers.h>
#include <math-narrow-eval.h>
#include <fenv_private.h>

/* The eight bytes are copied as bits, with no numeric conversion, so `i` must be a 64-bit object;
   a narrower one would be overrun. */
#define EXTRACT_WORDS64(i, d) do { double __d = (d); memcpy(&(i), &__d, 8); } while (0)
#define INSERT_WORDS64(d, i) do { uint64_t __i = (i); memcpy(&(d), &__i, 8); } while (0)
/* 1.0 is 3FF0000000000000h, giving hi = 3FF00000h and lo = 0. The sign is the top bit of hi, so a
   signed 32-bit hi is negative for negative doubles. */
#define EXTRACT_WORDS(hi, lo, d) \
    do { uint64_t __w; double __d = (d); memcpy(&__w, &__d, 8); (hi) = __w >> 32; (lo) = (uint32_t)__w; } while (0)
#define GET_HIGH_WORD(hi, d) do { uint64_t __w; double __d = (d); memcpy(&__w, &__d, 8); (hi) = __w >> 32; } while (0)
#define GET_LOW_WORD(lo, d) do { uint64_t __w; double __d = (d); memcpy(&__w, &__d, 8); (lo) = (uint32_t)__w; } while (0)
/* The inner casts to uint32_t stop sign extension: a lo of -1 would otherwise fill the high half
   with ones. */
#define INSERT_WORDS(d, hi, lo) \
    do { uint64_t __w = ((uint64_t)(uint32_t)(hi) << 32) | (uint32_t)(lo); memcpy(&(d), &__w, 8); } while (0)

/* glibc_math.cpp repeats the declarations it forwards to, so a changed signature must change there
   too. */
double __ieee754_exp(double);
double __ieee754_log(double);
double __ieee754_log10(double);
double __ieee754_asin(double);
double __ieee754_acos(double);
double __exp(double);
double __log(double);
double __sin(double);
double __cos(double);
double __tan(double);
double __atan(double);
#endif
