// The entry point of the window-host library, which the program loads only
// when it opens a window (so that headless runs never load SDL).
#include "platform/host/sdl/sdl_host.h"

extern "C" __attribute__((visibility("default"))) int kurvix_run_window(const host::Options* options) {
    return host::sdl::RunWindow(*options);
}
