#include "driver/real_driver.h"

#include <string.h>

#include "driver/entry_point_table.h"
#include "platform/paths.h"

// The linker's symbol for this module's own base address.
extern "C" IMAGE_DOS_HEADER __ImageBase;

RealDriver realDriver = {nullptr};

const char RuntimeFileName[] = "Glide2x.dll";

// The marker a copy of this library leaves, process-wide, while it loads the
// system folder's Glide2x.dll: set to this process's id, so that a process
// that inherits the environment never takes it for its own.
static const char LoadingRuntimeMarker[] = "GLIDE2X_LOADING_RUNTIME";

static void processIdText(char* text) {
    wsprintfA(text, "%lu", GetCurrentProcessId());
}

bool loadedAsRuntimeOfAnotherCopy() {
    char expected[16];
    char found[16];
    processIdText(expected);
    const DWORD length = GetEnvironmentVariableA(LoadingRuntimeMarker, found, sizeof found);
    return length != 0 && length < sizeof found && strcmp(found, expected) == 0;
}

static bool loadRealRuntime() {
    char path[PathBufferLength];
    if (!systemDirectoryFilePath(path, RuntimeFileName)) return false;  // too long: not loadable

    // A marker inherited from another process is put back as it was.
    char inherited[16];
    const DWORD inheritedLength = GetEnvironmentVariableA(LoadingRuntimeMarker, inherited, sizeof inherited);
    const bool keepInherited = inheritedLength != 0 && inheritedLength < sizeof inherited;
    char marker[16];
    processIdText(marker);
    SetEnvironmentVariableA(LoadingRuntimeMarker, marker);
    HMODULE module = LoadLibraryA(path);
    SetEnvironmentVariableA(LoadingRuntimeMarker, keepInherited ? inherited : nullptr);
    if (module == nullptr) return false;
    if (module == reinterpret_cast<HMODULE>(&__ImageBase)) {
        // This library copied into the system directory: every pass-through
        // would jump into itself for ever.
        FreeLibrary(module);
        return false;
    }
    realDriver.module = module;
    return true;
}

static void resolveEntryPoints() {
    for (uint32_t id = 0; id < EntryPointCount; ++id) {
        void* address = reinterpret_cast<void*>(GetProcAddress(realDriver.module, EntryPointTable[id].decoratedName));
        EntryPointTable[id].realAddress = address;
        if (address != nullptr) passThroughTarget[id] = address;
    }
}

bool loadRealDriver() {
    if (!loadRealRuntime()) return false;
    resolveEntryPoints();
    return true;
}
