// The benchmark's frame pacing runs, each a fresh process whose current
// directory has "Frame Rate Limit" on: a host that swaps as fast as it can
// through the library (then pauses, then swaps on), one whose frames take
// part of a period and now and then several, alone or in runs, or one slower
// than the limit for a stretch and then fast, with the trivial runtime's
// grBufferSwap made to note when each swap reached it. Beside them, a bare
// timer wait's spread, the platform's own, and the busy processes that keep
// every core at work for the busy rows.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "bench/bench_runs.h"
#include "bench/bench_support.h"
#include "platform/glide_types.h"
#include "sample/import_slots.h"
#include "sample/proc_address.h"
#include "sample/rasterizer_api.h"

namespace {
enum : uint32_t {
    MostFrames = 1 << 14,
    PausePeriods = 10,       // a pause, as a loading screen makes one: longer than any hitch
    CountedAfterPause = 20,  // periods after it in which the swaps are counted
    FloorSeconds = 3,
    HitchEvery = 40,  // frames
    HitchesInARun = 4,
    RunStartsAt = 10,  // the frame of each 40 where a run of hitches starts
    SlowFrames = 100,
    FastFramesAfter = 70,  // more than the 20 periods counted after the slow stretch
    CountedAfterStretch = 20,
};
int64_t arrivals[MostFrames];
uint32_t arrivalCount = 0;

// Takes the place of the runtime's grBufferSwap, so it must keep that export's __stdcall form with
// one 4-byte argument: the callee clears the stack.
void __stdcall notedSwap(FxU32) {
    if (arrivalCount < MostFrames) arrivals[arrivalCount] = clockTicks();
    // Counts on even when the array is full, so surplus swaps show in the total without being
    // written past its end.
    ++arrivalCount;
}

int64_t ticksPerSecond() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

// Kernel and user time of the calling thread alone; work done on other threads is not in the
// figure.
double threadCpuSeconds() {
    FILETIME created, ended, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
    const auto seconds = [](const FILETIME& time) {
        // A FILETIME duration counts units of 100 ns, 10,000,000 to the second.
        return static_cast<double>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

typedef HANDLE(WINAPI* CreateWaitableTimerExWFn)(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD, DWORD);
enum : DWORD { HighResolutionTimerFlag = 0x00000002 };

// A high-resolution waitable timer, the way the library asks for one; null
// where this Windows makes none.
HANDLE createHighResolutionTimer() {
    CreateWaitableTimerExWFn create = reinterpret_cast<CreateWaitableTimerExWFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "CreateWaitableTimerExW")));
    if (create == nullptr) return nullptr;
    return create(nullptr, nullptr, HighResolutionTimerFlag, TIMER_MODIFY_STATE | SYNCHRONIZE);
}

// The value below which the given share of the sorted values lies.
double percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) return NAN;
    size_t index = static_cast<size_t>(ceil(share * static_cast<double>(sorted.size())));
    index = index == 0 ? 0 : index - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

// Each interval's distance from the period, in microseconds, sorted.
std::vector<double> distancesFromPeriod(const int64_t* dates, uint32_t count, uint32_t limit) {
    std::vector<double> distances;
    for (uint32_t i = 1; i < count; ++i) {
        distances.push_back(fabs(ticksToMicroseconds(dates[i] - dates[i - 1]) - 1e6 / limit));
    }
    std::sort(distances.begin(), distances.end());
    return distances;
}

// Frames a second over the dates, the first to the last.
double rateOver(const int64_t* dates, uint32_t count) {
    return (count - 1) / (ticksToMicroseconds(dates[count - 1] - dates[0]) / 1e6);
}

