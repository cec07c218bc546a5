#include "driver/real_driver.h"

#include <string.h>

#include "driver/entry_point_table.h"
#include "platform/paths.h"

// The linker's symbol for this module's own base address.
extern "C" IMAGE_DOS_HEADER __ImageBase;

RealDriver realDriver = {nullptr};

const char RuntimeFileName[] = "Glide2x.dll";

// The marker a copy of this library leaves, process-wide, while it loads a
// runtime file: set to this process's id, so that a process that inherits
// the environment never takes it for its own.
static const char LoadingRuntimeMarker[] = "GLIDE2X_LOADING_RUNTIME";

static void processIdText(char* text) { wsprintfA(text, "%lu", GetCurrentProcessId()); }

bool loadedAsRuntimeOfAnotherCopy() {
    char expected[16];
    char found[16];
    processIdText(expected);
    const DWORD length = GetEnvironmentVariableA(LoadingRuntimeMarker, found, sizeof found);
    return length != 0 && length < sizeof found && strcmp(found, expected) == 0;
}

// A runtime file's full path, in one of its two forms.
struct RuntimePath {
    const char* ansi;
    const wchar_t* wide;  // used instead of ansi when set
    bool ownFolder;       // beside this library: its folder is searched for the DLLs it imports
};

// Loads a runtime file while the marker says so, for a copy of this library
// in its place to see; a marker inherited from another process is put back
// as it was.
static HMODULE loadMarked(const RuntimePath& path) {
    char inherited[16];
    const DWORD inheritedLength = GetEnvironmentVariableA(LoadingRuntimeMarker, inherited, sizeof inherited);
    const bool keepInherited = inheritedLength != 0 && inheritedLength < sizeof inherited;
    char marker[16];
    processIdText(marker);
    SetEnvironmentVariableA(LoadingRuntimeMarker, marker);
    HMODULE module = path.wide != nullptr ? LoadLibraryExW(path.wide, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)
                     : path.ownFolder     ? LoadLibraryExA(path.ansi, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)
                                          : LoadLibraryA(path.ansi);
    SetEnvironmentVariableA(LoadingRuntimeMarker, keepInherited ? inherited : nullptr);
    return module;
}

// Windows 98 and ME have the wide calls only as stubs that fail so.
static bool wideCallIsStub() { return GetLastError() == ERROR_CALL_NOT_IMPLEMENTED; }

// Only these errors say that nothing of that name is there; any other leaves
// a file the player may have put there, which is then tried.
static bool isAbsent(DWORD attributes) {
    if (attributes != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// What the wide calls found; AskAnsi where one of them was only a stub.
enum class OwnFolderRuntimeIs { Absent, Present, AskAnsi };

static OwnFolderRuntimeIs loadOwnFolderRuntimeWide(HMODULE self, HMODULE* module) {
    wchar_t path[PathBufferLength];
    SetLastError(ERROR_SUCCESS);
    if (!moduleFolderFilePath(self, path, BesideRuntimePathW)) {
        return wideCallIsStub() ? OwnFolderRuntimeIs::AskAnsi : OwnFolderRuntimeIs::Absent;
    }
    SetLastError(ERROR_SUCCESS);
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES && wideCallIsStub()) return OwnFolderRuntimeIs::AskAnsi;
    if (isAbsent(attributes)) return OwnFolderRuntimeIs::Absent;
    SetLastError(ERROR_SUCCESS);
    *module = loadMarked({nullptr, path, true});
    if (*module == nullptr && wideCallIsStub()) return OwnFolderRuntimeIs::AskAnsi;
    return OwnFolderRuntimeIs::Present;
}

// The runtime in Glide2x-runtime\ beside this library, which a player puts
// there without administrator rights and for this game alone. False when it
// is not there; true when it is, with *module null if it did not load.
static bool loadOwnFolderRuntime(HMODULE self, HMODULE* module) {
    *module = nullptr;
    const OwnFolderRuntimeIs wide = loadOwnFolderRuntimeWide(self, module);
    if (wide != OwnFolderRuntimeIs::AskAnsi) return wide == OwnFolderRuntimeIs::Present;
    char path[PathBufferLength];
    if (!moduleFolderFilePath(self, path, BesideRuntimePath)) return false;
    if (isAbsent(GetFileAttributesA(path))) return false;
    *module = loadMarked({path, nullptr, true});
    return true;
}

static bool loadRealRuntime() {
    HMODULE self = reinterpret_cast<HMODULE>(&__ImageBase);
    HMODULE module = nullptr;
    // A runtime the player put beside this library is meant: one that fails
    // fails the attach rather than give way to another they did not choose.
    if (!loadOwnFolderRuntime(self, &module)) {
        char path[PathBufferLength];
        if (!systemDirectoryFilePath(path, RuntimeFileName)) return false;  // too long: not loadable
        module = loadMarked({path, nullptr, false});
    }
    if (module == nullptr) return false;
    if (module == self) {
        // This library in the runtime's place: every pass-through would jump
        // into itself for ever.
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
