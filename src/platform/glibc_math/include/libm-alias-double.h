/* The functions keep their internal names; glibc_math.cpp gives the C names. */
#define libm_alias_double(from, to)
#define libm_alias_double_other(from, to)
