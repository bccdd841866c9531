// The screenshot key's folder: the desktop's pictures folder (from the
// environment or user-dirs.dirs), else ~/Pictures, with a Kurvix folder in
// it; else the current folder.  Names by date and time never take an
// existing one.
#include "hosts/screenshot_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class ScreenshotFolder : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(testing::TempDir()) /
                ("kurvix-shots-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        home_ = (root_ / "home").string();
        fs::create_directories(home_ + "/.config");
    }
    void TearDown() override { fs::remove_all(root_); }

    void UserDirs(const std::string& text, const std::string& folder = "") {
        const std::string config = folder.empty() ? home_ + "/.config" : folder;
        fs::create_directories(config);
        std::ofstream(config + "/user-dirs.dirs") << text;
    }
    hosts::FolderEnvironment Env(const char* pictures = nullptr, const char* config = nullptr) const {
        return hosts::FolderEnvironment{pictures, home_.c_str(), config};
    }

    fs::path root_;
    std::string home_;
};

TEST_F(ScreenshotFolder, PicturesFolderAsTheDesktopNamesIt) {
    EXPECT_EQ(hosts::PicturesFolder(Env()), home_ + "/Pictures");   // nothing says otherwise

    UserDirs("# written by xdg-user-dirs-update\n"
             "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
             "  XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(hosts::PicturesFolder(Env()), home_ + "/Bilder");

    UserDirs("XDG_PICTURES_DIR=\"/srv/photos\"\n");
    EXPECT_EQ(hosts::PicturesFolder(Env()), "/srv/photos");

    // Set to the home folder itself: no pictures folder of its own.
    UserDirs("XDG_PICTURES_DIR=\"$HOME/\"\n");
    EXPECT_EQ(hosts::PicturesFolder(Env()), home_ + "/Pictures");

    // XDG_CONFIG_HOME is where user-dirs.dirs is, and the environment's
    // XDG_PICTURES_DIR comes before it.
    const std::string config = (root_ / "config").string();
    UserDirs("XDG_PICTURES_DIR=\"$HOME/Fotos\"\n", config);
    EXPECT_EQ(hosts::PicturesFolder(Env(nullptr, config.c_str())), home_ + "/Fotos");
    EXPECT_EQ(hosts::PicturesFolder(Env("/data/pictures", config.c_str())), "/data/pictures");
    EXPECT_EQ(hosts::PicturesFolder(Env("relative/no", config.c_str())), home_ + "/Fotos");

    EXPECT_EQ(hosts::PicturesFolder(hosts::FolderEnvironment{}), "");   // no home: none
}

TEST_F(ScreenshotFolder, KurvixFolderMadeOnlyInAnExistingPicturesFolder) {
    // ~/Pictures does not exist: the current folder, and nothing is made.
    EXPECT_EQ(hosts::ScreenshotFolder(Env()), ".");
    EXPECT_FALSE(fs::exists(home_ + "/Pictures"));

    fs::create_directory(home_ + "/Pictures");
    EXPECT_EQ(hosts::ScreenshotFolder(Env()), home_ + "/Pictures/Kurvix");
    EXPECT_TRUE(fs::is_directory(home_ + "/Pictures/Kurvix"));
    EXPECT_EQ(hosts::ScreenshotFolder(Env()), home_ + "/Pictures/Kurvix");   // there already

    // A file named Kurvix is left alone.
    const std::string other = (root_ / "other").string();
    fs::create_directory(other);
    std::ofstream(other + "/Kurvix") << "not a folder";
    EXPECT_EQ(hosts::ScreenshotFolder(Env(other.c_str())), ".");
    EXPECT_TRUE(fs::is_regular_file(other + "/Kurvix"));
}

TEST_F(ScreenshotFolder, NamedByDateAndTimeNeverTakingAName) {
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 19;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 7;
    const std::string folder = home_;
    EXPECT_EQ(hosts::ScreenshotPath(folder, when), folder + "/Kurvix-2026-12-19-090507.png");
    std::ofstream(folder + "/Kurvix-2026-12-19-090507.png") << "x";
    EXPECT_EQ(hosts::ScreenshotPath(folder, when), folder + "/Kurvix-2026-12-19-090507-2.png");
    // A dangling symlink is a name taken too.
    fs::create_symlink(root_ / "nowhere", folder + "/Kurvix-2026-12-19-090507-2.png");
    EXPECT_EQ(hosts::ScreenshotPath(folder, when), folder + "/Kurvix-2026-12-19-090507-3.png");
}

}  // namespace
