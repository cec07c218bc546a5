// The benchmark's child processes. Each is fresh: nothing of Glide is loaded
// before it starts, and user32.dll is loaded first, as a game has it.
#include <stdio.h>

#include <vector>

#include "bench/bench_runs.h"
#include "bench/bench_support.h"
#include "settings_and_log/log_file.h"
#include "settings_and_log/settings.h"
#include "driver/entry_point_table.h"
#include "driver/real_driver.h"
#include "intercepts/window_close.h"
#include "platform/glide_types.h"
#include "remap/host_remap.h"
#include "sample/import_slots.h"
#include "sample/proc_address.h"
#include "sample/rasterizer_api.h"

namespace {
std::string hostFilePath() { return programDirectory() + "\\rast3dfx.dll"; }

// Whether the host in this program's folder is bound to a Glide2x.dll there
// (the library) rather than to the runtime.
bool libraryBeside() { return GetModuleHandleA((programDirectory() + "\\Glide2x.dll").c_str()) != nullptr; }

// A real runtime uploads every source pixel it is given; the trivial one
// reads nothing. While the memory child runs, its grLfbWriteRegion reads
// them, so the library's clear source shows as what a real close touches.
volatile uint32_t sourceSum = 0;
double sourceBytesRead = 0;
FxBool __stdcall readingWriteRegion(GrBuffer_t, FxU32, FxU32, GrLfbSrcFmt_t, FxU32 width, FxU32 height, FxI32 stride,
                                    const void* source) {
    const uint8_t* row = static_cast<const uint8_t*>(source);
    uint32_t sum = 0;
    for (FxU32 y = 0; y < height; ++y, row += stride) {
        const uint32_t* pixel = reinterpret_cast<const uint32_t*>(row);
        for (FxU32 x = 0; x < width; ++x) sum += pixel[x];
    }
    sourceSum = sum;
    sourceBytesRead += static_cast<double>(width) * height * 4;
    return FXTRUE;
}

// The library's code here calls Windows through this program's import
// slots. These wrappers time the calls its attach stages are specified to
// make, so that each stage's time splits into those calls and the library's
// own work; the runtime's load and the log's flush are kept apart as well.
typedef HMODULE(WINAPI* LoadLibraryAFn)(LPCSTR);
typedef BOOL(WINAPI* FlushFileBuffersFn)(HANDLE);
typedef UINT(WINAPI* GetPrivateProfileIntWFn)(LPCWSTR, LPCWSTR, INT, LPCWSTR);
typedef HANDLE(WINAPI* CreateFileAFn)(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
typedef BOOL(WINAPI* WriteFileFn)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
typedef BOOL(WINAPI* CloseHandleFn)(HANDLE);
typedef DWORD(WINAPI* GetModuleFileNameWFn)(HMODULE, LPWSTR, DWORD);
typedef DWORD(WINAPI* GetFileAttributesWFn)(LPCWSTR);
LoadLibraryAFn realLoadLibraryA = nullptr;
FlushFileBuffersFn realFlushFileBuffers = nullptr;
GetPrivateProfileIntWFn realGetPrivateProfileIntW = nullptr;
CreateFileAFn realCreateFileA = nullptr;
WriteFileFn realWriteFile = nullptr;
CloseHandleFn realCloseHandle = nullptr;
GetModuleFileNameWFn realGetModuleFileNameW = nullptr;
GetFileAttributesWFn realGetFileAttributesW = nullptr;
int64_t loadTicks = 0;     // LoadLibraryA
int64_t probeTicks = 0;    // the look for Glide2x-runtime\Glide2x.dll beside the library
int64_t flushTicks = 0;    // FlushFileBuffers
int64_t windowsTicks = 0;  // the profile reader and the file calls

HMODULE WINAPI timedLoadLibraryA(LPCSTR name) {
    const int64_t start = clockTicks();
    HMODULE module = realLoadLibraryA(name);
    loadTicks += clockTicks() - start;
    return module;
}

BOOL WINAPI timedFlushFileBuffers(HANDLE file) {
    const int64_t start = clockTicks();
    BOOL flushed = realFlushFileBuffers(file);
    flushTicks += clockTicks() - start;
    return flushed;
}

UINT WINAPI timedGetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR path) {
    const int64_t start = clockTicks();
    UINT value = realGetPrivateProfileIntW(section, key, defaultValue, path);
    windowsTicks += clockTicks() - start;
    return value;
}

HANDLE WINAPI timedCreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                               DWORD disposition, DWORD attributes, HANDLE templateFile) {
    const int64_t start = clockTicks();
    HANDLE file = realCreateFileA(name, access, share, security, disposition, attributes, templateFile);
    windowsTicks += clockTicks() - start;
    return file;
}

