/* Values kept from the optimiser: computed where the source writes them and
   never folded, as glibc's asm barriers do natively. */
#ifndef KURVIX_MATH_BARRIERS_H
#define KURVIX_MATH_BARRIERS_H
#define math_opt_barrier(x) ({ volatile __typeof(x) __x = (x); __x; })
#define math_force_eval(x) do { volatile __typeof(x) __x = (x); (void)__x; } while (0)
#endif
