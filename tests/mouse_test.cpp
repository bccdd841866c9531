// The mouse driver reads the real pointer from the host, when it has one.
#include <gtest/gtest.h>

#include "hosts/scripted_host.h"
#include "platform/machine.h"
#include "platform/mouse.h"

namespace {

namespace mouse = platform::mouse;

// Connects the mouse driver to a scripted host whose pointer a test can place. A test has to call
// Boot itself, since the number of buttons differs.
class MouseTest : public testing::Test {
protected:
    void Boot(std::int16_t buttons = 2) {
        platform::MachineConfig config;
        config.mouseButtons = buttons;
        config.host = &host;
        platform::ResetMachine(config);
    }
    // The host is a member of the fixture, so the machine must let go of its address before the
    // fixture is destroyed.
    void TearDown() override { platform::SetHost(nullptr); }
    hosts::ScriptedHost host;
};

TEST_F(MouseTest, StatusIsThePointerOfTheHost) {
    Boot();
    host.PlacePointer({true, false, true, 17, 301});
    const mouse::MouseState s = mouse::Status();
    EXPECT_TRUE(s.left);
    EXPECT_FALSE(s.middle);
    EXPECT_TRUE(s.right);
    EXPECT_EQ(s.horizontal, 17);
    EXPECT_EQ(s.vertical, 301);
    EXPECT_EQ(mouse::Current().horizontal, 17);   // kept as the driver's position
}

TEST_F(MouseTest, WithoutAPointerStatusIsThePositionLastSet) {
    Boot();
    // The vertical position comes first here, so 100 is the row and 200 the column.
    mouse::SetPosition(100, 200);
    const mouse::MouseState s = mouse::Status();
    EXPECT_FALSE(s.left || s.middle || s.right);
    EXPECT_EQ(s.vertical, 100);
    EXPECT_EQ(s.horizontal, 200);
}

TEST_F(MouseTest, WithoutADriverThePointerIsNotRead) {
    Boot(mouse::kNoDriver);
    // The host does offer a pointer, yet with kNoDriver the status stays at zero with no button
    // pressed.
    host.PlacePointer({true, false, false, 5, 6});
    const mouse::MouseState s = mouse::Status();
    EXPECT_FALSE(s.left);
    EXPECT_EQ(s.horizontal, 0);
    EXPECT_EQ(s.vertical, 0);
}

}  // namespace
