#include "attach/attach_sequence.h"

#include "settings_and_log/log_file.h"
#include "settings_and_log/settings.h"
#include "driver/real_driver.h"
#include "intercepts/brightness.h"
#include "intercepts/frame_pacing.h"
#include "intercepts/window_close.h"
#include "remap/host_remap.h"

static void showFailure(const char* message) {
    // No owner, Windows' default caption, one OK button; returns once dismissed.
    MessageBoxA(nullptr, message, nullptr, MB_OK);
}

bool onProcessAttach(HINSTANCE ownModule) {
    // One fault, one box: the copy that loads this one as its runtime finds
    // that it cannot be one and says so itself.
    if (loadedAsRuntimeOfAnotherCopy()) return false;
    DisableThreadLibraryCalls(ownModule);
    readSettings();
    zeroClearBuffer();
    if (!loadRealDriver()) {
        showFailure("Unable to load old DLL");
        return false;
    }
    if (!openLogFile()) {
        showFailure("Unable to open logging output file");
        return false;
    }
    startFramePacing();
    startBrightness();
    remapHostImports(ownModule);
    logMessage("Glide remapped\r\n");
    return true;
}

void onProcessDetach() {
    closeRealWindow();
    logMessage("Glide unmapped\r\n");
    closeLogFile();
}
