// What the web host asks of its page's script (kurvix-page.js), the only
// place where the program's C++ calls out to JavaScript.  Each call stands
// for one method of the script's page object.
#pragma once

#include <cstdint>

namespace hosts::web::page {

// Waits until the page has something for the program (a key, a composition,
// a pointer move, a new start) or, with timeoutMs >= 0, until that many
// milliseconds passed.  The program's code pauses there and the browser goes
// on (nothing runs while nothing happens).
void Wait(int timeoutMs);
// Milliseconds of a monotonic clock.
double Now();

// The picture shown: 640 x 480 RGBA pixels.
void Show(const std::uint8_t* rgba);
// The speaker's tone on and off.
void ToneOn(int frequencyHz);
void ToneOff();
// Where the input method composes: page pixels of the cursor cell or of the
// composition drawn.
void PlaceInput(int x, int y, int width, int height);
// The mouse driver's arrow is shown (the browser's pointer is hidden over the
// page then).
void ArrowShown(bool shown);
// The program's run ended (0: it quit, 1: after its own error message).
void Ended(int kind);
// The program started (again).
void Started();
// Bytes went to the printer: the printed page and its bytes can be had.
void Printed();

}  // namespace hosts::web::page
