#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "support.h"

using namespace platform;

namespace {

std::string ReadAll(int h, bool& sawEof) {
    std::string out;
    for (int i = 0; i < 100; ++i) {
        bool eof = false;
        std::uint8_t c = files::ReadByte(h, eof);
        if (eof) {
            EXPECT_EQ(c, 0x1A);
            sawEof = true;
            return out;
        }
        out.push_back(static_cast<char>(c));
    }
    return out;
}

TEST(FilesTest, EndOfFileAndByte1AReadAlike) {
    support::Boot();
    files::Provide("a.fx", "ab");
    files::Provide("b.fx", "ab\x1A" "cd");
    for (const char* name : {"a.fx", "b.fx"}) {
        int h = files::Open(name);
        ASSERT_GE(h, 0);
        bool eof = false;
        EXPECT_EQ(ReadAll(h, eof), "ab");
        EXPECT_TRUE(eof);
        EXPECT_EQ(files::LastError(), 0);
        files::Close(h);
    }
}

TEST(FilesTest, RealFileIsReadOnlyAndMissingFileFails) {
    support::Boot();
    files::SetAutoStop(false);
    const std::string path = testing::TempDir() + "files_test.fx";
    { std::ofstream(path) << "xy"; }
    int h = files::Open(path.c_str());
    ASSERT_GE(h, 0);
    bool eof = false;
    EXPECT_EQ(ReadAll(h, eof), "xy");
    files::Close(h);
    std::remove(path.c_str());
    EXPECT_EQ(files::Open(path.c_str()), -1);
    EXPECT_NE(files::LastError(), 0);
}

// Only a regular file opens: a folder, a device or a FIFO (which nobody
// writes to, so that opening it for reading the usual way would wait for
// ever) fails at once, as a missing file does; a symbolic link to a regular
// file opens.
TEST(FilesTest, OnlyARegularFileOpens) {
    support::Boot();
    files::SetAutoStop(false);
    const std::string dir = testing::TempDir() + "files_test_kinds";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string fifo = dir + "/fifo.fx", file = dir + "/file.fx", link = dir + "/link.fx";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    { std::ofstream(file) << "ok"; }
    std::filesystem::create_symlink("file.fx", link);
    const struct {
        std::string path;
        bool opens;
    } cases[] = {
        {file, true}, {link, true}, {fifo, false}, {dir, false}, {"/dev/null", false}, {dir + "/missing.fx", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const int h = files::Open(c.path.c_str());
        EXPECT_EQ(h >= 0, c.opens);
        if (h >= 0) {
            bool eof = false;
            EXPECT_EQ(ReadAll(h, eof), "ok");
            files::Close(h);
        } else {
            EXPECT_NE(files::LastError(), 0);
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(FilesTest, RestOfLineStopsAfterLineFeedAndSkipsCarriageReturns) {
    support::Boot();
    files::Provide("c.fx", "ab\r\ncd");
    int h = files::Open("c.fx");
    char buffer[101];
    files::ReadRestOfLine(h, buffer);
    EXPECT_STREQ(buffer, "ab\n");
    bool eof = false;
    EXPECT_EQ(files::ReadByte(h, eof), 'c');
}

TEST(FilesTest, RestOfLineTakesAtMost101Characters) {
    support::Boot();
    files::Provide("d.fx", std::string(150, 'x') + "\n");
    int h = files::Open("d.fx");
    char buffer[101];
    files::ReadRestOfLine(h, buffer);
    EXPECT_EQ(std::string(buffer, 101), std::string(101, 'x'));
    bool eof = false;
    EXPECT_EQ(files::ReadByte(h, eof), 'x');
}

TEST(FilesTest, BadHandleReportsAnError) {
    support::Boot();
    files::SetAutoStop(false);
    bool eof = false;
    EXPECT_EQ(files::ReadByte(7, eof), 0x1A);
    EXPECT_TRUE(eof);
    EXPECT_NE(files::LastError(), 0);
}

}  // namespace
