/* The rounding switched for a block and restored when it ends, as glibc's
   SET_RESTORE_ROUND does with the processor's: here the rounding that the
   software arithmetic follows (platform/fpu_status.h). */
#ifndef KURVIX_FENV_PRIVATE_H
#define KURVIX_FENV_PRIVATE_H
#include <fenv.h>
int kurvix_glibc_hold_round(int mode);
void kurvix_glibc_restore_round(int* saved);
#define SET_RESTORE_ROUND(RM) __attribute__((unused)) \
    int __kurvix_saved_round __attribute__((cleanup(kurvix_glibc_restore_round))) = kurvix_glibc_hold_round(RM)
#define SET_RESTORE_ROUND_53BIT(RM) SET_RESTORE_ROUND(RM)
#endif
