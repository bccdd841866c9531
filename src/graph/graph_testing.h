// For tests only: the graph's state, to be set up directly.
#pragma once

#include "graph/graph.h"

namespace graph {

GraphState& GraphStateForTesting();

}  // namespace graph