BOOL WINAPI timedWriteFile(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written, LPOVERLAPPED overlapped) {
    const int64_t start = clockTicks();
    BOOL done = realWriteFile(file, bytes, count, written, overlapped);
    windowsTicks += clockTicks() - start;
    return done;
}

BOOL WINAPI timedCloseHandle(HANDLE handle) {
    const int64_t start = clockTicks();
    BOOL closed = realCloseHandle(handle);
    windowsTicks += clockTicks() - start;
    return closed;
}

DWORD WINAPI timedGetModuleFileNameW(HMODULE module, LPWSTR path, DWORD size) {
    const int64_t start = clockTicks();
    DWORD length = realGetModuleFileNameW(module, path, size);
    probeTicks += clockTicks() - start;
    return length;
}

DWORD WINAPI timedGetFileAttributesW(LPCWSTR path) {
    const int64_t start = clockTicks();
    DWORD attributes = realGetFileAttributesW(path);
    probeTicks += clockTicks() - start;
    return attributes;
}

template <typename Fn>
bool hook(const char* name, Fn replacement, Fn* original) {
    *original = reinterpret_cast<Fn>(hookOwnImport("kernel32.dll", name, reinterpret_cast<const void*>(replacement)));
    return *original != nullptr;
}

// One stage's time, and what of it went to the timed Windows calls.
struct StageTime {
    int64_t started, windowsAtStart;
    int64_t total, windows;
};

void beginStage(StageTime* stage) {
    stage->windowsAtStart = windowsTicks;
    stage->started = clockTicks();
}

void endStage(StageTime* stage) {
    stage->total = clockTicks() - stage->started;
    stage->windows = windowsTicks - stage->windowsAtStart;
}

// The median time of one round trip to the kernel (Wine: to its server).
int64_t kernelRoundTrip() {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::vector<double> ticks;
    for (int i = 0; i < 101; ++i) {
        const int64_t start = clockTicks();
        SetEvent(event);
        ticks.push_back(static_cast<double>(clockTicks() - start));
    }
    realCloseHandle(event);
    return static_cast<int64_t>(median(ticks));
}

void printMicroseconds(const char* key, int64_t ticks) { printf("%s=%.3f\n", key, ticksToMicroseconds(ticks)); }

void printStage(const char* key, const StageTime& stage) {
    printf("%s_us=%.3f\n%s_windows_us=%.3f\n", key, ticksToMicroseconds(stage.total), key,
           ticksToMicroseconds(stage.windows));
}
}  // namespace

int runStartUpChild() {
    LoadLibraryA("user32.dll");
    const std::string host = hostFilePath();

    const int64_t beforeLoad = clockTicks();
    HMODULE module = LoadLibraryA(host.c_str());
    const int64_t afterLoad = clockTicks();
    if (module == nullptr) return 1;
    const bool library = libraryBeside();
    const int64_t beforeUnload = clockTicks();
    FreeLibrary(module);
    const int64_t afterUnload = clockTicks();

    printf("library=%d\n", library ? 1 : 0);
    printMicroseconds("load_us", afterLoad - beforeLoad);
    printMicroseconds("unload_us", afterUnload - beforeUnload);
    return 0;
}

int runMemoryChild() {
    LoadLibraryA("user32.dll");
    const std::string host = hostFilePath();
    privateBytes();  // the first query sets itself up

    const double beforeLoad = privateBytes();
    HMODULE module = LoadLibraryA(host.c_str());
    if (module == nullptr) return 1;
    const double afterLoad = privateBytes();

    HMODULE runtime = GetModuleHandleA(runtimeFilePath().c_str());
    void* runtimeWrite = reinterpret_cast<void*>(GetProcAddress(runtime, "_grLfbWriteRegion@32"));
    if (runtimeWrite == nullptr || !patchJump(runtimeWrite, reinterpret_cast<const void*>(&readingWriteRegion))) {
        return 1;
    }
    RastStartUpFn startUp = procAddress<RastStartUpFn>(module, "rastStartUp");
    RastOpenFn open = procAddress<RastOpenFn>(module, "rastOpen");
    RastCloseFn close = procAddress<RastCloseFn>(module, "rastClose");
    if (startUp == nullptr || open == nullptr || close == nullptr) return 1;
    startUp();
    open(7);
    close();
    const double afterClose = privateBytes();

    printf("library=%d\n", libraryBeside() ? 1 : 0);
    printf("load_bytes=%.0f\n", afterLoad - beforeLoad);
    printf("close_bytes=%.0f\n", afterClose - beforeLoad);
    printf("read_bytes=%.0f\n", sourceBytesRead);
    return 0;
}

