#include "tests/support/windows98_exports.h"

#include <string.h>

namespace {

// Kept by hand in each DLL's group, two names a line, so that adding one
// does not re-flow the rest.
// clang-format off
const Windows98Import windows98Imports[] = {
    // Stubs on Windows 98: the library or its runtime copes with their answer.
    {"kernel32.dll", "GetCurrentDirectoryW", "readSettings reads Glide.ini through the ANSI calls"},
    {"kernel32.dll", "GetPrivateProfileIntW", "readSettings reads Glide.ini through the ANSI calls"},
    {"kernel32.dll", "GetModuleFileNameW", "loadRealDriver looks for Glide2x-runtime\\Glide2x.dll the ANSI way"},
    {"kernel32.dll", "GetFileAttributesW", "loadRealDriver looks for Glide2x-runtime\\Glide2x.dll the ANSI way"},
    {"kernel32.dll", "LoadLibraryExW", "loadRealDriver loads Glide2x-runtime\\Glide2x.dll the ANSI way"},
    {"kernel32.dll", "GetModuleHandleW",
     "the mingw runtime looks for msvcrt.dll's code page call with it; on null it asks setlocale"},
    // kernel32: the calls Windows 95 already had, and 98's waitable timers.
    {"kernel32.dll", "CancelWaitableTimer", nullptr}, {"kernel32.dll", "CloseHandle", nullptr},
    {"kernel32.dll", "CreateEventA", nullptr}, {"kernel32.dll", "CreateFileA", nullptr},
    {"kernel32.dll", "CreateWaitableTimerA", nullptr}, {"kernel32.dll", "DeleteCriticalSection", nullptr},
    {"kernel32.dll", "DisableThreadLibraryCalls", nullptr}, {"kernel32.dll", "EnterCriticalSection", nullptr},
    {"kernel32.dll", "ExitProcess", nullptr}, {"kernel32.dll", "FlushFileBuffers", nullptr},
    {"kernel32.dll", "FlushInstructionCache", nullptr}, {"kernel32.dll", "FreeLibrary", nullptr},
    {"kernel32.dll", "GetCurrentDirectoryA", nullptr}, {"kernel32.dll", "GetCurrentProcess", nullptr},
    {"kernel32.dll", "GetCurrentProcessId", nullptr}, {"kernel32.dll", "GetCurrentThreadId", nullptr},
    {"kernel32.dll", "GetEnvironmentVariableA", nullptr}, {"kernel32.dll", "GetFileAttributesA", nullptr},
    {"kernel32.dll", "GetLastError", nullptr},
    {"kernel32.dll", "GetModuleFileNameA", nullptr}, {"kernel32.dll", "GetModuleHandleA", nullptr},
    {"kernel32.dll", "GetPrivateProfileIntA", nullptr}, {"kernel32.dll", "GetProcAddress", nullptr},
    {"kernel32.dll", "GetProcessHeap", nullptr}, {"kernel32.dll", "GetStartupInfoA", nullptr},
    {"kernel32.dll", "GetSystemDirectoryA", nullptr}, {"kernel32.dll", "GetSystemInfo", nullptr},
    {"kernel32.dll", "GetSystemTimeAsFileTime", nullptr}, {"kernel32.dll", "GetTickCount", nullptr},
    {"kernel32.dll", "HeapAlloc", nullptr}, {"kernel32.dll", "HeapFree", nullptr},
    {"kernel32.dll", "InitializeCriticalSection", nullptr}, {"kernel32.dll", "IsDBCSLeadByteEx", nullptr},
    {"kernel32.dll", "IsDBCSLeadByte", nullptr}, {"kernel32.dll", "IsDebuggerPresent", nullptr},
    {"kernel32.dll", "LeaveCriticalSection", nullptr}, {"kernel32.dll", "LoadLibraryA", nullptr},
    {"kernel32.dll", "LoadLibraryExA", nullptr}, {"kernel32.dll", "MultiByteToWideChar", nullptr},
    {"kernel32.dll", "OutputDebugStringA", nullptr}, {"kernel32.dll", "QueryPerformanceCounter", nullptr},
    {"kernel32.dll", "QueryPerformanceFrequency", nullptr}, {"kernel32.dll", "RaiseException", nullptr},
    {"kernel32.dll", "ResetEvent", nullptr}, {"kernel32.dll", "SetEnvironmentVariableA", nullptr},
    {"kernel32.dll", "SetEvent", nullptr}, {"kernel32.dll", "SetLastError", nullptr},
    {"kernel32.dll", "SetUnhandledExceptionFilter", nullptr}, {"kernel32.dll", "SetWaitableTimer", nullptr},
    {"kernel32.dll", "Sleep", nullptr}, {"kernel32.dll", "TerminateProcess", nullptr},
    {"kernel32.dll", "TlsAlloc", nullptr}, {"kernel32.dll", "TlsFree", nullptr},
    {"kernel32.dll", "TlsGetValue", nullptr}, {"kernel32.dll", "TlsSetValue", nullptr},
    {"kernel32.dll", "UnhandledExceptionFilter", nullptr}, {"kernel32.dll", "VirtualAlloc", nullptr},
    {"kernel32.dll", "VirtualFree", nullptr}, {"kernel32.dll", "VirtualProtect", nullptr},
    {"kernel32.dll", "VirtualQuery", nullptr}, {"kernel32.dll", "WaitForSingleObject", nullptr},
    {"kernel32.dll", "WideCharToMultiByte", nullptr}, {"kernel32.dll", "WriteFile", nullptr},
    {"kernel32.dll", "lstrcmpA", nullptr}, {"kernel32.dll", "lstrlenA", nullptr},
    // user32
    {"user32.dll", "MessageBoxA", nullptr}, {"user32.dll", "wsprintfA", nullptr},
    // msvcrt.dll as Windows 98 ships it (not the calls later versions added,
    // such as ___lc_codepage_func or __iob_func).
    {"msvcrt.dll", "__dllonexit", nullptr}, {"msvcrt.dll", "__mb_cur_max", nullptr},
    {"msvcrt.dll", "_amsg_exit", nullptr}, {"msvcrt.dll", "_errno", nullptr},
    {"msvcrt.dll", "_initterm", nullptr}, {"msvcrt.dll", "_iob", nullptr},
    {"msvcrt.dll", "_lock", nullptr}, {"msvcrt.dll", "_onexit", nullptr},
    {"msvcrt.dll", "_snprintf", nullptr}, {"msvcrt.dll", "_unlock", nullptr},
    {"msvcrt.dll", "_vsnprintf", nullptr}, {"msvcrt.dll", "abort", nullptr},
    {"msvcrt.dll", "atoi", nullptr}, {"msvcrt.dll", "calloc", nullptr},
    {"msvcrt.dll", "fprintf", nullptr}, {"msvcrt.dll", "fputc", nullptr},
    {"msvcrt.dll", "free", nullptr}, {"msvcrt.dll", "fwrite", nullptr},
    {"msvcrt.dll", "localeconv", nullptr}, {"msvcrt.dll", "malloc", nullptr},
    {"msvcrt.dll", "memcmp", nullptr}, {"msvcrt.dll", "memcpy", nullptr},
    {"msvcrt.dll", "memmove", nullptr}, {"msvcrt.dll", "memset", nullptr},
    {"msvcrt.dll", "realloc", nullptr}, {"msvcrt.dll", "setlocale", nullptr},
    {"msvcrt.dll", "sprintf", nullptr}, {"msvcrt.dll", "strchr", nullptr},
    {"msvcrt.dll", "strcmp", nullptr}, {"msvcrt.dll", "strerror", nullptr},
    {"msvcrt.dll", "strlen", nullptr}, {"msvcrt.dll", "strncmp", nullptr},
    {"msvcrt.dll", "vfprintf", nullptr}, {"msvcrt.dll", "wcslen", nullptr},
};
// clang-format on

}  // namespace

// An unlisted pair is an ordinary answer, not an error. Both names must be non-null, since they go
// straight to the string comparisons.
const Windows98Import* windows98Import(const char* dll, const char* name) {
    for (const Windows98Import& known : windows98Imports) {
        // DLL names compare without regard to case, as Windows does and because import tables
        // spell them either way; function names are case-sensitive. "KERNEL32.dll" with "Sleep" is
        // found, with "sleep" it is not, and "kernel32" without its extension matches nothing.
        if (_stricmp(known.dll, dll) == 0 && strcmp(known.name, name) == 0) return &known;
    }
    return nullptr;
}
