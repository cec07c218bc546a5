// The loader's only way in: attach builds everything once, detach winds down.
#include "attach/attach_sequence.h"

// Set by a successful attach; detach runs only then, whatever the toolchain's
// start-up code passes on after a failed attach.
static bool attached = false;

extern "C" BOOL WINAPI DllMain(HINSTANCE ownModule, DWORD reason, LPVOID) {
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            if (!onProcessAttach(ownModule)) return FALSE;
            attached = true;
            return TRUE;
        case DLL_PROCESS_DETACH:
            if (!attached) return FALSE;
            onProcessDetach();
            attached = false;
            return TRUE;
        default:
            return TRUE;
    }
}
