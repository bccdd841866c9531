/*
 * Keeps the current host as a plain pointer, without owning it.
 */
#include "platform/host_interface.h"

namespace platform {

namespace {
Host* current = nullptr;
}

void SetHost(Host* host) { current = host; }
Host* CurrentHost() { return current; }

}  // namespace platform
