/*
 * PlotFunction has an empty body, so calling it changes nothing.
 */
#include "calc/calcgrap.h"
// TODO(stub)
namespace calcgrap {
void PlotFunction() {}
}
