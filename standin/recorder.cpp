// The stand-in runtime: every Glide entry records which row it is and its
// argument words, and answers what a test asked it to. Pixel calls also touch
// memory as a real runtime would, so that tests can see what moved.
#include <string.h>
#include <windows.h>

#include "driver/entry_point_table.h"
#include "standin/standin_control.h"

static StandInCall calls[StandInCapacity];
static volatile LONG callCount = 0;
static uint32_t wordResult[EntryPointCount];
static float floatResult[EntryPointCount];

// Distinct answers per row by default, so that a test can tell them apart.
static void prepareResults() {
    for (uint32_t entry = 0; entry < EntryPointCount; ++entry) {
        wordResult[entry] = 0x5EED0000u | entry;
        floatResult[entry] = 0.25f + static_cast<float>(entry);
    }
    wordResult[ep_grSstWinOpen] = 1;
    wordResult[ep_grLfbReadRegion] = 1;
    wordResult[ep_grLfbWriteRegion] = 1;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) prepareResults();
    return TRUE;
}

enum : uint8_t { ReadBackFill = 0x5A };

// grLfbReadRegion(buffer, x, y, width, height, stride, destination): fill
// height rows of width 16-bit pixels.
static void fillReadBack(const uint32_t* words) {
    uint8_t* destination = reinterpret_cast<uint8_t*>(words[6]);
    if (destination == nullptr) return;
    for (uint32_t row = 0; row < words[4]; ++row) memset(destination + row * words[5], ReadBackFill, words[3] * 2);
}

// grLfbWriteRegion(buffer, x, y, format, width, height, stride, source): read
// every pixel the call names, 4 bytes each in format 5, 2 otherwise.
static void readWrittenPixels(const uint32_t* words, StandInCall* call) {
    const uint8_t* source = reinterpret_cast<const uint8_t*>(words[7]);
    if (source == nullptr) return;
    const uint32_t pixelBytes = words[3] == 5 ? 4 : 2;
    for (uint32_t row = 0; row < words[5]; ++row) {
        const uint8_t* line = source + row * static_cast<int32_t>(words[6]);
        for (uint32_t i = 0; i < words[4] * pixelBytes; ++i) call->sourceNonZeroBytes += line[i] != 0;
        call->sourceBytesRead += words[4] * pixelBytes;
    }
}

static void record(uint32_t entry, const uint32_t* words) {
    // First of all, so that the time is when the call arrived.
    LARGE_INTEGER received;
    QueryPerformanceCounter(&received);
    LONG index = InterlockedIncrement(&callCount) - 1;
    StandInCall scratch;
    StandInCall* call = static_cast<uint32_t>(index) < StandInCapacity ? &calls[index] : &scratch;
    memset(call, 0, sizeof *call);
    call->entry = entry;
    call->threadId = GetCurrentThreadId();
    call->returnAddress = words[-1];
    call->receivedTicks = received.QuadPart;
    memcpy(call->words, words, EntryPointTable[entry].argumentBytes);
    if (entry == ep_grLfbReadRegion) fillReadBack(words);
    if (entry == ep_grLfbWriteRegion) readWrittenPixels(words, call);
}

extern "C" uint32_t __cdecl standInRecordWord(uint32_t entry, const uint32_t* words) {
    record(entry, words);
    return wordResult[entry];
}

extern "C" float __cdecl standInRecordFloat(uint32_t entry, const uint32_t* words) {
    record(entry, words);
    return floatResult[entry];
}

extern "C" __declspec(dllexport) uint32_t StandInCallCount() { return static_cast<uint32_t>(callCount); }

extern "C" __declspec(dllexport) int StandInGetCall(uint32_t index, StandInCall* call) {
    if (index >= StandInCapacity || index >= static_cast<uint32_t>(callCount)) return 0;
    *call = calls[index];
    return 1;
}

extern "C" __declspec(dllexport) void StandInSetWordResult(uint32_t entry, uint32_t value) {
    if (entry < EntryPointCount) wordResult[entry] = value;
}

extern "C" __declspec(dllexport) void StandInSetFloatResult(uint32_t entry, float value) {
    if (entry < EntryPointCount) floatResult[entry] = value;
}

extern "C" __declspec(dllexport) void StandInReset() { callCount = 0; }
