#include "windows_queries/tick_count_64.h"

#include <windows.h>

#include "windows_queries/later_windows.h"

namespace {

typedef ULONGLONG(WINAPI* TickCount64Call)();

// The last widened count any thread was given.
uint64_t lastWidened = 0;

ULONGLONG WINAPI widenedTickCount() { return widenedTickCount64(); }

// Chosen once, at the first call: one clock for the whole run.
TickCount64Call chosenCall = nullptr;

ULONGLONG WINAPI importedTickCount64() {
    TickCount64Call call = __atomic_load_n(&chosenCall, __ATOMIC_ACQUIRE);
    if (call == nullptr) {
        call = reinterpret_cast<TickCount64Call>(
            reinterpret_cast<void*>(laterWindowsFunction(L"kernel32.dll", "GetTickCount64")));
        if (call == nullptr) call = widenedTickCount;
        TickCount64Call unset = nullptr;
        if (!__atomic_compare_exchange_n(&chosenCall, &unset, call, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
            call = unset;  // another thread chose first
        }
    }
    return call();
}

}  // namespace

// The import slot the thread library calls through: defined here, the linker
// takes it before it would look in kernel32's import library.
extern "C" {
extern TickCount64Call const tickCount64Slot __asm__("__imp__GetTickCount64@0");
TickCount64Call const tickCount64Slot = importedTickCount64;
}

uint64_t tickCount64() { return tickCount64Slot(); }

uint64_t widenedTickCount64() {
    uint64_t seen = __atomic_load_n(&lastWidened, __ATOMIC_ACQUIRE);
    for (;;) {
        // Read after `seen`, so never older than the count it widens.
        const uint64_t next = tickCountAfter(seen, GetTickCount());
        if (__atomic_compare_exchange_n(&lastWidened, &seen, next, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
            return next;
        }
    }
}

uint64_t tickCountAfter(uint64_t last, uint32_t now) {
    uint64_t high = last & 0xFFFFFFFF00000000ull;
    if (now < static_cast<uint32_t>(last)) high += 0x100000000ull;
    return high | now;
}
