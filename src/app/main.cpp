// Kurvix on Linux: reads the host options, picks the host and runs the
// program on the emulated PC.
#include <cstdio>
#include <string>
#include <vector>

#include "app/batch_render.h"
#include "hosts/headless_host.h"
#include "hosts/host_help.h"
#include "hosts/host_options.h"
#include "hosts/messages.h"
#include "hosts/program_files.h"
#include "hosts/print_file.h"
#include "settings/plot_settings.h"
#include "settings/settings_writer.h"
#include "shell/shell.h"

#ifdef KURVIX_HAVE_SDL
#include <dlfcn.h>
#include <sys/stat.h>

namespace {

// The window host is a library of its own, loaded only here, so that a
// headless run never loads SDL: beside the program in the build tree, in the
// program's library folder when installed.
int RunWindow(const hosts::Options& options) {
    std::string tried;
    for (const std::string& path : hosts::WindowModuleCandidates()) {
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) {
            tried += (tried.empty() ? "" : ", ") + path;
            continue;
        }
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            std::fprintf(
                stderr, "kurvix: %s\n",
                hosts::Format(hosts::Tr("cannot load the window host (%s); run with --headless"), {dlerror()})
                    .c_str());
            return 1;
        }
        using Entry = int (*)(const hosts::Options*, hosts::ProgramEntry);
        auto run = reinterpret_cast<Entry>(dlsym(library, "kurvix_run_window"));
        if (!run) {
            std::fprintf(
                stderr, "kurvix: %s\n",
                hosts::Format(hosts::Tr("%s has no window entry; run with --headless"), {path}).c_str());
            return 1;
        }
        return run(&options, shell::Main);
    }
    std::fprintf(
        stderr, "kurvix: %s\n",
        hosts::Format(hosts::Tr("cannot find the window host (tried %s); run with --headless"), {tried})
            .c_str());
    return 1;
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
    // How the hosts save the form.
    options.settingsText = settings::SettingsFileOfTheForm;
    if (!options.printFileIn.empty()) return hosts::RunPrintFile(options.printFileIn, options.printFileOut);
    if (!options.renderPath.empty()) return app::RunBatch(options);
    if (options.headless) return hosts::RunHeadless(options, shell::Main);
#ifdef KURVIX_HAVE_SDL
    return RunWindow(options);
#else
    std::fprintf(stderr, "kurvix: %s\n",
                 hosts::Tr("this build has no window (built without SDL); run with --headless"));
    return 1;
#endif
}
