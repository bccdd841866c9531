/*
 * Checks the notice line and two plain output helpers against the emulated console. The fixture
 * boots the machine, then installs a host that feeds scripted keys and a listener that collects
 * notices. ShowCalcMessage writes over row 0 and waits for a key through the host, whose callback
 * copies the row at that moment. A test can thus compare the row during the wait with the row
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/host_interface.h"
#include "platform/keyboard.h"
#include "platform/observer.h"
#include "platform/dos_process.h"
#include "support.h"
#include "form/calc_notice.h"

using namespace platform;

namespace {

// The tests' host, keeping row 0 as it stood at every wait for a key.
class RowZeroHost : public support::KeyHost {
public:
    RowZeroHost() { AtEveryWait([this] { atIdle.push_back(support::Row(0)); }); }
    // The wait callback captures this, so a copied host would go on filling the first one's
    // atIdle.
    RowZeroHost(const RowZeroHost&) = delete;
    RowZeroHost& operator=(const RowZeroHost&) = delete;

    std::vector<std::string> atIdle;
};

class Notices : public observer::Listener {
public:
    std::vector<std::string> shown;
    void Notice(std::string_view s) override { shown.emplace_back(s); }
};

class CalcNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        support::Boot();
        host.SetKeys(" ");
        SetHost(&host);
        observer::SetListener(&notices);
    }
    // Both registered objects are members of the fixture, so they are unregistered before they are
    // destroyed.
    void TearDown() override {
        observer::SetListener(nullptr);
        SetHost(nullptr);
    }
    RowZeroHost host;
    Notices notices;
};

TEST_F(CalcNoticeTest, NoticeIsShownUntilAKeyAndBlankedByteForByte) {
    struct Case { std::string text; std::string shown; std::string after; };
    // Blanking goes by the notice's bytes up to a zero byte. The second text has 2 single-byte and
    // 7 double-byte characters, 16 bytes, so QRST survives. In the third, the C and D still on
    // screen belong to the status line.
    const Case cases[] = {
        // The status line under an 8-byte notice keeps column 8 onwards.
        {"ABCDEFGH", "ABCDEFGHIJKLMNOPQRST", "        IJKLMNOPQRST"},
        {support::Sj("0 で割ろうとした"), "0 で割ろうとしたQRST", std::string(16, ' ') + "QRST"},
        {std::string("AB\0CD", 5), "ABCDEFGHIJKLMNOPQRST", "  CDEFGHIJKLMNOPQRST"},
    };
    for (const Case& c : cases) {
        support::Boot();
        RowZeroHost h;
        h.SetKeys("x");
        SetHost(&h);
        console::WriteString("ABCDEFGHIJKLMNOPQRST");
        form::ShowCalcMessage(c.text);
        // h dies with this round of the loop, so the fixture's host takes over first.
        SetHost(&host);
        ASSERT_EQ(h.atIdle.size(), 1u) << c.shown;
        EXPECT_EQ(h.atIdle[0], c.shown);
        EXPECT_EQ(support::Row(0), c.after);
        EXPECT_EQ(support::Beeps(), 1);
        EXPECT_EQ(console::CursorRow(), 0);
        EXPECT_TRUE(keyboard::BufferEmpty());
    }
}

// An extended key puts two codes in the buffer, so emptying it means taking more than one code per
// key typed.
TEST_F(CalcNoticeTest, WaitingKeysEndTheWaitAndAreDropped) {
    keyboard::TypeByte('a');
    keyboard::TypeExtended(keyboard::kScanUp);
    keyboard::TypeByte('b');
    form::ShowCalcMessage("Note");
    EXPECT_TRUE(host.atIdle.empty());   // no wait: a key was there
    EXPECT_TRUE(keyboard::BufferEmpty());
    EXPECT_EQ(support::Row(0), "");
}

TEST_F(CalcNoticeTest, EmptyTextStillBeepsAndWaits) {
    console::WriteString("status");
    form::ShowCalcMessage("");
    EXPECT_EQ(host.atIdle.size(), 1u);
    EXPECT_EQ(support::Beeps(), 1);
    EXPECT_EQ(support::Row(0), "status");
}

TEST_F(CalcNoticeTest, NoticesReachTheProbe) {
    form::ShowCalcMessage(std::string("AB\0CD", 5));
    ASSERT_EQ(notices.shown.size(), 1u);
    EXPECT_EQ(notices.shown[0], "AB");
}

TEST_F(CalcNoticeTest, PlainLocatePlacesTheCursor) {
    struct Case { std::uint16_t column, row; int atColumn, atRow; };
    const Case cases[] = {{0, 0, 0, 0}, {25, 4, 25, 4}, {9, 9, 9, 9}, {79, 29, 79, 29}, {10, 0, 10, 0}};
    for (const Case& c : cases) {
        support::Boot();
        form::PlainLocate(c.column, c.row);
        EXPECT_EQ(console::CursorColumn(), c.atColumn) << c.column << "," << c.row;
        EXPECT_EQ(console::CursorRow(), c.atRow) << c.column << "," << c.row;
        EXPECT_EQ(support::Screen(), std::string(30, '\n')) << c.column << "," << c.row;
    }
}

// The message is printed where the cursor stood; then the coordinate out of range becomes 0 and
// the other is kept: (80, 7) ends at column 0, row 7.
TEST_F(CalcNoticeTest, PlainLocateReportsPositionsBeyondTheConsole) {
    console::WriteString("\x1b[3;6f");   // row 2, column 5
    form::PlainLocate(80, 7);
    EXPECT_EQ(support::Row(2), "     !!Locate x Over");
    EXPECT_EQ(console::CursorColumn(), 0);
    EXPECT_EQ(console::CursorRow(), 7);

    support::Boot();
    console::WriteString("\x1b[3;6f");
    form::PlainLocate(12, 30);
    EXPECT_EQ(support::Row(2), "     !!Locate y Over");
    EXPECT_EQ(console::CursorColumn(), 12);
    EXPECT_EQ(console::CursorRow(), 0);

    support::Boot();
    // Column is checked before row, and the second message follows directly on the first.
    form::PlainLocate(200, 200);
    EXPECT_EQ(support::Row(0), "!!Locate x Over!!Locate y Over");
    EXPECT_EQ(console::CursorColumn(), 0);
    EXPECT_EQ(console::CursorRow(), 0);
}

TEST_F(CalcNoticeTest, PlainWriteTextStopsAtTheZeroByte) {
    // The explicit length 7 carries the zero byte into the string; without it the literal would
    // already end at "Kurv".
    form::PlainWriteText(std::string("Kurv\0ix", 7));
    EXPECT_EQ(support::Row(0), "Kurv");
    form::PlainWriteText(support::Sj("曲線"));
    EXPECT_EQ(support::Row(0), "Kurv曲線");
    EXPECT_EQ(console::CursorColumn(), 8);
}

}  // namespace
