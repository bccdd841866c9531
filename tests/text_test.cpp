/*
 * Checks the fixed-size text type, which drops bytes beyond its size and has no terminating zero
 * when full, and the conversions between UTF-8 and Shift-JIS.
 */
#include <gtest/gtest.h>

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

}  // namespace
