#pragma once
// The stand-in runtime's record of what reached it, and the results it
// answers with. Shared by the stand-in, the tests and the demo; reached by
// GetProcAddress on the stand-in module under these plain names.
#include <stdint.h>

enum : uint32_t { StandInMaxWords = 16, StandInCapacity = 1u << 16 };

struct StandInCall {
    uint32_t entry;                   // row of the entry-point table
    uint32_t threadId;                // the calling thread
    uint32_t returnAddress;           // where the entry returns to
    uint32_t words[StandInMaxWords];  // the argument words, argumentBytes / 4 of them
    uint32_t sourceNonZeroBytes;      // grLfbWriteRegion: non-zero bytes in the pixels it read
    uint32_t sourceBytesRead;         // grLfbWriteRegion: bytes of pixels it read
    int64_t receivedTicks;            // the performance counter when the call came in
};

extern "C" {
// Calls received since load or the last reset, recorded or not.
typedef uint32_t (*StandInCallCountFn)();
// Copies record `index`; false when it is beyond what was kept.
typedef int (*StandInGetCallFn)(uint32_t index, StandInCall* call);
// The word an entry answers from now on (eax).
typedef void (*StandInSetWordResultFn)(uint32_t entry, uint32_t value);
// The value a float entry answers from now on (st(0)).
typedef void (*StandInSetFloatResultFn)(uint32_t entry, float value);
// Forgets every call; results stay as set.
typedef void (*StandInResetFn)();
}
