#pragma once
// Waiting until a moment on the performance counter, precisely and cheaply:
// the long part asleep, the last stretch watching the counter.
#include <stdint.h>

// The performance counter now, in its own ticks.
int64_t counterTicks();

// The ways of sleeping the waits may look for: Windows' high-resolution
// waitable timer (Windows 10 1803 and later), and the sleep in 100 ns that
// Sleep itself calls (Windows NT). Without either they sleep in whole
// milliseconds, as on the oldest Windows.
enum SleepWays : uint32_t {
    PlainSleepOnly = 0,
    HighResolutionTimerWay = 1,
    FineSleepWay = 2,
    EverySleepWay = HighResolutionTimerWay | FineSleepWay,
    // For tests: take the system timer as ticking every 15.6 ms, as Windows'
    // does unless a program asks for finer ticks.
    AssumeCoarseSystemTimer = 4,
};

// Makes the waits ready, with whichever of `ways` this Windows has; false
// when the machine has no performance counter, and then nothing may be
// waited for. Called once, before any wait.
bool preparePreciseWaits(uint32_t ways);

// Ticks of the counter in one second (0 before preparePreciseWaits).
int64_t counterTicksPerSecond();

// Whether the waits have the high-resolution waitable timer to sleep on.
bool waitsUseHighResolutionTimer();

// Sleeps made since the waits were prepared: on the high-resolution timer,
// and the other way (as Sleep does).
uint32_t sleepsOnTimer();
uint32_t sleepsOtherwise();

// Returns once the counter has reached deadline (at once for one that has
// passed). It watches the counter for at most longestWatch ticks, or for all
// of a wait shorter than a millisecond: on a busy machine, where sleeps wake
// later, the watching would grow with them. Any thread may wait, several at
// a time; none holds anything that another needs.
void waitUntil(int64_t deadline, int64_t longestWatch);
