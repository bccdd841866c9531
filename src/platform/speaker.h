// The PC speaker: a tone of a frequency, a delay, silence.
#pragma once

namespace platform::speaker {

void Reset();
void Sound(int frequency_hz);
void Delay(int duration_ms);
void NoSound();
// The beep of the console and of the program: 1000 Hz for 200 ms.
void Beep();
// Number of tones started since Reset (for tests).
int ToneCount();

}  // namespace platform::speaker
