// For tests only: the form's state, to be set up directly.
#pragma once

#include "form/window_table.h"

namespace form {

FormState& FormStateForTesting();

}  // namespace form
