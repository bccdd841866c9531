/* Read first by every C source of glibc's that the web build compiles: what
   glibc's own build gives them (its attributes and helpers), as plain C. */
#ifndef KURVIX_GLIBC_COMPAT_H
#define KURVIX_GLIBC_COMPAT_H
#define attribute_hidden
#define SECTION
#ifndef __always_inline
#define __always_inline __inline __attribute__((__always_inline__))
#endif
#ifndef __glibc_unlikely
#define __glibc_unlikely(cond) __builtin_expect((cond), 0)
#define __glibc_likely(cond) __builtin_expect((cond), 1)
#endif
#define __set_errno(e) (errno = (e))
#endif
