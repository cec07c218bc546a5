/*
 * Walks a loaded module's import directory in memory, where each descriptor names a DLL and leads
 * to two parallel arrays, the imported names and the slots the loader filled. Each by-name import
 * goes to a callback, and the lookup of a single slot is the same walk with a callback that keeps
 * the first match.
 */
#include "sample/import_slots.h"

#include <string.h>

int forEachImportSlot(HMODULE module, const char* dllName, void (*visit)(const ImportSlot&, void*), void* context) {
    uint8_t* base = reinterpret_cast<uint8_t*>(module);
    const IMAGE_NT_HEADERS32* headers =
        reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) return 0;

    int count = 0;
    for (const IMAGE_IMPORT_DESCRIPTOR* descriptor =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         descriptor->Name != 0; ++descriptor) {
        if (_stricmp(reinterpret_cast<const char*>(base + descriptor->Name), dllName) != 0) continue;
        // The loader overwrites the FirstThunk array with addresses, so the names must come from
        // OriginalFirstThunk; entry i of one belongs to entry i of the other.
        const IMAGE_THUNK_DATA32* names =
            reinterpret_cast<const IMAGE_THUNK_DATA32*>(base + descriptor->OriginalFirstThunk);
        uint32_t* slots = reinterpret_cast<uint32_t*>(base + descriptor->FirstThunk);
        for (int i = 0; names[i].u1.AddressOfData != 0; ++i) {
            // An ordinal import has no name to read. It is not counted, but i still advances: with
            // an ordinal at index 1 of three, slots 0 and 2 are visited and the count is 2.
            if (IMAGE_SNAP_BY_ORDINAL32(names[i].u1.Ordinal)) continue;
            const IMAGE_IMPORT_BY_NAME* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names[i].u1.AddressOfData);
            ImportSlot slot = {reinterpret_cast<const char*>(byName->Name), &slots[i]};
            if (visit != nullptr) visit(slot, context);
            ++count;
        }
    }
    return count;
}

namespace {
struct Search {
    const char* importName;
    uint32_t* found;
};
void matchName(const ImportSlot& slot, void* context) {
    Search* search = static_cast<Search*>(context);
    // The callback cannot stop the walk, so the null test is what keeps the first match. Unlike
    // the DLL name, the import name must match in case.
    if (search->found == nullptr && strcmp(slot.importName, search->importName) == 0) search->found = slot.slot;
}
}  // namespace

uint32_t* findImportSlot(HMODULE module, const char* dllName, const char* importName) {
    Search search = {importName, nullptr};
    forEachImportSlot(module, dllName, matchName, &search);
    return search.found;
}
