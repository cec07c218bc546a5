// A second host process for the tests: loads the sample rasterizer in the
// current directory's context and prints what happened, one "key=value" line
// each, so that a test can look at a fresh process from the outside.
//
//   glide_probe.exe load [exit|terminate|open] [windows98]
//     exit (default): unload normally, so the library detaches
//     terminate: end the process at once, without any detach
//     open: have the host open its window first, so that the runtime the
//       library loaded records a call, then unload normally
//     windows98: kernel32's wide calls are stubs for the library, as on
//       Windows 98 and ME
#include <stdio.h>
#include <string.h>
#include <windows.h>
#include <tlhelp32.h>

#include "sample/proc_address.h"
#include "sample/rasterizer_api.h"
#include "sample/standin_client.h"
#include "standin/standin_control.h"
#include "tests/support/message_box_watch.h"
#include "tests/support/windows98_calls.h"

// One "glide2x=<path>|<calls>" line for every module of that file name in
// the process, in UTF-8: the library and the runtime it loaded, wherever they
// lie. <calls> is what a stand-in recorded, "-" for any other module.
static void printGlide2xModules() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
    if (snapshot == INVALID_HANDLE_VALUE) return;
    MODULEENTRY32W module;
    module.dwSize = sizeof module;
    for (BOOL more = Module32FirstW(snapshot, &module); more; more = Module32NextW(snapshot, &module)) {
        if (lstrcmpiW(module.szModule, L"Glide2x.dll") != 0) continue;
        char path[MAX_PATH * 4];
        WideCharToMultiByte(CP_UTF8, 0, module.szExePath, -1, path, sizeof path, nullptr, nullptr);
        StandInCallCountFn calls = procAddress<StandInCallCountFn>(module.hModule, "StandInCallCount");
        if (calls != nullptr) {
            printf("glide2x=%s|%u\n", path, calls());
        } else {
            printf("glide2x=%s|-\n", path);
        }
    }
    CloseHandle(snapshot);
}

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 2 || strcmp(argv[1], "load") != 0) {
        fprintf(stderr, "usage: glide_probe load [exit|terminate|open] [windows98]\n");
        return 2;
    }
    const char* ending = argc > 2 ? argv[2] : "exit";
    const bool windows98 = argc > 3 && strcmp(argv[3], "windows98") == 0;

    watchMessageBoxes();
    // Wide, so that it starts from any folder.
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    wcscpy(wcsrchr(path, L'\\') + 1, L"rast3dfx.dll");
    if (windows98 && !stubWideCallsForLaterLoads(StubEvery)) {
        fprintf(stderr, "glide_probe: kernel32's exports could not be changed\n");
        return 2;
    }
    HMODULE host = LoadLibraryW(path);
    if (windows98) printf("stub-calls=%d\n", windows98StubCalls().runtimeCalls);
    if (host != nullptr && strcmp(ending, "open") == 0) {
        RastOpenFn open = procAddress<RastOpenFn>(host, "rastOpen");
        printf("opened=%d\n", open != nullptr ? open(7) : -1);
    }

    char runtimePath[MAX_PATH + 16];
    systemRuntimePath(runtimePath, sizeof runtimePath);
    printf("host=%d\n", host != nullptr);
    printf("runtime=%d\n", GetModuleHandleA(runtimePath) != nullptr);
    // The marker a copy of the library leaves while it loads its runtime must
    // be gone once the load is over, whatever came of it.
    char marker[64] = "";
    printf("loading-marker=%s\n",
           GetEnvironmentVariableA("GLIDE2X_LOADING_RUNTIME", marker, sizeof marker) ? marker : "(none)");
    printGlide2xModules();
    printf("boxes=%u\n", static_cast<unsigned>(shownMessageBoxes().size()));
    for (const ShownMessageBox& box : shownMessageBoxes()) {
        printf("box=%s|owner=%p|caption=%s|type=%u\n", box.text.c_str(), static_cast<void*>(box.owner),
               box.captionIsNull ? "(null)" : box.caption.c_str(), box.type);
    }
    if (strcmp(ending, "terminate") == 0) TerminateProcess(GetCurrentProcess(), 3);
    if (host != nullptr) FreeLibrary(host);
    return 0;
}
