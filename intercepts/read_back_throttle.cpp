// grLfbReadRegion: full-screen and narrow read-backs pass; of the partial
// ones only every mirrorFrequency-th reaches the runtime. The export itself is
// the small entry in read_back_entry.S; the decision is made here.
#include "settings_and_log/settings.h"
#include "driver/entry_point_table.h"
#include "intercepts/display_state.h"
#include "intercepts/read_back_throttle.h"

enum : FxU32 { NarrowReadBackWidth = 50 };

extern "C" void* readBackTarget(FxU32 width, FxU32 height) {
    if (height != displayState.fullScreenHeight && width > NarrowReadBackWidth) {
        uint32_t seen = displayState.readBackCounter;
        displayState.readBackCounter = seen + 1;
        if (seen != static_cast<uint32_t>(wrapperSettings.mirrorFrequency)) return nullptr;
        displayState.readBackCounter = 1;
    }
    // Null when the runtime lacks the entry: the read-back then fails too.
    return EntryPointTable[ep_grLfbReadRegion].realAddress;
}
