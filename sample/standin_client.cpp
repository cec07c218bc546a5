#include "sample/standin_client.h"

#include <psapi.h>
#include <stdio.h>
#include <wchar.h>

#include "platform/paths.h"
#include "sample/proc_address.h"

void systemRuntimePath(char* path, size_t capacity) {
    char directory[MAX_PATH];
    GetSystemDirectoryA(directory, MAX_PATH);
    snprintf(path, capacity, "%s\\Glide2x.dll", directory);
}

static bool connectTo(HMODULE module, StandInClient* client) {
    client->module = module;
    if (module == nullptr) return false;
    client->callCount = procAddress<StandInCallCountFn>(module, "StandInCallCount");
    client->getCall = procAddress<StandInGetCallFn>(module, "StandInGetCall");
    client->setWordResult = procAddress<StandInSetWordResultFn>(module, "StandInSetWordResult");
    client->setFloatResult = procAddress<StandInSetFloatResultFn>(module, "StandInSetFloatResult");
    client->reset = procAddress<StandInResetFn>(module, "StandInReset");
    return client->callCount && client->getCall && client->setWordResult && client->setFloatResult && client->reset;
}

namespace {
// The folder part of a module's path, and its last name.
bool splitModulePath(HMODULE module, wchar_t* folder, size_t capacity, const wchar_t** fileName) {
    const DWORD length = GetModuleFileNameW(module, folder, static_cast<DWORD>(capacity));
    if (length == 0 || length >= capacity) return false;
    wchar_t* slash = wcsrchr(folder, L'\\');
    if (slash == nullptr) return false;
    *slash = L'\0';
    *fileName = slash + 1;
    return true;
}
}  // namespace

RuntimePlace loadedRuntime(HMODULE* runtime) {
    *runtime = nullptr;
    HMODULE modules[1024];
    DWORD bytes = 0;
    if (!EnumProcessModules(GetCurrentProcess(), modules, sizeof modules, &bytes)) return RuntimePlace::None;
    wchar_t system[MAX_PATH] = L"";
    GetSystemDirectoryW(system, MAX_PATH);
    RuntimePlace found = RuntimePlace::None;
    for (DWORD index = 0; index < bytes / sizeof modules[0] && index < 1024; ++index) {
        wchar_t folder[MAX_PATH * 2];
        const wchar_t* fileName = nullptr;
        if (!splitModulePath(modules[index], folder, MAX_PATH * 2, &fileName)) continue;
        if (_wcsicmp(fileName, L"Glide2x.dll") != 0) continue;
        const wchar_t* folderName = wcsrchr(folder, L'\\');
        folderName = folderName ? folderName + 1 : folder;
        // The folder beside the library wins: the library takes the system
        // directory's runtime only where that folder has none.
        if (_wcsicmp(folderName, BesideRuntimeFolderW) == 0) {
            *runtime = modules[index];
            return RuntimePlace::BesideLibrary;
        }
        if (_wcsicmp(folder, system) == 0) {
            *runtime = modules[index];
            found = RuntimePlace::SystemDirectory;
        }
    }
    return found;
}

bool connectStandIn(StandInClient* client) {
    HMODULE runtime = nullptr;
    loadedRuntime(&runtime);
    return connectTo(runtime, client);
}
