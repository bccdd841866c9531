#include "hosts/program_files.h"

#include <sys/stat.h>
#include <unistd.h>

// The installed places, set by the build: each as a path relative to the
// folder of the installed executable and as an absolute path.
#ifndef KURVIX_MODULE_DIR_FROM_BIN
#define KURVIX_MODULE_DIR_FROM_BIN "../lib/kurvix"
#endif
#ifndef KURVIX_MODULE_DIR
#define KURVIX_MODULE_DIR "/usr/local/lib/kurvix"
#endif
#ifndef KURVIX_LOCALE_DIR_FROM_BIN
#define KURVIX_LOCALE_DIR_FROM_BIN "../share/locale"
#endif
#ifndef KURVIX_LOCALE_DIR
#define KURVIX_LOCALE_DIR "/usr/local/share/locale"
#endif

namespace hosts {

namespace {

constexpr const char* kModuleName = "libkurvix_window.so";
constexpr const char* kPdfModuleName = "libkurvix_pdf.so";
constexpr const char* kCatalogue = "/ja/LC_MESSAGES/kurvix.mo";

bool IsFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string ExecutableDir() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return ".";
    self[n] = 0;
    std::string dir = self;
    const std::size_t slash = dir.find_last_of('/');
    return slash == 0 ? "/" : dir.substr(0, slash);
}

std::vector<std::string> ModuleCandidates(const char* name) {
    const std::string exe = ExecutableDir();
    return {exe + "/" + name, exe + "/" KURVIX_MODULE_DIR_FROM_BIN "/" + name,
            std::string(KURVIX_MODULE_DIR "/") + name};
}

std::vector<std::string> WindowModuleCandidates() { return ModuleCandidates(kModuleName); }
std::vector<std::string> PdfModuleCandidates() { return ModuleCandidates(kPdfModuleName); }

std::string LocaleDir() {
    // The build tree and the installation are told apart by the catalogue
    // that is always built: the Japanese one.
    const std::string exe = ExecutableDir();
    for (const std::string& dir : {exe + "/locale", exe + "/" KURVIX_LOCALE_DIR_FROM_BIN}) {
        if (IsFile(dir + kCatalogue)) return dir;
    }
    return KURVIX_LOCALE_DIR;
}

}  // namespace hosts
