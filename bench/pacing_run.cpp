// The benchmark's frame pacing run: a fresh process whose current directory
// has "Frame Rate Limit" on, a host that swaps as fast as it can through the
// library, and the trivial runtime's grBufferSwap made to note when each swap
// reached it.
#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <vector>

#include "bench/bench_runs.h"
#include "bench/bench_support.h"
#include "platform/glide_types.h"
#include "sample/import_slots.h"
#include "sample/proc_address.h"
#include "sample/rasterizer_api.h"

namespace {
// Room for 16,384 arrivals, set aside beforehand so that noting a swap allocates nothing during
// the timed run.
enum : uint32_t { MostFrames = 1 << 14 };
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

// Whether this Windows makes high-resolution waitable timers, the way the
// library asks for one.
bool highResolutionTimerAvailable() {
    typedef HANDLE(WINAPI * CreateFn)(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD, DWORD);
    // Looked up at run time, because a static import would keep the program from starting on a
    // Windows without this call.
    CreateFn create = reinterpret_cast<CreateFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "CreateWaitableTimerExW")));
    if (create == nullptr) return false;
    HANDLE timer = create(nullptr, nullptr, 0x00000002, TIMER_MODIFY_STATE | SYNCHRONIZE);
    if (timer == nullptr) return false;
    CloseHandle(timer);
    return true;
}

// The value below which the given share of the sorted values lies.
double percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) return NAN;
    // Nearest rank, counted from 1: of 4 values, share 0.5 gives rank 2 and so index 1, and share
    // 0.99 gives ceil(3.96) = 4 and so index 3.
    size_t index = static_cast<size_t>(ceil(share * static_cast<double>(sorted.size())));
    index = index == 0 ? 0 : index - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}
}  // namespace

int runPacingChild(uint32_t limit, uint32_t frames) {
    // One distance needs two arrivals, and a limit of 0 has no finite period. Unusable arguments
    // answer 2, a failed set-up or run 1.
    if (limit == 0 || frames < 2 || frames > MostFrames) return 2;
    LoadLibraryA("user32.dll");
    HMODULE host = LoadLibraryA((programDirectory() + "\\rast3dfx.dll").c_str());
    // Looked up, not loaded: these handles are null unless loading the host brought both modules
    // in.
    HMODULE library = GetModuleHandleA((programDirectory() + "\\Glide2x.dll").c_str());
    HMODULE runtime = GetModuleHandleA(runtimeFilePath().c_str());
    if (host == nullptr || library == nullptr || runtime == nullptr) return 1;
    uint32_t* slot = findImportSlot(host, "Glide2x.dll", "_grBufferSwap@4");
    void* exported = reinterpret_cast<void*>(GetProcAddress(library, "_grBufferSwap@4"));
    void* runtimeSwap = reinterpret_cast<void*>(GetProcAddress(runtime, "_grBufferSwap@4"));
    RastSwapFn swap = procAddress<RastSwapFn>(host, "rastSwap");
    if (slot == nullptr || exported == nullptr || runtimeSwap == nullptr || swap == nullptr) return 1;
    // With the slot elsewhere, the swaps would bypass the library and the run would time an
    // unpaced host.
    if (reinterpret_cast<void*>(static_cast<uintptr_t>(*slot)) != exported) {
        fprintf(stderr, "the host's grBufferSwap slot is not on the library: is Frame Rate Limit on?\n");
        return 1;
    }
    if (!patchJump(runtimeSwap, reinterpret_cast<const void*>(&notedSwap))) return 1;

    const double cpuBefore = threadCpuSeconds();
    const int64_t wallBefore = clockTicks();
    for (uint32_t frame = 0; frame < frames; ++frame) swap(1);
    const int64_t wallAfter = clockTicks();
    const double cpuAfter = threadCpuSeconds();
    // A lost or doubled swap would make the distances between neighbours meaningless.
    if (arrivalCount != frames) return 1;

    const double periodMicroseconds = 1e6 / limit;
    std::vector<double> distances;
    for (uint32_t frame = 1; frame < frames; ++frame) {
        // Early and late count alike: at limit 60 the period is 16,666.7 us, so arrivals 16,700 us
        // apart give 33.3.
        distances.push_back(fabs(ticksToMicroseconds(arrivals[frame] - arrivals[frame - 1]) - periodMicroseconds));
    }
    std::sort(distances.begin(), distances.end());
    const double span = ticksToMicroseconds(arrivals[frames - 1] - arrivals[0]) / 1e6;
    const double wall = ticksToMicroseconds(wallAfter - wallBefore) / 1e6;

    printf("library=1\n");
    // Intervals, not frames: 61 arrivals spanning one second are a rate of 60.
    printf("rate=%.4f\n", (frames - 1) / span);
    printf("median_us=%.1f\n", percentile(distances, 0.5));
    printf("p99_us=%.1f\n", percentile(distances, 0.99));
    printf("cpu_percent=%.2f\n", 100 * (cpuAfter - cpuBefore) / wall);
    printf("high_resolution_timer=%d\n", highResolutionTimerAvailable() ? 1 : 0);
    return 0;
}
