/*
 * Works out the folder and file name for a screenshot. CurrentFolderEnvironment gathers the
 * variables, and PicturesFolder picks a folder from them and from user-dirs.dirs. ScreenshotFolder
 * finds or makes the Kurvix folder inside it, or falls back to the current folder, and
 * ScreenshotPath adds a name. The environment is passed in as a value, so the choice can also be
 * made for settings other than the process's own.
 */
#include "hosts/screenshot_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace hosts {

namespace {

namespace fs = std::filesystem;

bool Set(const char* s) { return s != nullptr && *s != 0; }

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: lines
// XDG_NAME_DIR="$HOME/Path" or XDG_NAME_DIR="/absolute/path"; "" when the file
// does not name it.
std::string FromUserDirs(const std::string& file, const std::string& home) {
    // A file that cannot be opened gives no lines, and so an empty result.
    std::ifstream in(file);
    std::string line;
    std::string found;
    while (std::getline(in, line)) {
        std::string_view s = line;
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
        if (!s.starts_with(kKey)) continue;
        s.remove_prefix(kKey.size());
        if (s.size() < 2 || s.front() != '"') continue;
        const std::size_t close = s.find('"', 1);
        if (close == std::string_view::npos) continue;
        std::string_view value = s.substr(1, close - 1);
        std::string path;
        // With home /home/u, the value $HOME/Bilder loses its first 5 characters and becomes
        // /home/u/Bilder.
        if (value.starts_with("$HOME")) {
            path = home + std::string(value.substr(5));
        } else if (value.starts_with("/")) {
            path = std::string(value);
        } else {
            continue;
        }
        found = path;   // the last line counts, as for a shell reading it
    }
    return found;
}

bool SameFolder(const std::string& a, const std::string& b) {
    // Compared as text, without following links. The second test adds a slash to both, so /home/u
    // and /home/u/ count as the same.
    return fs::path(a).lexically_normal() == fs::path(b).lexically_normal() ||
           fs::path(a + "/").lexically_normal() == fs::path(b + "/").lexically_normal();
}

}  // namespace

FolderEnvironment CurrentFolderEnvironment() {
    // The pointers from getenv are not copied: use the result before the environment is changed.
    return FolderEnvironment{std::getenv("XDG_PICTURES_DIR"), std::getenv("HOME"), std::getenv("XDG_CONFIG_HOME")};
}

std::string PicturesFolder(const FolderEnvironment& env) {
    const std::string home = Set(env.home) ? env.home : "";
    std::string folder;
    // A relative XDG_PICTURES_DIR is passed over, and the file is asked instead.
    if (Set(env.picturesDir) && env.picturesDir[0] == '/') {
        folder = env.picturesDir;
    } else if (!home.empty() || Set(env.configHome)) {
        const std::string config = Set(env.configHome) ? std::string(env.configHome) : home + "/.config";
        folder = FromUserDirs(config + "/user-dirs.dirs", home);
    }
    if (!folder.empty() && !home.empty() && SameFolder(folder, home)) folder.clear();
    if (folder.empty() && !home.empty()) folder = home + "/Pictures";
    return folder;
}

std::string ScreenshotFolder(const FolderEnvironment& env) {
    const std::string pictures = PicturesFolder(env);
    std::error_code ec;
    if (pictures.empty() || !fs::is_directory(pictures, ec)) return ".";
    const std::string folder = pictures + "/Kurvix";
    // Looked for first, because create_directory returns false for a folder that is already there.
    if (fs::is_directory(folder, ec)) return folder;
    if (fs::create_directory(folder, ec) && !ec) return folder;
    return ".";
}

std::string ScreenshotPath(const std::string& folder, const std::tm& when) {
    char stamp[80];
    // tm counts years from 1900 and months from 0: 125 and 0 give 2025-01.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d%02d%02d", when.tm_year + 1900, when.tm_mon + 1,
                  when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    const std::string base = folder + "/Kurvix-" + stamp;
    std::error_code ec;
    std::string path = base + ".png";
    // symlink_status does not follow links, so a dangling one counts as taken too.
    for (int n = 2; n < 10000 && fs::exists(fs::symlink_status(path, ec)); ++n) path = base + "-" + std::to_string(n) + ".png";
    return path;
}

}  // namespace hosts
