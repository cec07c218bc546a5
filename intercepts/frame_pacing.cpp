// grBufferSwap under "Frame Rate Limit". Each swap has a deadline, the one
// before it plus one period (1/limit s), so the average rate is the limit's
// exactly and does not drift. A swap that comes after its deadline passes at
// once and keeps it, so after a hitch the next swaps come as soon as the
// half-period rule lets them until the deadlines are met again: a game that
// hitches, once or several times in a row, or that a busy machine holds up,
// keeps the limit's average rate. No swap is ever passed on sooner than half
// a period after the last one returned, whatever the deadlines say. The
// first swap passes at once.
//
// A pause is one stop: a swap that comes 8 periods or more after the last
// swap returned (a loading screen, a minimized game). The deadlines start
// again from it and nothing of the pause is made up. The stop counts from
// that return, not from the deadline the swap would keep: a run of short
// hitches, each far from a pause, puts the game as far behind, and that is
// owed.
//
// What is owed is bounded: no swap keeps a deadline more than 16 periods
// before it came, and older debt is dropped. A game that ran slower than the
// limit for a long stretch and then speeds up gets those 16 periods made up,
// not every frame it missed. That is what the bound costs, the longest
// burst: 32 frames half a period apart, twice the limit's rate for 16
// periods (a quarter of a second at 60, a ninth at 144): 16 frames more
// than the limit's own in the 20 periods after it. It is as high as that
// allows: a run of four hitches of three or four periods owes 8 to 12, two
// stops just short of a pause owe 14, and on a machine with every core busy
// the scheduler holding the game up adds to either; all of it is made up.
//
// No lock: a swap claims its deadline with one compare-and-swap and waits for
// it alone, so swaps from several threads each get a deadline of their own.
#include "intercepts/frame_pacing.h"

#include "settings_and_log/settings.h"
#include "driver/entry_point_table.h"
#include "intercepts/precise_wait.h"

typedef void(__stdcall* BufferSwapEntry)(FxU32);

static_assert(FramePacingMostOwedPeriods <= 16, "the burst after a long slow stretch stays a fraction of a second");

struct FramePacing {
    int64_t limit;            // frames a second
    int64_t startTicks;       // the counter when pacing started; deadlines count from here
    int64_t period;           // one period in scaled time: the counter's ticks in a second
    int64_t mostOwed;         // FramePacingMostOwedPeriods in scaled time: how far a deadline may lag
    int64_t pauseTicks;       // FramePacingPausePeriods on the counter, rounded up: a stop this long is a pause
    int64_t halfPeriodTicks;  // the least time from one swap's return to the next swap, rounded up
    int64_t longestWatch;     // a twentieth of a period: at most this much of a wait watches the counter
    BufferSwapEntry realSwap;
};

static FramePacing framePacing = {1, 0, 0, 0, 0, 0, 0, nullptr};

// Deadlines are kept in scaled time, ticks since startTicks times the limit,
// where one period is a whole number (the counter's frequency): adding it
// frame after frame loses nothing to rounding.
static const int64_t NoSwapYet = INT64_MIN;
static int64_t nextDeadline = NoSwapYet;
// The counter when the last swap returned from the runtime; long enough
// before any swap that the first one ends a pause.
static int64_t lastSwapReturned = INT64_MIN / 2;

// This swap's deadline on the counter, and the next swap's in nextDeadline.
static int64_t claimDeadline(int64_t now) {
    const int64_t at = (now - framePacing.startTicks) * framePacing.limit;
    const bool endsPause = now - __atomic_load_n(&lastSwapReturned, __ATOMIC_ACQUIRE) >= framePacing.pauseTicks;
    // The earliest deadline this swap may keep: after a pause, now; else as
    // far back as the debt's bound.
    const int64_t earliest = endsPause ? at : at - framePacing.mostOwed;
    int64_t seen = __atomic_load_n(&nextDeadline, __ATOMIC_ACQUIRE);
    int64_t due;
    do {
        due = seen == NoSwapYet || seen < earliest ? earliest : seen;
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
    framePacing.mostOwed = FramePacingMostOwedPeriods * perSecond;
    framePacing.pauseTicks = (FramePacingPausePeriods * perSecond + limit - 1) / limit;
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