int runStagesChild() {
    LoadLibraryA("user32.dll");
    if (!hook("LoadLibraryA", &timedLoadLibraryA, &realLoadLibraryA) ||
        !hook("FlushFileBuffers", &timedFlushFileBuffers, &realFlushFileBuffers) ||
        !hook("GetPrivateProfileIntW", &timedGetPrivateProfileIntW, &realGetPrivateProfileIntW) ||
        !hook("CreateFileA", &timedCreateFileA, &realCreateFileA) ||
        !hook("WriteFile", &timedWriteFile, &realWriteFile) ||
        !hook("CloseHandle", &timedCloseHandle, &realCloseHandle) ||
        !hook("GetModuleFileNameW", &timedGetModuleFileNameW, &realGetModuleFileNameW) ||
        !hook("GetFileAttributesW", &timedGetFileAttributesW, &realGetFileAttributesW)) {
        return 1;
    }

    // Attach, in its own order. Stage 1 (DisableThreadLibraryCalls) needs the
    // module being attached and is left to the end-to-end figure.
    StageTime settings, clear, runtime, logOpen, remap, logLine, detach;
    beginStage(&settings);
    readSettings();
    endStage(&settings);
    beginStage(&clear);
    zeroClearBuffer();
    endStage(&clear);
    loadTicks = 0;
    probeTicks = 0;
    beginStage(&runtime);
    const bool loaded = loadRealDriver();
    endStage(&runtime);
    const int64_t runtimeLoad = loadTicks;
    // This program's folder has no Glide2x-runtime\: the look a player
    // without one pays for.
    const int64_t runtimeProbe = probeTicks;
    if (!loaded) return 1;
    beginStage(&logOpen);
    const bool opened = openLogFile();
    endStage(&logOpen);
    if (!opened) return 1;

    // At a real attach the loader has bound the host to the library's
    // exports. Here it binds to the runtime, which then stands in as the
    // module whose exports the slots hold: the pass makes the same lookups,
    // scans and stores (the 11 names the library does not export are found
    // and scanned for in vain, so the figure errs high).
    HMODULE host = realLoadLibraryA(hostFilePath().c_str());
    HMODULE runtimeModule = GetModuleHandleA(runtimeFilePath().c_str());
    if (host == nullptr || runtimeModule == nullptr || runtimeModule != realDriver.module) return 1;
    beginStage(&remap);
    remapHostImports(runtimeModule);
    endStage(&remap);
    flushTicks = 0;
    beginStage(&logLine);
    logMessage("Glide remapped\r\n");
    endStage(&logLine);
    const int64_t attachFlush = flushTicks;

    flushTicks = 0;
    beginStage(&detach);
    closeRealWindow();
    logMessage("Glide unmapped\r\n");
    closeLogFile();
    endStage(&detach);
    const int64_t detachFlush = flushTicks;

    uint32_t resolved = 0;
    for (const EntryPointRow& row : EntryPointTable) resolved += row.realAddress != nullptr ? 1 : 0;
    HANDLE log = realCreateFileA(LogFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD logBytes = log == INVALID_HANDLE_VALUE ? 0 : GetFileSize(log, nullptr);
    if (log != INVALID_HANDLE_VALUE) realCloseHandle(log);

    runtime.total -= runtimeLoad + runtimeProbe;  // the lookups, and the paths they start from
    logLine.total -= attachFlush;
    detach.total -= detachFlush;
    printf("resolved=%u\n", resolved);
    printf("log_bytes=%lu\n", logBytes);
    printStage("settings", settings);
    printStage("clear", clear);
    printMicroseconds("runtime_probe_us", runtimeProbe);
    printMicroseconds("runtime_load_us", runtimeLoad);
    printStage("lookups", runtime);
    printStage("log_open", logOpen);
    printStage("remap", remap);
    printStage("log_line", logLine);
    printMicroseconds("log_flush_us", attachFlush);
    printStage("detach", detach);
    printMicroseconds("detach_flush_us", detachFlush);
    printMicroseconds("round_trip_us", kernelRoundTrip());
    return 0;
}
