// Where the window's screenshot key puts its pictures, and their names.
#pragma once

#include <ctime>
#include <string>

namespace hosts {

// What the folder is chosen from: the environment's XDG_PICTURES_DIR, HOME
// and XDG_CONFIG_HOME (nullptr or empty when not set).
struct FolderEnvironment {
    const char* picturesDir = nullptr;
    const char* home = nullptr;
    const char* configHome = nullptr;
};
FolderEnvironment CurrentFolderEnvironment();

// The user's pictures folder as the desktop names it: XDG_PICTURES_DIR from
// the environment, else from user-dirs.dirs in the configuration folder
// (XDG_CONFIG_HOME, else ~/.config), else ~/Pictures.  A pictures folder set
// to the home folder itself means none, as for the desktop's own tools.
// Empty without a home folder to go by.
std::string PicturesFolder(const FolderEnvironment& env);

// The folder for screenshots: Kurvix in the pictures folder (made when the
// pictures folder exists and it does not), else "." (the current folder).
std::string ScreenshotFolder(const FolderEnvironment& env);

// FOLDER/Kurvix-YYYY-MM-DD-HHMMSS.png for the local time `when`, with -2,
// -3, ... before the suffix when that name is taken.
std::string ScreenshotPath(const std::string& folder, const std::tm& when);

}  // namespace hosts
