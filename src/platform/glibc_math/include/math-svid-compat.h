/* No SVID error handling. */
#define LIBM_SVID_COMPAT 0
