// The mouse driver reads the real pointer from the host, when it has one.
#include <gtest/gtest.h>

#include "platform/host_interface.h"
#include "platform/machine.h"
#include "platform/mouse.h"

namespace {

namespace mouse = platform::mouse;

// A host with a pointer (and no keys).
class PointerHost final : public platform::Host {
public:
    void Idle() override {}
    bool ReadPointer(platform::PointerState& state) override {
        state = pointer;
        return hasPointer;
    }
    platform::PointerState pointer;
    bool hasPointer = true;
};

class MouseTest : public testing::Test {
protected:
    void Boot(std::int16_t buttons = 2) {
        platform::MachineConfig config;
        config.mouseButtons = buttons;
        config.host = &host;
        platform::ResetMachine(config);
    }
    void TearDown() override { platform::SetHost(nullptr); }
    PointerHost host;
};

TEST_F(MouseTest, StatusIsThePointerOfTheHost) {
    Boot();
    host.pointer = {true, false, true, 17, 301};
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
    host.hasPointer = false;
    host.pointer = {true, true, true, 1, 2};
    mouse::SetPosition(100, 200);
    const mouse::MouseState s = mouse::Status();
    EXPECT_FALSE(s.left || s.middle || s.right);
    EXPECT_EQ(s.vertical, 100);
    EXPECT_EQ(s.horizontal, 200);
}

TEST_F(MouseTest, WithoutADriverThePointerIsNotRead) {
    Boot(mouse::kNoDriver);
    host.pointer = {true, false, false, 5, 6};
    const mouse::MouseState s = mouse::Status();
    EXPECT_FALSE(s.left);
    EXPECT_EQ(s.horizontal, 0);
    EXPECT_EQ(s.vertical, 0);
}

}  // namespace
