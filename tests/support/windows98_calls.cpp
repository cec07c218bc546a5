#include "tests/support/windows98_calls.h"

#include <stdint.h>
#include <string.h>

#include "sample/import_slots.h"

namespace {
StubCallCounts counts = {0, 0, 0};

DWORD WINAPI stubGetCurrentDirectoryW(DWORD, LPWSTR) {
    ++counts.currentDirectoryW;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}

UINT WINAPI stubGetPrivateProfileIntW(LPCWSTR, LPCWSTR, INT, LPCWSTR) {
    ++counts.profileIntW;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}

DWORD WINAPI stubGetModuleFileNameW(HMODULE, LPWSTR, DWORD) {
    ++counts.runtimeCalls;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}

DWORD WINAPI stubGetFileAttributesW(LPCWSTR) {
    ++counts.runtimeCalls;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return INVALID_FILE_ATTRIBUTES;
}

HMODULE WINAPI stubLoadLibraryExW(LPCWSTR, HANDLE, DWORD) {
    ++counts.runtimeCalls;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return nullptr;
}

struct Stubbed {
    const char* name;
    unsigned stub;
    void* replacement;
};
Stubbed stubbed[] = {
    {"GetCurrentDirectoryW", StubCurrentDirectoryW, reinterpret_cast<void*>(&stubGetCurrentDirectoryW)},
    {"GetPrivateProfileIntW", StubProfileIntW, reinterpret_cast<void*>(&stubGetPrivateProfileIntW)},
    {"GetModuleFileNameW", StubModuleFileNameW, reinterpret_cast<void*>(&stubGetModuleFileNameW)},
    {"GetFileAttributesW", StubFileAttributesW, reinterpret_cast<void*>(&stubGetFileAttributesW)},
    {"LoadLibraryExW", StubLoadLibraryExW, reinterpret_cast<void*>(&stubLoadLibraryExW)},
};

void writeWord(uint32_t* at, uint32_t value) {
    DWORD previous = 0;
    // Import and export tables can lie in read-only pages, where a plain write would fault. The
    // second VirtualProtect also needs somewhere to put the old protection, and reuses previous.
    VirtualProtect(at, sizeof *at, PAGE_READWRITE, &previous);
    *at = value;
    VirtualProtect(at, sizeof *at, previous, &previous);
}

// What the slots held before the stubs: the real calls, to give back.
uint32_t realCalls[sizeof stubbed / sizeof stubbed[0]] = {};
}  // namespace

const StubCallCounts& windows98StubCalls() { return counts; }

void* replaceKernel32Import(HMODULE module, const char* name, void* replacement) {
    uint32_t* slot = findImportSlot(module, "kernel32.dll", name);
    if (slot == nullptr) return nullptr;
    void* previous = reinterpret_cast<void*>(*slot);
    writeWord(slot, reinterpret_cast<uint32_t>(replacement));
    return previous;
}

bool stubWideCallsOf(HMODULE module, unsigned stubs) {
    for (size_t i = 0; i < sizeof stubbed / sizeof stubbed[0]; ++i) {
        if ((stubs & stubbed[i].stub) == 0) continue;
        void* previous = replaceKernel32Import(module, stubbed[i].name, stubbed[i].replacement);
        // A missing slot stops here with earlier entries already redirected; restoreWideCallsOf
        // still gives those back.
        if (previous == nullptr) return false;
        // Kept only the first time: on a second call the slot already holds the stub, and storing
        // that would lose the real function.
        if (realCalls[i] == 0) realCalls[i] = reinterpret_cast<uint32_t>(previous);
    }
    return true;
}

void restoreWideCallsOf(HMODULE module) {
    for (size_t i = 0; i < sizeof stubbed / sizeof stubbed[0]; ++i) {
        if (realCalls[i] != 0) replaceKernel32Import(module, stubbed[i].name, reinterpret_cast<void*>(realCalls[i]));
    }
}

void* replaceKernel32Export(const char* name, void* replacement) {
    HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    uint8_t* base = reinterpret_cast<uint8_t*>(kernel32);
    if (base == nullptr) return nullptr;
    // Before the change: an export that forwards to another DLL names it in
    // the table, and only GetProcAddress knows the function.
    void* previous = reinterpret_cast<void*>(GetProcAddress(kernel32, name));
    const IMAGE_NT_HEADERS32* headers =
        reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (directory.VirtualAddress == 0) return nullptr;
    const IMAGE_EXPORT_DIRECTORY* exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    const uint32_t* names = reinterpret_cast<const uint32_t*>(base + exports->AddressOfNames);
    const uint16_t* ordinals = reinterpret_cast<const uint16_t*>(base + exports->AddressOfNameOrdinals);
    uint32_t* functions = reinterpret_cast<uint32_t*>(base + exports->AddressOfFunctions);
    // Names and ordinals run in parallel; ordinals[i], not i, indexes functions. With kernel32 at
    // 0x7B600000, a replacement at 0x00401000 is stored as 0x84E01000, and adding the base wraps
    // back to 0x00401000.
    for (uint32_t i = 0; i < exports->NumberOfNames; ++i) {
        if (strcmp(reinterpret_cast<const char*>(base + names[i]), name) != 0) continue;
        // An export is the module's base plus its entry, modulo 2^32: any
        // address of the process can be named so.
        writeWord(&functions[ordinals[i]], reinterpret_cast<uint32_t>(replacement) - reinterpret_cast<uint32_t>(base));
        return previous;
    }
    return nullptr;
}

// Import slots that are already bound keep their targets, as only the table used by later lookups
// changes.
bool stubWideCallsForLaterLoads(unsigned stubs) {
    for (const Stubbed& call : stubbed) {
        if ((stubs & call.stub) != 0 && replaceKernel32Export(call.name, call.replacement) == nullptr) return false;
    }
    return true;
}
