// The mouse driver (interrupt 33h): reset, show cursor, status, set position.
#pragma once

#include <cstdint>

namespace platform::mouse {

struct MouseState {
    bool left, middle, right;
    std::int16_t vertical, horizontal;   // screen pixels
};

constexpr std::int16_t kNoDriver = 0x7FFF;

void Reset();
// The number of buttons the driver reports on reset; kNoDriver: no driver.
void SetDriverButtons(std::int16_t buttons);

std::int16_t ResetDriver();          // function 0
void ShowCursor();                   // function 1
MouseState Status();                 // function 3
void SetPosition(std::int16_t vertical, std::int16_t horizontal);  // function 4

// For hosts and tests.
bool CursorShown();
bool Used();                         // any driver function was called
MouseState Current();

}  // namespace platform::mouse
