// Kurvix on Linux: reads the host options, picks the host and runs the
// program on the emulated PC.
#include <cstdio>
#include <string>
#include <vector>

#include "app/batch_render.h"
#include "hosts/headless_host.h"
#include "hosts/host_options.h"
#include "hosts/print_file.h"
#include "settings/plot_settings.h"
#include "shell/shell.h"

#ifdef KURVIX_HAVE_SDL
#include <dlfcn.h>
#include <unistd.h>

namespace {

// The window host is a library beside the program, loaded only here, so that
// a headless run never loads SDL.
int RunWindow(const hosts::Options& options) {
    std::string dir = ".";
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = 0;
        dir = self;
        dir = dir.substr(0, dir.find_last_of('/'));
    }
    const std::string path = dir + "/libkurvix_window.so";
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "kurvix: cannot load the window host (%s); run with --headless\n", dlerror());
        return 1;
    }
    using Entry = int (*)(const hosts::Options*, hosts::ProgramEntry);
    auto run = reinterpret_cast<Entry>(dlsym(library, "kurvix_run_window"));
    if (!run) {
        std::fprintf(stderr, "kurvix: %s has no window entry; run with --headless\n", path.c_str());
        return 1;
    }
    return run(&options, shell::Main);
}

}  // namespace
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    hosts::Options options;
    std::string error;
    if (!hosts::ParseOptions(args, options, error)) {
        std::fprintf(stderr, "kurvix: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(hosts::HelpText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(hosts::VersionText(settings::kVersionText).c_str(), stdout);
        return 0;
    }
    if (!options.printFileIn.empty()) return hosts::RunPrintFile(options.printFileIn, options.printFileOut);
    if (!options.renderPath.empty()) return app::RunBatch(options);
    if (options.headless) return hosts::RunHeadless(options, shell::Main);
#ifdef KURVIX_HAVE_SDL
    return RunWindow(options);
#else
    std::fprintf(stderr,
                 "kurvix: this build has no window (built without SDL); run with --headless\n");
    return 1;
#endif
}
