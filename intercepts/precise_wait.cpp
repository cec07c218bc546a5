// The frame pacing's waits. Windows wakes a sleeper somewhat late, by how
// much depends on the version and the way it sleeps, so each wait sleeps
// until that much before its deadline and watches the counter for the rest.
// How late sleeps wake is learnt as they happen: a little more than nearly
// all of them, so that the deadline is rarely missed and the watching short.
#include "intercepts/precise_wait.h"

#include <windows.h>

typedef HANDLE(WINAPI* CreateWaitableTimerExWEntry)(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD, DWORD);
typedef BOOL(WINAPI* SetWaitableTimerEntry)(HANDLE, const LARGE_INTEGER*, LONG, PTIMERAPCROUTINE, LPVOID, BOOL);
typedef UINT(WINAPI* TimeBeginPeriodEntry)(UINT);
typedef LONG(WINAPI* DelayExecutionEntry)(BOOLEAN, const LARGE_INTEGER*);
typedef LONG(WINAPI* QueryTimerResolutionEntry)(ULONG*, ULONG*, ULONG*);

// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION: older Windows refuse the flag, and
// then the waits sleep instead.
enum : DWORD { HighResolutionTimerFlag = 0x00000002 };

struct PreciseWaits {
    int64_t ticksPerSecond;
    int64_t shortestSleep;    // one millisecond: a shorter stretch is watched, not slept
    int32_t latenessStep;     // ten microseconds: how finely the lateness is learnt
    int32_t longestLateness;  // a tenth of a second: what the lateness is held to
    HANDLE timer;             // the high-resolution timer, or null
    SetWaitableTimerEntry setTimer;
    DelayExecutionEntry delayExecution;  // what Sleep calls, in 100 ns rather than whole ms; or null
    bool sleepCompetes;                  // with the timer there, whether sleeping as Sleep does is tried too
};

static PreciseWaits preciseWaits = {0, 0, 1, 1, nullptr, nullptr, nullptr, false};

// The two ways to sleep: on the high-resolution timer, and as Sleep does.
// Which wakes closer to its time depends on the system (under Wine it is the
// second: its timer wakes on whole milliseconds), so the first sleeps take
// each way in turn, and from then on each sleep takes the way that has lately
// woken the less late.
enum SleepWay : int { OnTimer = 0, OnSleep = 1, SleepWayCount = 2 };
enum : LONG { TrialSleeps = 8 };

// Set while one thread's wait has the timer: a thread that finds it taken
// sleeps the other way instead of waiting for it.
static volatile LONG timerTaken = 0;
// Set once the 1 ms system timer resolution has been asked for.
static volatile LONG finerSleepsAsked = 0;
// Sleeps made since the waits were prepared, in all and each way.
static volatile LONG sleepsMade = 0;
static volatile LONG sleepsBy[SleepWayCount] = {0, 0};
// How late, in ticks, each way's sleeps have been waking lately; -1 until it
// has slept once.
static volatile LONG sleepLateness[SleepWayCount] = {-1, -1};

int64_t counterTicks() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

int64_t counterTicksPerSecond() { return preciseWaits.ticksPerSecond; }

bool waitsUseHighResolutionTimer() { return preciseWaits.timer != nullptr; }

uint32_t sleepsOnTimer() { return static_cast<uint32_t>(sleepsBy[OnTimer]); }
uint32_t sleepsOtherwise() { return static_cast<uint32_t>(sleepsBy[OnSleep]); }

static HANDLE createHighResolutionTimer(SetWaitableTimerEntry* setTimer) {
    // Looked up here, not imported: most Windows that the library runs on
    // lack one or both.
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (kernel == nullptr) return nullptr;
    CreateWaitableTimerExWEntry create = reinterpret_cast<CreateWaitableTimerExWEntry>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "CreateWaitableTimerExW")));
    *setTimer =
        reinterpret_cast<SetWaitableTimerEntry>(reinterpret_cast<void*>(GetProcAddress(kernel, "SetWaitableTimer")));
    if (create == nullptr || *setTimer == nullptr) return nullptr;
    return create(nullptr, nullptr, HighResolutionTimerFlag, TIMER_MODIFY_STATE | SYNCHRONIZE);
}

bool preparePreciseWaits(uint32_t ways) {
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0) return false;
    if (preciseWaits.timer != nullptr) CloseHandle(preciseWaits.timer);

    PreciseWaits prepared = {};
    prepared.ticksPerSecond = frequency.QuadPart;
    prepared.shortestSleep = frequency.QuadPart / 1000;
    prepared.latenessStep = static_cast<int32_t>(frequency.QuadPart / 100000 > 0 ? frequency.QuadPart / 100000 : 1);
    prepared.longestLateness = static_cast<int32_t>(frequency.QuadPart / 10 < 0x7FFFFFFF ? frequency.QuadPart / 10
                                                                                         : 0x7FFFFFFF);
    if (ways & HighResolutionTimerWay) prepared.timer = createHighResolutionTimer(&prepared.setTimer);
    // Sleep's own way in, which takes a time finer than its milliseconds;
    // looked up, as Windows that have it do not list it for programs.
    HMODULE ntdll = (ways & FineSleepWay) ? GetModuleHandleA("ntdll.dll") : nullptr;
    if (ntdll != nullptr) {
        prepared.delayExecution =
            reinterpret_cast<DelayExecutionEntry>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtDelayExecution")));
        // Beside the timer, that way is worth a try only while the system
        // timer ticks at least every 2 ms (Wine's does); Windows' usual 15.6
        // ms would make the trial sleeps' frames late.
        QueryTimerResolutionEntry queryResolution = reinterpret_cast<QueryTimerResolutionEntry>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryTimerResolution")));
        ULONG coarsest = 0, finest = 0, current = 0;
        prepared.sleepCompetes = prepared.timer != nullptr && prepared.delayExecution != nullptr &&
                                 queryResolution != nullptr && queryResolution(&coarsest, &finest, &current) >= 0 &&
                                 current <= 20000 &&  // in 100 ns
                                 (ways & AssumeCoarseSystemTimer) == 0;
    }
    preciseWaits = prepared;
    InterlockedExchange(&sleepsMade, 0);
    for (volatile LONG& count : sleepsBy) InterlockedExchange(&count, 0);
    for (volatile LONG& lateness : sleepLateness) InterlockedExchange(&lateness, -1);
    return true;
}