// The host loaded beside the library with the runtime's grBufferSwap noting
// its dates; answers the host's swap, or null with a message.
RastSwapFn pacedHostSwap() {
    LoadLibraryA("user32.dll");
    HMODULE host = LoadLibraryA((programDirectory() + "\\rast3dfx.dll").c_str());
    HMODULE library = GetModuleHandleA((programDirectory() + "\\Glide2x.dll").c_str());
    HMODULE runtime = GetModuleHandleA(runtimeFilePath().c_str());
    if (host == nullptr || library == nullptr || runtime == nullptr) return nullptr;
    uint32_t* slot = findImportSlot(host, "Glide2x.dll", "_grBufferSwap@4");
    void* exported = reinterpret_cast<void*>(GetProcAddress(library, "_grBufferSwap@4"));
    void* runtimeSwap = reinterpret_cast<void*>(GetProcAddress(runtime, "_grBufferSwap@4"));
    RastSwapFn swap = procAddress<RastSwapFn>(host, "rastSwap");
    if (slot == nullptr || exported == nullptr || runtimeSwap == nullptr || swap == nullptr) return nullptr;
    if (reinterpret_cast<void*>(static_cast<uintptr_t>(*slot)) != exported) {
        fprintf(stderr, "the host's grBufferSwap slot is not on the library: is Frame Rate Limit on?\n");
        return nullptr;
    }
    if (!patchJump(runtimeSwap, reinterpret_cast<const void*>(&notedSwap))) return nullptr;
    return swap;
}

// The 99th percentile of the intervals' distance from the period when each
// interval is one bare wait on the high-resolution timer (a plain waitable
// timer where there is none) for the next of deadlines a period apart: what
// this machine lets any wait do, with no watching of the counter.
double bareTimerWaitsP99(uint32_t limit) {
    HANDLE timer = createHighResolutionTimer();
    if (timer == nullptr) timer = CreateWaitableTimerA(nullptr, FALSE, nullptr);
    if (timer == nullptr) return NAN;
    const uint32_t waits = FloorSeconds * limit + 1;
    std::vector<int64_t> woke(waits);
    const int64_t perSecond = ticksPerSecond();
    const int64_t start = clockTicks();
    for (uint32_t k = 0; k < waits; ++k) {
        const int64_t deadline = start + static_cast<int64_t>(k) * perSecond / limit;
        const int64_t left = deadline - clockTicks();
        if (left > 0) {
            LARGE_INTEGER due;
            due.QuadPart = -(left * 10000000 / perSecond);  // relative, in 100 ns
            if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) WaitForSingleObject(timer, INFINITE);
        }
        woke[k] = clockTicks();
    }
    CloseHandle(timer);
    return percentile(distancesFromPeriod(woke.data(), waits, limit), 0.99);
}

void spinUntil(int64_t ticks) {
    while (clockTicks() < ticks) __asm__ __volatile__("pause");
}

// A frame's work, the counter watched as a game computes: 30 to 70 % of a
// period, the next of the fixed sequence.
int64_t shareOfPeriod(int64_t period, uint32_t* random) {
    *random = *random * 1103515245u + 12345u;
    return period * 3 / 10 + static_cast<int64_t>((*random >> 8) % (period * 4 / 10));
}
}  // namespace

int runPacingChild(uint32_t limit, uint32_t frames) {
    if (limit == 0 || frames < 2 || frames + CountedAfterPause + 5 > MostFrames) return 2;
    RastSwapFn swap = pacedHostSwap();
    if (swap == nullptr) return 1;

    const double cpuBefore = threadCpuSeconds();
    const int64_t wallBefore = clockTicks();
    for (uint32_t frame = 0; frame < frames; ++frame) swap(1);
    const int64_t wallAfter = clockTicks();
    const double cpuAfter = threadCpuSeconds();

    // A pause, then flat out again: the swaps of the periods after it are
    // counted from the moment the host called the swap that ended it, which
    // the deadlines after a pause count from (or later).
    Sleep(PausePeriods * 1000 / limit);
    const int64_t resumed = clockTicks();
    for (uint32_t frame = 0; frame < CountedAfterPause + 5; ++frame) swap(1);
    if (arrivalCount != frames + CountedAfterPause + 5) return 1;
    const int64_t countedUntil = resumed + (2 * CountedAfterPause + 1) * ticksPerSecond() / (2 * limit);
    uint32_t afterPause = 0;
    for (uint32_t frame = frames + 1; frame < arrivalCount; ++frame) afterPause += arrivals[frame] < countedUntil;

    const std::vector<double> distances = distancesFromPeriod(arrivals, frames, limit);
    printf("library=1\n");
    printf("rate=%.4f\n", rateOver(arrivals, frames));
    printf("median_us=%.1f\n", percentile(distances, 0.5));
    printf("p99_us=%.1f\n", percentile(distances, 0.99));
    printf("cpu_percent=%.2f\n", 100 * (cpuAfter - cpuBefore) / (ticksToMicroseconds(wallAfter - wallBefore) / 1e6));
    printf("after_pause=%u\n", afterPause);
    printf("floor_p99_us=%.1f\n", bareTimerWaitsP99(limit));
    HANDLE timer = createHighResolutionTimer();
    printf("high_resolution_timer=%d\n", timer != nullptr ? 1 : 0);
    if (timer != nullptr) CloseHandle(timer);
    return 0;
}

