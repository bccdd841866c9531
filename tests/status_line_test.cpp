/*
 * Checks the date stamp, the status line and the message row of the form directly, without running
 * the program. The calls write to the simulated screen, and the tests compare its rows, the
 * returned head text, the beeps and the keys left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/observer.h"
#include "form_fixture.h"
#include "support.h"
#include "form/cursor_text.h"
#include "form/status_line.h"

using namespace form;
using namespace form_fixture;
using support::Sj;

namespace {

using StatusLineTest = FormFixture;

// The year is taken modulo 100, so 2000 gives 00, and the seconds are dropped.
TEST_F(StatusLineTest, StatusStampHasTwoDigitsEach) {
    EXPECT_EQ(StatusStamp({1994, 3, 5, 12, 34, 56}), "94-03-05 12:34");
    EXPECT_EQ(StatusStamp({2026, 12, 19, 9, 5, 0}), "26-12-19 09:05");
    EXPECT_EQ(StatusStamp({2000, 1, 1, 0, 0, 0}), "00-01-01 00:00");
}

TEST_F(StatusLineTest, StatusLineJoinsTitleStampAndTail) {
    char head[81];
    Locate(0, 0, 0);
    WriteText(std::string(79, 'x'));
    ShowStatusLine(Sj(" 関数グラフ Kurvix Ver2.4 "), "Name", head, sizeof head);
    const std::string expected = " 関数グラフ Kurvix Ver2.4 '26-12-19 09:05  Name";
    EXPECT_EQ(support::Row(0).substr(0, expected.size()), expected);
    EXPECT_EQ(std::string(head), Sj(" 関数グラフ Kurvix Ver2.4 '26-12-19 09:05"));
    // The rest of the row is not cleared.
    EXPECT_EQ(support::Row(0).back(), 'x');
    EXPECT_EQ(State().locateCode, 27);
}

TEST_F(StatusLineTest, StatusHeadIsCutToItsArray) {
    // The cut head fills all six bytes and leaves no room for a terminator, so it must be read
    // with an explicit length.
    char head[6];
    ShowStatusLine("Title", "tail", head, sizeof head);
    EXPECT_EQ(std::string(head, 6), "Title'");
    EXPECT_EQ(support::Row(0), "Title'  tail");
}

class NoticeRecorder : public platform::observer::Listener {
public:
    // Stores a copy, because the view need not outlive the call.
    void Notice(std::string_view text) override { notices.emplace_back(text); }
    std::vector<std::string> notices;
};

TEST_F(StatusLineTest, ShowMessageBeepsWaitsAndLeavesItsRowBlank) {
    NoticeRecorder recorder;
    platform::observer::SetListener(&recorder);
    SetMessagePosition(10, 26);
    Locate(0, 0, 26);
    WriteText(std::string(40, 'x'));
    support::Keys().SetKeys("a");
    const int beeps = support::Beeps();
    ShowMessage(Sj("まず Name をセットすること"));
    // The recorder is a local object, so it is unregistered before it goes out of scope.
    platform::observer::SetListener(nullptr);
    // Only the cells from the message column on are blanked; the ten before it keep their x.
    EXPECT_EQ(support::Row(26), std::string(10, 'x'));
    EXPECT_EQ(support::Beeps() - beeps, 1);
    EXPECT_EQ(support::Keys().Remaining(), 0u);
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(recorder.notices[0], Sj("まず Name をセットすること"));
}

}  // namespace
