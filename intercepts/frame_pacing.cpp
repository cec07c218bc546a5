// grBufferSwap under "Frame Rate Limit". Each swap has a deadline, the one
// before it plus one period (1/limit s), so the average rate is the limit's
// exactly and does not drift. A swap that comes after its deadline passes at
// once and keeps it, so after a hitch the next swaps come as soon as the
// half-period rule lets them until the deadlines are met again: a game that
// hitches keeps the limit's average rate. A swap PausePeriods or more late
// ends a pause instead, and the deadlines start again from it: nothing of a
// pause is made up. No swap is ever passed on sooner than half a period after
// the last one returned, whatever the deadlines say. The first swap passes at
// once.
//
// No lock: a swap claims its deadline with one compare-and-swap and waits for
// it alone, so swaps from several threads each get a deadline of their own.
#include "intercepts/frame_pacing.h"

#include "settings_and_log/settings.h"
#include "driver/entry_point_table.h"
#include "intercepts/precise_wait.h"

typedef void(__stdcall* BufferSwapEntry)(FxU32);

// A game's hitch makes its swap up to about 3 periods late; a loading screen
// or a minimized game, 8 periods or more. The threshold is as high as that
// allows: on a machine with every core busy the scheduler holds a game up
// for 20 ms or more now and then, several times in a row (3 periods each at
// 144), and that adds to the hitches. After a stall just short of it the
// game gets at most 16 frames at twice the limit's rate.
enum : int64_t { PausePeriods = 8 };

struct FramePacing {
    int64_t limit;            // frames a second
    int64_t startTicks;       // the counter when pacing started; deadlines count from here
    int64_t period;           // one period in scaled time: the counter's ticks in a second
    int64_t pauseLateness;    // PausePeriods in scaled time: a swap this late ends a pause
    int64_t halfPeriodTicks;  // the least time from one swap's return to the next swap, rounded up
    int64_t longestWatch;     // a twentieth of a period: at most this much of a wait watches the counter
    BufferSwapEntry realSwap;
};

static FramePacing framePacing = {1, 0, 0, 0, 0, 0, nullptr};

// Deadlines are kept in scaled time, ticks since startTicks times the limit,
// where one period is a whole number (the counter's frequency): adding it
// frame after frame loses nothing to rounding.
static const int64_t NoSwapYet = INT64_MIN;
static int64_t nextDeadline = NoSwapYet;
// The counter when the last swap returned from the runtime.
static int64_t lastSwapReturned = INT64_MIN / 2;

// This swap's deadline on the counter, and the next swap's in nextDeadline.
static int64_t claimDeadline(int64_t now) {
    const int64_t at = (now - framePacing.startTicks) * framePacing.limit;
    int64_t seen = __atomic_load_n(&nextDeadline, __ATOMIC_ACQUIRE);
    int64_t due;
    do {
        // The first swap, and the first after a pause, count from now.
        const bool fromNow = seen == NoSwapYet || at - seen >= framePacing.pauseLateness;
        due = fromNow ? at : seen;
    } while (!__atomic_compare_exchange_n(&nextDeadline, &seen, due + framePacing.period, false, __ATOMIC_ACQ_REL,
                                          __ATOMIC_ACQUIRE));
    return framePacing.startTicks + (due + framePacing.limit - 1) / framePacing.limit;
}

extern "C" void __stdcall pacedBufferSwap(FxU32 swapInterval) {
    const int64_t deadline = claimDeadline(counterTicks());
    for (;;) {
        // Checked again after every wait: another thread's swap may have
        // returned meanwhile.
        const int64_t spaced = __atomic_load_n(&lastSwapReturned, __ATOMIC_ACQUIRE) + framePacing.halfPeriodTicks;
        const int64_t release = spaced > deadline ? spaced : deadline;
        if (counterTicks() >= release) break;
        waitUntil(release, framePacing.longestWatch);
    }
    framePacing.realSwap(swapInterval);
    __atomic_store_n(&lastSwapReturned, counterTicks(), __ATOMIC_RELEASE);
}

bool startFramePacingAt(int32_t limit, void* realSwap, uint32_t sleepWays) {
    if (limit <= 0 || realSwap == nullptr) return false;
    if (!preparePreciseWaits(sleepWays)) return false;
    const int64_t perSecond = counterTicksPerSecond();
    framePacing.limit = limit;
    framePacing.period = perSecond;
    framePacing.pauseLateness = PausePeriods * perSecond;
    framePacing.halfPeriodTicks = (perSecond + 2 * limit - 1) / (2 * limit);
    framePacing.longestWatch = perSecond / (20 * limit);
    framePacing.realSwap = reinterpret_cast<BufferSwapEntry>(realSwap);
    framePacing.startTicks = counterTicks();
    __atomic_store_n(&nextDeadline, NoSwapYet, __ATOMIC_RELEASE);
    __atomic_store_n(&lastSwapReturned, INT64_MIN / 2, __ATOMIC_RELEASE);
    return true;
}

void startFramePacing() {
    // A runtime without grBufferSwap keeps the export's fallback: there is
    // nothing to pace.
    if (startFramePacingAt(wrapperSettings.frameRateLimit, EntryPointTable[ep_grBufferSwap].realAddress,
                           EverySleepWay)) {
        passThroughTarget[ep_grBufferSwap] = reinterpret_cast<void*>(&pacedBufferSwap);
    }
}
