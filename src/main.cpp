// Kurvix on Linux: reads the host options, picks the host and runs the
// program on the emulated PC.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/batch.h"
#include "platform/host/headless.h"
#include "platform/host/options.h"

#ifdef KURVIX_HAVE_SDL
#include "platform/host/sdl/sdl_host.h"
#endif

int main(int argc, char** argv) {
    // With argc 0 both ends are argv itself, which gives an empty list instead of stepping past
    // the array.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    host::Options options;
    std::string error;
    if (!host::ParseOptions(args, options, error)) {
        std::fprintf(stderr, "kurvix: %s\n", error.c_str());
        // Status 2 sets bad options apart from the 1 returned below when there is no window.
        return 2;
    }
    if (options.help) {
        std::fputs(host::HelpText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(host::VersionText().c_str(), stdout);
        return 0;
    }
    // The order decides: a render path wins over headless, and the window is what remains when
    // neither is given.
    if (!options.renderPath.empty()) return host::RunBatch(options);
    if (options.headless) return host::RunHeadless(options);
#ifdef KURVIX_HAVE_SDL
    return host::sdl::RunWindow(options);
#else
    std::fprintf(stderr,
                 "kurvix: this build has no window (built without SDL); run with --headless\n");
    return 1;
#endif
}