// Without the high-resolution timer a sleep lasts whole ticks of the system
// timer, 15.6 ms unless a program asked for finer ones; the library then asks
// for 1 ms, once, and only when it is about to sleep. Where the timer is
// there, nothing is asked: a system whose sleeps would need it shows so in
// how late they wake, and the timer is taken.
static void askForFinerSleeps() {
    if (InterlockedExchange(&finerSleepsAsked, 1) != 0) return;
    HMODULE multimedia = LoadLibraryA("winmm.dll");
    if (multimedia == nullptr) return;
    TimeBeginPeriodEntry beginPeriod =
        reinterpret_cast<TimeBeginPeriodEntry>(reinterpret_cast<void*>(GetProcAddress(multimedia, "timeBeginPeriod")));
    if (beginPeriod != nullptr) beginPeriod(1);
}

// The way the next sleep takes: each in turn for the first sleeps, then the
// one that has lately woken the less late.
static SleepWay nextSleepWay() {
    if (preciseWaits.timer == nullptr) return OnSleep;
    if (!preciseWaits.sleepCompetes) return OnTimer;
    if (sleepsMade < TrialSleeps) return sleepsMade % 2 == 0 ? OnTimer : OnSleep;
    return sleepLateness[OnSleep] < sleepLateness[OnTimer] ? OnSleep : OnTimer;
}

// How late a sleep of that way is expected to wake; a millisecond until it
// has slept once.
static int64_t expectedLateness(SleepWay way) {
    const LONG lateness = sleepLateness[way];
    return lateness < 0 ? preciseWaits.shortestSleep : lateness;
}

// Sleeps for about `ticks` (at least shortestSleep), the given way if it can;
// answers the ticks it asked Windows for, which the sleep cannot end before,
// and the way it took.
static int64_t sleepFor(int64_t ticks, SleepWay* way) {
    const int64_t perSecond = preciseWaits.ticksPerSecond;
    if (*way == OnTimer && InterlockedExchange(&timerTaken, 1) == 0) {
        LARGE_INTEGER due;
        due.QuadPart = -(ticks * 10000000 / perSecond);  // relative, in 100 ns
        const DWORD bound = static_cast<DWORD>(ticks * 1000 / perSecond) + 100;
        const bool set = preciseWaits.setTimer(preciseWaits.timer, &due, 0, nullptr, nullptr, FALSE) != 0;
        if (set) WaitForSingleObject(preciseWaits.timer, bound);
        InterlockedExchange(&timerTaken, 0);
        if (set) return -due.QuadPart * perSecond / 10000000;
    }
    *way = OnSleep;
    if (preciseWaits.timer == nullptr) askForFinerSleeps();
    if (preciseWaits.delayExecution != nullptr) {
        LARGE_INTEGER delay;
        delay.QuadPart = -(ticks * 10000000 / perSecond);  // relative, in 100 ns
        if (preciseWaits.delayExecution(FALSE, &delay) >= 0) return -delay.QuadPart * perSecond / 10000000;
    }
    const DWORD milliseconds = static_cast<DWORD>(ticks * 1000 / perSecond);
    Sleep(milliseconds);
    return static_cast<int64_t>(milliseconds) * perSecond / 1000;
}

// Learns how late a sleep of that way woke: the first sets the figure; then
// a later one raises it at once by 49 small steps or a quarter of its excess,
// an earlier one lowers it by one step, so that it settles where about one
// sleep in fifty wakes later than it: those few are what make a frame late.
static void noteLateness(SleepWay way, int64_t late) {
    int64_t lateness = sleepLateness[way];
    const int64_t step = preciseWaits.latenessStep;
    if (lateness < 0) {
        lateness = late;
    } else if (late > lateness) {
        const int64_t raise = (late - lateness) / 4;
        lateness += raise > 49 * step ? raise : 49 * step;
    } else {
        lateness -= step;
    }
    if (lateness < 0) lateness = 0;
    if (lateness > preciseWaits.longestLateness) lateness = preciseWaits.longestLateness;
    InterlockedExchange(&sleepLateness[way], static_cast<LONG>(lateness));
}

void waitUntil(int64_t deadline, int64_t longestWatch) {
    if (preciseWaits.ticksPerSecond == 0) return;  // not prepared: no counter to wait on
    for (;;) {
        const int64_t now = counterTicks();
        SleepWay way = nextSleepWay();
        const int64_t lateness = expectedLateness(way);
        const int64_t asleep = deadline - now - (lateness < longestWatch ? lateness : longestWatch);
        if (asleep < preciseWaits.shortestSleep) break;
        InterlockedIncrement(&sleepsMade);
        const int64_t asked = sleepFor(asleep, &way);
        noteLateness(way, counterTicks() - now - asked);
        InterlockedIncrement(&sleepsBy[way]);
    }
    while (counterTicks() < deadline) __asm__ __volatile__("pause");
}
