#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

// The end of the file, and its first byte 1Ah, are the end for good: every
// read after them reports the end again, in a provided file and on the disk.
TEST(FilesTest, TheEndIsTheEndForGood) {
    support::Boot();
    const std::string path = testing::TempDir() + "files_test_end.fx";
    { std::ofstream(path, std::ios::binary) << "ab\x1A" "cd"; }
    files::Provide("b.fx", "ab\x1A" "cd");
    files::Provide("c.fx", "ab");
    for (const std::string& name : {std::string("b.fx"), std::string("c.fx"), path}) {
        const int h = files::Open(name.c_str());
        ASSERT_GE(h, 0) << name;
        bool eof = false;
        EXPECT_EQ(ReadAll(h, eof), "ab") << name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(files::ReadByte(h, eof), 0x1A) << name;
            EXPECT_TRUE(eof) << name;
            EXPECT_EQ(files::LastError(), 0) << name;
        }
        char rest[101];
        files::ReadRestOfLine(h, rest);
        EXPECT_STREQ(rest, "") << name;
        files::Close(h);
    }
    std::remove(path.c_str());
}

// A file from a Linux editor reads as the Shift-JIS CR LF file it stands for;
// the file on the disk is not changed.
TEST(FilesTest, Utf8WithLineFeedsOpensAsShiftJisWithCrLf) {
    support::Boot();
    const std::string path = testing::TempDir() + "files_test_utf8.fx";
    const std::string utf8 = "' 減衰\nX 範囲 1 0 1 '時間'\n";
    { std::ofstream(path, std::ios::binary) << utf8; }
    const int h = files::Open(path.c_str());
    ASSERT_GE(h, 0);
    bool eof = false;
    EXPECT_EQ(ReadAll(h, eof), support::Sj("' 減衰\r\nX 範囲 1 0 1 '時間'\r\n"));
    files::Close(h);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), utf8);
    std::remove(path.c_str());
}

// A character with no Shift-JIS form: the open fails, and the file service
// tells where the character stands.
TEST(FilesTest, CharacterWithoutShiftJisFormFailsTheOpen) {
    support::Boot();
    files::SetAutoStop(false);
    files::Provide("e.fx", "' 軸\nA=1😀\n");
    EXPECT_EQ(files::Open("e.fx"), -1);
    EXPECT_EQ(files::LastError(), files::kNoShiftJisForm);
    EXPECT_EQ(files::LastUnconvertible().line, 2);
    EXPECT_EQ(files::LastUnconvertible().column, 4);
    EXPECT_EQ(files::LastUnconvertible().codePoint, 0x1F600u);
    // What follows the end of the file is no part of it.
    files::Provide("f.fx", "' 軸\nA=1\x1A😀\n");
    const int h = files::Open("f.fx");
    ASSERT_GE(h, 0);
    bool eof = false;
    EXPECT_EQ(ReadAll(h, eof), support::Sj("' 軸\r\nA=1"));
}

// A file too long to be read whole when it opens is read as it is, and its
// 1Ah still ends it for good.
TEST(FilesTest, VeryLongFileIsReadAsItIs) {
    support::Boot();
    const std::string utf8 = "' 軸\n" + std::string(std::size_t{1} << 20, 'x') + "\n\x1A" "y";
    files::Provide("g.fx", utf8);
    const int h = files::Open("g.fx");
    ASSERT_GE(h, 0);
    std::string read;
    bool eof = false;
    for (;;) {
        const std::uint8_t c = files::ReadByte(h, eof);
        if (eof) break;
        read.push_back(static_cast<char>(c));
    }
    EXPECT_EQ(read, utf8.substr(0, utf8.size() - 2));
    EXPECT_EQ(files::ReadByte(h, eof), 0x1A);
    EXPECT_TRUE(eof);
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
