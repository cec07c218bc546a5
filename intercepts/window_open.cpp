// grSstWinOpen: one real window for the whole process, at the configured
// resolution while the override is on.
#include "settings_and_log/settings.h"
#include "driver/entry_point_table.h"
#include "intercepts/brightness.h"
#include "intercepts/display_state.h"
#include "intercepts/glide_exports.h"

typedef FxBool(__stdcall* WinOpenEntry)(FxU32, GrScreenResolution_t, FxU32, FxU32, FxU32, FxU32, FxU32);

static const uint32_t resolutionHeight[16] = {
    200, 240, 256, 384, 200, 350, 400, 480, 600, 720, 480, 256, 768, 1024, 1200, 300,
};

static uint32_t heightOfResolution(GrScreenResolution_t code) {
    uint32_t index = static_cast<uint32_t>(code);
    return index < 16 ? resolutionHeight[index] : 768;
}

extern "C" FxBool __stdcall grSstWinOpen(FxU32 windowHandle, GrScreenResolution_t resolution, FxU32 refreshRate,
                                         FxU32 colorFormat, FxU32 originLocation, FxU32 colorBuffers,
                                         FxU32 auxBuffers) {
    displayState.fullScreenHeight = heightOfResolution(resolution);
    if (displayState.windowOpened != 0 && wrapperSettings.overrideEnabled != 0) return FXTRUE;

    GrScreenResolution_t opened = wrapperSettings.overrideEnabled == 1 ? wrapperSettings.resolutionCode : resolution;
    WinOpenEntry realOpen = reinterpret_cast<WinOpenEntry>(EntryPointTable[ep_grSstWinOpen].realAddress);
    // A runtime without the entry opens nothing; the latch stays clear so the
    // failure is not mistaken for an open window.
    if (realOpen == nullptr) return FXFALSE;

    FxBool result = realOpen(windowHandle, opened, refreshRate, colorFormat, originLocation, colorBuffers, auxBuffers);
    displayState.windowOpened = 1;  // also after a failed open: it is not tried again
    // A runtime may set a gamma of its own as it opens the window.
    if (result != FXFALSE) giveGammaAfterOpen();
    return result;
}
