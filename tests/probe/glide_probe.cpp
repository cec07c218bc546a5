// A second host process for the tests: loads the sample rasterizer in the
// current directory's context and prints what happened, one "key=value" line
// each, so that a test can look at a fresh process from the outside.
//
//   glide_probe.exe load [exit|terminate]
//     exit (default): unload normally, so the library detaches
//     terminate: end the process at once, without any detach
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "sample/standin_client.h"
#include "tests/support/message_box_watch.h"

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 2 || strcmp(argv[1], "load") != 0) {
        fprintf(stderr, "usage: glide_probe load [exit|terminate]\n");
        return 2;
    }
    const char* ending = argc > 2 ? argv[2] : "exit";

    watchMessageBoxes();
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    strcpy(strrchr(path, '\\') + 1, "rast3dfx.dll");
    HMODULE host = LoadLibraryA(path);

    char runtimePath[MAX_PATH + 16];
    systemRuntimePath(runtimePath, sizeof runtimePath);
    printf("host=%d\n", host != nullptr);
    printf("runtime=%d\n", GetModuleHandleA(runtimePath) != nullptr);
    // The marker a copy of the library leaves while it loads its runtime must
    // be gone once the load is over, whatever came of it.
    char marker[64] = "";
    printf("loading-marker=%s\n",
           GetEnvironmentVariableA("GLIDE2X_LOADING_RUNTIME", marker, sizeof marker) ? marker : "(none)");
    printf("boxes=%u\n", static_cast<unsigned>(shownMessageBoxes().size()));
    for (const ShownMessageBox& box : shownMessageBoxes()) {
        printf("box=%s|owner=%p|caption=%s|type=%u\n", box.text.c_str(), static_cast<void*>(box.owner),
               box.captionIsNull ? "(null)" : box.caption.c_str(), box.type);
    }
    if (strcmp(ending, "terminate") == 0) TerminateProcess(GetCurrentProcess(), 3);
    if (host != nullptr) FreeLibrary(host);
    return 0;
}
