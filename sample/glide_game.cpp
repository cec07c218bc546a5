// The sample game: loads its rasterizer "rast3dfx.dll" as the real game does
// and plays one short Glide session. With --report it then tells what reached
// the runtime in the system directory and which way each call went.
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "sample/proc_address.h"
#include "sample/rasterizer_api.h"
#include "sample/session_report.h"

namespace {
// The function pointers lead into module, so none of them may be called after FreeLibrary.
struct Rasterizer {
    HMODULE module;
    RastStartUpFn startUp;
    RastOpenFn open;
    RastDrawFrameFn drawFrame;
    RastReadBackFn readBack;
    RastCloseFn close;
    RastShutDownFn shutDown;
};

// Fn is deduced from the field that receives the pointer, so the cast matches the field's type.
// The compiler cannot check that the name belongs to that field.
template <typename Fn>
void bind(HMODULE module, const char* name, Fn* fn) {
    *fn = procAddress<Fn>(module, name);
}

// Holds the largest read-back made here, 640x480 at 16 bits a pixel.
uint16_t pixels[640 * 480];

void readBack(const Rasterizer& rast, uint32_t width, uint32_t height) {
    // Cleared before each read, so pixels left by an earlier one cannot pass for this one's.
    memset(pixels, 0, sizeof pixels);
    // The stride is in bytes, two per pixel: a width of 64 gives 128, which packs the rows without
    // gaps.
    int result = rast.readBack(0, 0, width, height, pixels, width * 2);
    printf("game: read back %ux%u -> %d%s\n", width, height, result,
           result ? "" : " (refused; the game's buffer is untouched)");
}
}  // namespace

int main(int argc, char** argv) {
    const bool report = argc > 1 && strcmp(argv[1], "--report") == 0;
    // Unbuffered, so the lines already printed survive if a later call crashes the process.
    setvbuf(stdout, nullptr, _IONBF, 0);

    Rasterizer rast = {};
    rast.module = LoadLibraryA("rast3dfx.dll");
    if (rast.module == nullptr) {
        printf("game: rast3dfx.dll did not load (error %lu)\n", GetLastError());
        return 1;
    }
    bind(rast.module, "rastStartUp", &rast.startUp);
    bind(rast.module, "rastOpen", &rast.open);
    bind(rast.module, "rastDrawFrame", &rast.drawFrame);
    bind(rast.module, "rastReadBack", &rast.readBack);
    bind(rast.module, "rastClose", &rast.close);
    bind(rast.module, "rastShutDown", &rast.shutDown);

    SessionReport session;
    // Reads the slots while the module is loaded and before the first Glide call goes through
    // them.
    if (report) beginSessionReport(&session, rast.module);

    printf("game: start up -> %d\n", rast.startUp());
    printf("game: open 640x480 -> %d\n", rast.open(7));
    rast.drawFrame(1);
    rast.drawFrame(2);
    printf("game: drew 2 frames\n");
    for (int i = 0; i < 4; ++i) readBack(rast, 64, 64);
    readBack(rast, 640, 480);
    readBack(rast, 32, 200);
    rast.close();
    printf("game: closed the window\n");
    // No second start up is needed: close ends only the window, and the shut down comes once,
    // after the last close.
    printf("game: open 640x480 again -> %d\n", rast.open(7));
    rast.drawFrame(3);
    printf("game: drew 1 frame\n");
    rast.close();
    rast.shutDown();
    printf("game: closed and shut down; unloading rast3dfx.dll\n");
    FreeLibrary(rast.module);

    // The rasterizer is unloaded by now, so the routes come from the copy saved in session; only
    // the recorded calls are fetched afresh.
    if (report) printSessionReport(session);
    return 0;
}
