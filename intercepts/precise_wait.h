#pragma once
// Waiting until a moment on the performance counter, precisely and cheaply:
// the long part asleep, the last stretch watching the counter.
#include <stdint.h>

// The performance counter now, in its own ticks.
int64_t counterTicks();

// Makes the waits ready; false when the machine has no performance counter,
// and then nothing may be waited for. mayUseHighResolutionTimer: look for
// Windows' high-resolution waitable timer (Windows 10 1803 and later); false
// sleeps instead, as on a Windows without one. Called once, before any wait.
bool preparePreciseWaits(bool mayUseHighResolutionTimer);

// Ticks of the counter in one second (0 before preparePreciseWaits).
int64_t counterTicksPerSecond();

// Whether the sleeps go through the high-resolution waitable timer.
bool waitsUseHighResolutionTimer();

// Returns once the counter has reached deadline (at once for one that has
// passed). Any thread may wait, several at a time; none holds anything that
// another needs.
void waitUntil(int64_t deadline);
