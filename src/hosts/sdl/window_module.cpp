// The entry point of the window-host library, which the program loads only
// when it opens a window (so that headless runs never load SDL).
#include "hosts/sdl/window_host.h"

extern "C" __attribute__((visibility("default"))) int kurvix_run_window(const hosts::Options* options,
                                                                      hosts::ProgramEntry entry) {
    return hosts::sdl::RunWindow(*options, entry);
}
