/* Doubles are evaluated as doubles. */
#define math_narrow_eval(x) (x)
