/* The functions keep their internal names; glibc_math.cpp gives the C names. */
#define libm_alias_finite(from, to)
