// The window's title bar: the settings file, notes that last a few seconds,
// the error end; names shown safely.
#include "hosts/window_title.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WindowTitle, TellsTheFileNotesAndTheErrorEnd) {
    hosts::WindowTitle title;
    EXPECT_EQ(title.Text(0), "Kurvix");
    EXPECT_EQ(title.ChangesInMs(0), -1);
    title.SetFile("examples/damped.fx");
    EXPECT_EQ(title.Text(0), "Kurvix \u2014 examples/damped.fx");

    title.Note("printed to /home/a/KURVIX.PRN", 1000);
    EXPECT_EQ(title.Text(1000), "Kurvix \u2014 printed to /home/a/KURVIX.PRN");
    EXPECT_EQ(title.ChangesInMs(1500), static_cast<int>(hosts::WindowTitle::kNoteMs) - 500);
    EXPECT_EQ(title.Text(1000 + hosts::WindowTitle::kNoteMs), "Kurvix \u2014 examples/damped.fx");
    EXPECT_EQ(title.ChangesInMs(1000 + hosts::WindowTitle::kNoteMs), -1);

    title.SetErrorEnd();
    EXPECT_EQ(title.Text(99999), "Kurvix \u2014 start-up error: press a key");
    title.Note("screenshot /tmp/x.png", 99999);   // a note still shows over it, for a while
    EXPECT_EQ(title.Text(99999), "Kurvix \u2014 screenshot /tmp/x.png");
    EXPECT_EQ(title.Text(99999 + hosts::WindowTitle::kNoteMs), "Kurvix \u2014 start-up error: press a key");
}

TEST(WindowTitle, NamesShownSafely) {
    EXPECT_EQ(hosts::ShownName("データ.fx"), "データ.fx");
    EXPECT_EQ(hosts::ShownName("a\nb\x1b" "c"), "a?b?c");
    EXPECT_EQ(hosts::ShownName("\x83\x66\x81\x5B"), "?f?[");   // Shift-JIS bytes are not UTF-8
    EXPECT_EQ(hosts::ShownName(std::string(100, 'x')), std::string(60, 'x') + "...");
    EXPECT_EQ(hosts::ShownName(std::string(100, 'x'), 100), std::string(100, 'x'));
    EXPECT_EQ(hosts::ShownName("日本語のファイル", 3), "日本語...");
}

}  // namespace
