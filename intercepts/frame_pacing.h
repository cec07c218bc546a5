#pragma once
// "Frame Rate Limit": while it is on, the host's grBufferSwap reaches the
// runtime at most that many times a second on average, evenly paced.
#include "platform/glide_types.h"

// The pacing's two rules, in periods (1/limit s): a swap that comes
// FramePacingPausePeriods or more after the last swap returned ends a pause,
// and nothing of the pause is made up; else what the game is behind is made
// up, but no swap keeps a deadline more than FramePacingMostOwedPeriods
// before it came.
enum : int64_t { FramePacingPausePeriods = 8, FramePacingMostOwedPeriods = 16 };

// Attach, once the runtime's entries are known and before the remap pass:
// with the limit on and the runtime's grBufferSwap found, the library's
// export of it jumps to pacedBufferSwap instead of the runtime. With the
// limit off nothing changes: the export stays the plain pass-through.
void startFramePacing();

// The same for a given limit and swap entry; the settings' limit is already
// normalised (1 to 1000, else 0: off). Answers whether pacing is on.
// sleepWays: the ways of sleeping the waits may look for (SleepWays in
// intercepts/precise_wait.h); fewer wait as on an older Windows.
bool startFramePacingAt(int32_t limit, void* realSwap, uint32_t sleepWays);

// grBufferSwap while the limit is on: waits until the swap's deadline, then
// passes it on unchanged. Safe from any thread, several at a time.
extern "C" void __stdcall pacedBufferSwap(FxU32 swapInterval);
