#include "driver/real_driver.h"

#include "driver/entry_point_table.h"
#include "platform/paths.h"

// The linker's symbol for this module's own base address.
extern "C" IMAGE_DOS_HEADER __ImageBase;

RealDriver realDriver = {nullptr};

const char RuntimeFileName[] = "Glide2x.dll";

static bool loadRealRuntime() {
    char path[PathBufferLength];
    if (!systemDirectoryFilePath(path, RuntimeFileName)) return false;  // too long: not loadable

    HMODULE module = LoadLibraryA(path);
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
