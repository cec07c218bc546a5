// grLfbReadRegion: full-screen and narrow read-backs pass; of the partial
// ones only every mirrorFrequency-th reaches the runtime.
#include "core/settings.h"
#include "driver/entry_point_table.h"
#include "intercepts/display_state.h"
#include "intercepts/glide_exports.h"

typedef FxBool(__stdcall* ReadRegionEntry)(GrBuffer_t, FxU32, FxU32, FxU32, FxU32, FxU32, void*);

enum : FxU32 { NarrowReadBackWidth = 50 };

extern "C" FxBool __stdcall grLfbReadRegion(GrBuffer_t sourceBuffer, FxU32 sourceX, FxU32 sourceY, FxU32 width,
                                            FxU32 height, FxU32 destinationStride, void* destination) {
    if (height != displayState.fullScreenHeight && width > NarrowReadBackWidth) {
        uint32_t seen = displayState.readBackCounter;
        displayState.readBackCounter = seen + 1;
        if (seen != static_cast<uint32_t>(wrapperSettings.mirrorFrequency)) return FXFALSE;
        displayState.readBackCounter = 1;
    }

    ReadRegionEntry realRead = reinterpret_cast<ReadRegionEntry>(EntryPointTable[ep_grLfbReadRegion].realAddress);
    if (realRead == nullptr) return FXFALSE;
    return realRead(sourceBuffer, sourceX, sourceY, width, height, destinationStride, destination);
}
