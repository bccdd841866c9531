// The PC speaker: a tone of a frequency, a delay, silence.
#pragma once

namespace platform::speaker {

void Reset();
void Sound(int frequency_hz);
void Delay(int duration_ms);
void NoSound();
// Number of tones started since Reset (for tests).
int ToneCount();

}  // namespace platform::speaker
