#include <gtest/gtest.h>

#include <cstdio>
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
