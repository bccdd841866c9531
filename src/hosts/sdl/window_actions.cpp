/*
 * Turns requests from the window's keys and title bar into strings: a note to show, text to type,
 * a file's name. Nothing is kept between calls, and a failure comes back in the string itself, as
 * a note, an empty text or the path unchanged.
 */
#include "hosts/sdl/window_actions.h"

#include <SDL.h>

#include <ctime>
#include <filesystem>
#include <system_error>

#include "hosts/screenshot_folder.h"
#include "hosts/session.h"
#include "hosts/messages.h"
#include "hosts/window_title.h"
#include "platform/files.h"

namespace hosts::sdl {

std::string SaveScreenshot() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string path = ScreenshotPath(ScreenshotFolder(CurrentFolderEnvironment()), local);
    const std::string shown = ShownName(AbsolutePath(path), kShownPathLength);
    return WriteScreenshot(path) ? Format(Tr("screenshot %s"), {shown})
                                 : Format(Tr("no screenshot: cannot write %s"), {shown});
}

std::string ClipboardText(bool selectionFirst) {
    std::string text;
    if (selectionFirst && SDL_HasPrimarySelectionText()) {
        // SDL hands over an allocated string, so it is copied before SDL_free.
        if (char* s = SDL_GetPrimarySelectionText()) {
            text = s;
            SDL_free(s);
        }
    }
    // Also reached when the selection was there but gave no text.
    if (text.empty() && SDL_HasClipboardText()) {
        if (char* s = SDL_GetClipboardText()) {
            text = s;
            SDL_free(s);
        }
    }
    return text;
}

std::string SettingsFileName(const Options& options) {
    // "AB" is returned without a look at the disk; "A" is too short and falls through to the
    // default file.
    if (!options.parameters.empty() && options.parameters[0].size() >= 2) return options.parameters[0];
    std::error_code ec;
    // With ec an error counts as no file instead of throwing.
    if (std::filesystem::is_regular_file(platform::files::kDefaultSettingsFile, ec))
        return platform::files::kDefaultSettingsFile;
    return "";
}

std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    // Normalizing works on the text alone: /a/./b/../c becomes /a/c, whether or not the file
    // exists.
    return ec ? path : p.lexically_normal().string();
}

}  // namespace hosts::sdl
