#pragma once
// The real Glide 2.x runtime: "Glide2x-runtime\Glide2x.dll" beside this
// library where that file exists, else "Glide2x.dll" in the Windows system
// directory; loaded once by full path and never unloaded.
#include <windows.h>

struct RealDriver {
    HMODULE module;  // the loaded runtime; null until attach loads it
};

extern RealDriver realDriver;

extern const char RuntimeFileName[];  // "Glide2x.dll"

// Attach stages 4 and 5: loads the runtime, then looks up every row of the
// entry-point table in it (a name it lacks leaves a null realAddress). False,
// with nothing resolved, only when the runtime cannot be loaded, which
// includes finding this very library in its place. A runtime file beside the
// library that does not load is that failure too: the system directory's is
// then not tried.
bool loadRealDriver();

// True while this library is being loaded as the runtime of another copy of
// itself in this process: a copy in the game's folder loading this one, put
// into the system folder or Glide2x-runtime\ by mistake. That copy shows the one message box; this
// one fails its attach without one.
bool loadedAsRuntimeOfAnotherCopy();
