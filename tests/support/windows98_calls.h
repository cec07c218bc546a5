#pragma once
// Windows 98 and ME have kernel32's wide calls only as stubs: each fails with
// ERROR_CALL_NOT_IMPLEMENTED and answers 0. These put such stubs in place of
// GetCurrentDirectoryW and GetPrivateProfileIntW, and of the three calls the
// library looks for a runtime beside itself with, and count their calls.
#include <windows.h>

enum Windows98Stubs : unsigned {
    StubCurrentDirectoryW = 1,  // GetCurrentDirectoryW
    StubProfileIntW = 2,        // GetPrivateProfileIntW
    StubBoth = StubCurrentDirectoryW | StubProfileIntW,
    StubModuleFileNameW = 4,  // GetModuleFileNameW
    StubFileAttributesW = 8,  // GetFileAttributesW
    StubLoadLibraryExW = 16,  // LoadLibraryExW
    StubRuntimeCalls = StubModuleFileNameW | StubFileAttributesW | StubLoadLibraryExW,
    StubEvery = StubBoth | StubRuntimeCalls,
};

struct StubCallCounts {
    int currentDirectoryW;
    int profileIntW;
    int runtimeCalls;  // the three of the runtime beside the library
};
const StubCallCounts& windows98StubCalls();

// Points the slots through which `module` calls the chosen wide calls at the
// stubs; false when the module imports one of them from no slot. The module
// is this test program, which links the library's settings reader.
bool stubWideCallsOf(HMODULE module, unsigned stubs);
// Gives those slots back their real functions.
void restoreWideCallsOf(HMODULE module);

// Points the slot through which `module` calls kernel32's `name` at
// `replacement`; answers what the slot held, or null when there is no slot.
void* replaceKernel32Import(HMODULE module, const char* name, void* replacement);

// Points kernel32's export `name` at `replacement`, so that the loader and
// GetProcAddress give that from now on; answers the function they gave before,
// or null when kernel32 exports no such name.
void* replaceKernel32Export(const char* name, void* replacement);

// For modules loaded from now on, such as the library a host loads: kernel32's
// export table names the stubs for the chosen calls, so the real loader binds
// every later import of them there, as on Windows 98. For the rest of the
// process; false when the table could not be changed.
bool stubWideCallsForLaterLoads(unsigned stubs);
