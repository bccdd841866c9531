/* The byte order as glibc's double-precision sources name it and the halves
   of a double (WebAssembly is little-endian), then the C library's
   <endian.h>. */
#ifndef HIGH_HALF
#undef BIG_ENDI
#define LITTLE_ENDI 1
#define HIGH_HALF 1
#define LOW_HALF 0
#endif
#include_next <endian.h>