namespace {
// How long a hitching host works before the swap of `frame`: its share of a
// period, or a hitch in place of it.
typedef int64_t (*FrameWork)(uint32_t frame, int64_t period, int64_t share);

// A single hitch of 2.5 periods in the middle of every 40 frames.
int64_t workWithAHitch(uint32_t frame, int64_t period, int64_t share) {
    return frame % HitchEvery == HitchEvery / 2 ? period * 5 / 2 : share;
}

// Once in every 40 frames four frames in a row of 3 periods each: none is a
// pause, but together they put the host 8 periods behind, and more where a
// busy machine holds it up too.
int64_t workWithARunOfHitches(uint32_t frame, int64_t period, int64_t share) {
    const uint32_t inCycle = frame % HitchEvery;
    return inCycle >= RunStartsAt && inCycle < RunStartsAt + HitchesInARun ? 3 * period : share;
}

// Each frame's work is 30 to 70 % of a period, but where `work` hitches; the
// rate the host gets, as a percentage of the limit.
int runHitchedHost(uint32_t limit, uint32_t frames, FrameWork work) {
    if (limit == 0 || frames < 2 || frames > MostFrames) return 2;
    RastSwapFn swap = pacedHostSwap();
    if (swap == nullptr) return 1;

    const int64_t period = ticksPerSecond() / limit;
    uint32_t random = 12345;
    for (uint32_t frame = 0; frame < frames; ++frame) {
        const int64_t share = shareOfPeriod(period, &random);
        spinUntil(clockTicks() + work(frame, period, share));
        swap(1);
    }
    if (arrivalCount != frames) return 1;
    printf("library=1\n");
    printf("rate_percent=%.3f\n", 100 * rateOver(arrivals, frames) / limit);
    return 0;
}
}  // namespace

int runHitchingChild(uint32_t limit, uint32_t frames) { return runHitchedHost(limit, frames, workWithAHitch); }

int runHitchRunsChild(uint32_t limit, uint32_t frames) { return runHitchedHost(limit, frames, workWithARunOfHitches); }

int runSlowStretchChild(uint32_t limit) {
    if (limit == 0) return 2;
    RastSwapFn swap = pacedHostSwap();
    if (swap == nullptr) return 1;

    // 100 frames of 1.5 periods, 50 periods behind the deadlines, then
    // frames of 0.3 of a period: the swaps of the 20 periods after the
    // stretch's last one (and half a period more, as the dates wobble) are
    // 20 and what is made up of the 50.
    const int64_t perSecond = ticksPerSecond();
    swap(1);
    for (uint32_t frame = 0; frame < SlowFrames; ++frame) {
        spinUntil(clockTicks() + 3 * perSecond / (2 * limit));
        swap(1);
    }
    for (uint32_t frame = 0; frame < FastFramesAfter; ++frame) {
        spinUntil(clockTicks() + 3 * perSecond / (10 * limit));
        swap(1);
    }
    if (arrivalCount != 1 + SlowFrames + FastFramesAfter) return 1;
    const int64_t stretchEnd = arrivals[SlowFrames];
    const int64_t countedUntil = stretchEnd + (2 * CountedAfterStretch + 1) * perSecond / (2 * limit);
    uint32_t burst = 0;
    for (uint32_t frame = SlowFrames + 1; frame < arrivalCount; ++frame) burst += arrivals[frame] < countedUntil;
    printf("library=1\n");
    printf("after_stretch=%u\n", burst);
    return 0;
}

int runBusyChild(uint32_t parentId, uintptr_t started) {
    HANDLE parent = OpenProcess(SYNCHRONIZE, FALSE, parentId);
    if (parent == nullptr) return 1;
    ReleaseSemaphore(reinterpret_cast<HANDLE>(started), 1, nullptr);
    // Busy until stopped; if the benchmark ends without stopping it, it
    // notices within a tenth of a second.
    const int64_t tenth = ticksPerSecond() / 10;
    while (WaitForSingleObject(parent, 0) == WAIT_TIMEOUT) spinUntil(clockTicks() + tenth);
    return 0;
}
