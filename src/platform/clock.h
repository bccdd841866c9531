// Date and time as DOS reports them (functions 2Ah and 2Ch).
#pragma once

namespace platform::clock {

struct DateTime {
    int year, month, day, hour, minute, second;
};

void Reset();
// Fixes the time the program reads for the whole run (`--clock`).
void SetFixed(const DateTime& t);
void ClearFixed();
DateTime Now();

}  // namespace platform::clock
