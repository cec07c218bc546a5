// The frame pacing's waits. Windows wakes a sleeper somewhat late, by how
// much depends on the version and the timer it sleeps on, so each wait sleeps
// until that much before its deadline and watches the counter for the rest.
// How late sleeps wake is learnt as they happen: a little more than most of
// them, so that the watching stays short and the deadline is rarely missed.
#include "intercepts/precise_wait.h"

#include <windows.h>

typedef HANDLE(WINAPI* CreateWaitableTimerExWEntry)(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD, DWORD);
typedef BOOL(WINAPI* SetWaitableTimerEntry)(HANDLE, const LARGE_INTEGER*, LONG, PTIMERAPCROUTINE, LPVOID, BOOL);
typedef UINT(WINAPI* TimeBeginPeriodEntry)(UINT);

// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION: older Windows refuse the flag, and
// then the waits sleep instead.
enum : DWORD { HighResolutionTimerFlag = 0x00000002 };

struct PreciseWaits {
    int64_t ticksPerSecond;
    int64_t shortestSleep;   // one millisecond: a shorter stretch is watched, not slept
    int32_t latenessStep;    // ten microseconds: how finely the lateness is learnt
    int32_t longestLateness; // a tenth of a second: what the lateness is held to
    HANDLE timer;            // the high-resolution timer, or null
    SetWaitableTimerEntry setTimer;
};

static PreciseWaits preciseWaits = {0, 0, 1, 1, nullptr, nullptr};

// Set while one thread's wait has the timer: a thread that finds it taken
// sleeps instead of waiting for it.
static volatile LONG timerTaken = 0;
// Set once the 1 ms system timer resolution has been asked for.
static volatile LONG finerSleepsAsked = 0;
// How late, in ticks, sleeps have been waking lately.
static volatile LONG sleepLateness = 0;

int64_t counterTicks() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

int64_t counterTicksPerSecond() { return preciseWaits.ticksPerSecond; }

bool waitsUseHighResolutionTimer() { return preciseWaits.timer != nullptr; }

static HANDLE createHighResolutionTimer(SetWaitableTimerEntry* setTimer) {
    // Looked up here, not imported: most Windows that the library runs on
    // lack one or both.
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (kernel == nullptr) return nullptr;
    CreateWaitableTimerExWEntry create = reinterpret_cast<CreateWaitableTimerExWEntry>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "CreateWaitableTimerExW")));
    *setTimer = reinterpret_cast<SetWaitableTimerEntry>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetWaitableTimer")));
    if (create == nullptr || *setTimer == nullptr) return nullptr;
    return create(nullptr, nullptr, HighResolutionTimerFlag, TIMER_MODIFY_STATE | SYNCHRONIZE);
}

bool preparePreciseWaits(bool mayUseHighResolutionTimer) {
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0) return false;
    if (preciseWaits.timer != nullptr) CloseHandle(preciseWaits.timer);

    PreciseWaits prepared = {};
    prepared.ticksPerSecond = frequency.QuadPart;
    prepared.shortestSleep = frequency.QuadPart / 1000;
    prepared.latenessStep = static_cast<int32_t>(frequency.QuadPart / 100000 > 0 ? frequency.QuadPart / 100000 : 1);
    prepared.longestLateness = static_cast<int32_t>(frequency.QuadPart / 10 < 0x7FFFFFFF ? frequency.QuadPart / 10
                                                                                          : 0x7FFFFFFF);
    if (mayUseHighResolutionTimer) prepared.timer = createHighResolutionTimer(&prepared.setTimer);
    preciseWaits = prepared;
    // A first guess of a millisecond, soon corrected by the sleeps themselves.
    InterlockedExchange(&sleepLateness, static_cast<LONG>(prepared.shortestSleep));
    return true;
}

// Without the high-resolution timer a sleep lasts whole ticks of the system
// timer, 15.6 ms unless a program asked for finer ones; the library asks for
// 1 ms, once, and only when it is about to sleep that way.
static void askForFinerSleeps() {
    if (InterlockedExchange(&finerSleepsAsked, 1) != 0) return;
    HMODULE multimedia = LoadLibraryA("winmm.dll");
    if (multimedia == nullptr) return;
    TimeBeginPeriodEntry beginPeriod = reinterpret_cast<TimeBeginPeriodEntry>(
        reinterpret_cast<void*>(GetProcAddress(multimedia, "timeBeginPeriod")));
    if (beginPeriod != nullptr) beginPeriod(1);
}

// Sleeps for about `ticks` (at least shortestSleep) and answers the ticks it
// asked Windows for, which the sleep cannot end before.
static int64_t sleepFor(int64_t ticks) {
    const int64_t perSecond = preciseWaits.ticksPerSecond;
    if (preciseWaits.timer != nullptr && InterlockedExchange(&timerTaken, 1) == 0) {
        LARGE_INTEGER due;
        due.QuadPart = -(ticks * 10000000 / perSecond);  // relative, in 100 ns
        const DWORD bound = static_cast<DWORD>(ticks * 1000 / perSecond) + 100;
        const bool set = preciseWaits.setTimer(preciseWaits.timer, &due, 0, nullptr, nullptr, FALSE) != 0;
        if (set) WaitForSingleObject(preciseWaits.timer, bound);
        InterlockedExchange(&timerTaken, 0);
        if (set) return -due.QuadPart * perSecond / 10000000;
    }
    askForFinerSleeps();
    const DWORD milliseconds = static_cast<DWORD>(ticks * 1000 / perSecond);
    Sleep(milliseconds);
    return static_cast<int64_t>(milliseconds) * perSecond / 1000;
}

// Learns how late a sleep woke: a late one raises the figure at once by a
// good part of its excess, an early one lowers it by one small step, so that
// it settles where about one sleep in ten wakes later than it.
static void noteLateness(int64_t late) {
    int64_t lateness = sleepLateness;
    const int64_t step = preciseWaits.latenessStep;
    if (late > lateness) {
        const int64_t raise = (late - lateness) / 4;
        lateness += raise > 9 * step ? raise : 9 * step;
    } else {
        lateness -= step;
    }
    if (lateness < 0) lateness = 0;
    if (lateness > preciseWaits.longestLateness) lateness = preciseWaits.longestLateness;
    InterlockedExchange(&sleepLateness, static_cast<LONG>(lateness));
}

void waitUntil(int64_t deadline) {
    if (preciseWaits.ticksPerSecond == 0) return;  // not prepared: no counter to wait on
    for (;;) {
        const int64_t now = counterTicks();
        const int64_t asleep = deadline - now - sleepLateness;
        if (asleep < preciseWaits.shortestSleep) break;
        const int64_t asked = sleepFor(asleep);
        noteLateness(counterTicks() - now - asked);
    }
    while (counterTicks() < deadline) __asm__ __volatile__("pause");
}
