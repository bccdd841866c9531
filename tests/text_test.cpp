#include <gtest/gtest.h>

#include <cstddef>

#include "platform/text.h"

using platform::Text;

namespace {

TEST(TextTest, AssignCutsToSizeAndTerminatesOnlyWhenRoom) {
    Text<4> t;
    t.Assign("ab");
    EXPECT_EQ(t.View(), "ab");
    EXPECT_EQ(t[2], 0);
    t.Assign("abcd");
    EXPECT_EQ(t.Length(), 4u);   // fills the array, no zero
    t.Assign("abcdef");
    EXPECT_EQ(t.View(), "abcd");
}

TEST(TextTest, AppendCutsAndCopiesBetweenSizes) {
    Text<5> t("abc");
    t.Append("def");
    EXPECT_EQ(t.View(), "abcde");
    // Assignment between sizes cuts to the target: "abcde" arrives as "abc".
    Text<3> small;
    small = t;
    EXPECT_EQ(small.View(), "abc");
    Text<10> big;
    big = small;
    EXPECT_EQ(big.View(), "abc");
}

TEST(TextTest, ShiftJisConversions) {
    EXPECT_EQ(platform::Sj("Ｘ"), "\x82\x77");
    EXPECT_EQ(platform::Sj("関数"), "\x8a\xd6\x90\x94");
    // The literal is split because "\x77a" would be read as one hex escape.
    EXPECT_EQ(platform::SjisToUtf8("\x82\x77" "a"), "Ｘa");
    std::string out;
    EXPECT_TRUE(platform::Utf8ToSjis("ｱ", out));
    EXPECT_EQ(out, "\xb1");
    EXPECT_FALSE(platform::Utf8ToSjis("😀", out));
}

// What cannot be converted, as the C library's converter treats it (the
// tables are checked against it when they are built): a strict conversion
// stops at the character's first byte, the others put a replacement for it
// and go on after that byte.
TEST(TextTest, ShiftJisConversionsOfWhatHasNoCharacter) {
    struct ToSjis {
        const char* utf8;
        bool ok;
        std::size_t failedAt;
        const char* sjis;       // strict
        const char* replaced;   // Sj
    };
    const ToSjis to[] = {
        {"a\xC3\xA9" "b", false, 1, "a", "a??b"},       // é has no Shift-JIS form
        {"\xE3\x81", false, 0, "", "??"},            // cut short
        {"\xC0\xAF", false, 0, "", "??"},            // an overlong form
        {"\xED\xA0\x80", false, 0, "", "???"},      // a surrogate
        {"x\xF3\xA0\x80\x81y", true, 6, "xy", "xy"},  // a tag character is dropped
        {"\x7E\x5C", true, 2, "\x7E\x5C", "\x7E\x5C"},
    };
    for (const ToSjis& c : to) {
        SCOPED_TRACE(c.utf8);
        std::string out;
        std::size_t failedAt = 99;
        EXPECT_EQ(platform::Utf8ToSjis(c.utf8, out, failedAt), c.ok);
        EXPECT_EQ(failedAt, c.failedAt);
        EXPECT_EQ(out, c.sjis);
        EXPECT_EQ(platform::Sj(c.utf8), c.replaced);
    }
    struct FromSjis {
        const char* sjis;
        bool ok;
        const char* utf8;       // strict
        const char* replaced;
    };
    const FromSjis from[] = {
        {"a\x82", false, "a", "a\xEF\xBF\xBD"},                      // a lead byte at the end
        {"\x82\x20z", false, "", "\xEF\xBF\xBD z"},                  // no trail byte
        {"\xA0\xB1", false, "", "\xEF\xBF\xBD\xEF\xBD\xB1"},         // no character, then ｱ
        {"\x88\x9F\x81\x5F", true, "亜＼", "亜＼"},
    };
    for (const FromSjis& c : from) {
        SCOPED_TRACE(c.sjis);
        std::string out;
        EXPECT_EQ(platform::SjisToUtf8(c.sjis, out), c.ok);
        EXPECT_EQ(out, c.utf8);
        EXPECT_EQ(platform::SjisToUtf8(c.sjis), c.replaced);
    }
}

}  // namespace
