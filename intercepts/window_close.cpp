// grSstWinClose: with the override on, the host's close clears the screen and
// the real window stays open until detach.
#include "intercepts/window_close.h"

#include "settings_and_log/settings.h"
#include "driver/entry_point_table.h"
#include "intercepts/glide_exports.h"

typedef void(__stdcall* WinCloseEntry)();

enum : uint32_t { ClearBufferBytes = 1600 * 1200 * 4 };

// Black at the largest accepted resolution, 4 bytes a pixel. Zero-initialised
// static storage that nothing ever writes, so it holds zeros from every load
// on without being touched: its pages are only committed by the first clear.
static uint8_t ClearBuffer[ClearBufferBytes];

void zeroClearBuffer() {
    // Nothing to do, and deliberately so: the buffer is all zeros from the
    // load on (see above), and writing its 1,875 pages here would cost
    // milliseconds and 7.5 MB at every start for a clear that may never come.
}

static void callRealClose() {
    WinCloseEntry realClose = reinterpret_cast<WinCloseEntry>(EntryPointTable[ep_grSstWinClose].realAddress);
    if (realClose != nullptr) realClose();
}

static void blankScreen() {
    const FxU32 width = static_cast<FxU32>(wrapperSettings.screenWidth);
    const FxU32 height = static_cast<FxU32>(wrapperSettings.screenHeight);
    const FxI32 stride = static_cast<FxI32>(width * 4);

    grDisableAllEffects();
    grClipWindow(0, 0, width, height);
    grLfbWriteRegion(GR_BUFFER_BACKBUFFER, 0, 0, GR_LFB_SRC_FMT_8888, width, height, stride, ClearBuffer);
    grLfbWriteRegion(GR_BUFFER_FRONTBUFFER, 0, 0, GR_LFB_SRC_FMT_8888, width, height, stride, ClearBuffer);
    grLfbWriteRegion(GR_BUFFER_AUXBUFFER, 0, 0, GR_LFB_SRC_FMT_8888, width, height, stride, ClearBuffer);
}

extern "C" void __stdcall grSstWinClose() {
    if (wrapperSettings.overrideEnabled == 1) {
        blankScreen();
        return;
    }
    callRealClose();
}

void closeRealWindow() {
    if (wrapperSettings.overrideEnabled == 1) callRealClose();
}
