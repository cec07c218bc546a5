/*
 * Lets the host's Glide calls skip this library and land in the runtime directly. The settings and
 * the realAddress fields must be filled in beforehand, because both are read here, at the moment
 * of patching. A slot that isn't patched still leads to this library's export, so giving up early
 * leaves the host working as it was bound.
 */
#include "remap/host_remap.h"

#include "settings_and_log/settings.h"
#include "driver/entry_point_table.h"
#include "remap/import_table_patcher.h"

const char HostModuleName[] = "rast3dfx.dll";

static bool isRemapped(const EntryPointRow& row) {
    switch (row.remapClass) {
        case RemapClass::Always:
            return true;
        case RemapClass::WhenMirrorFrequencyIsOne:
            return wrapperSettings.mirrorFrequency == 1;
        case RemapClass::WhenFrameRateLimitIsOff:
            return wrapperSettings.frameRateLimit == 0;
        case RemapClass::WhenBrightnessIsOff:
            return wrapperSettings.brightnessPercent == 0;
        case RemapClass::Never:
            return false;
    }
    return false;
}

void remapHostImports(HMODULE ownModule) {
    HMODULE host = GetModuleHandleA(HostModuleName);
    if (host == nullptr) return;

    ImportAddressTable table;
    if (!locateImportAddressTable(host, &table)) return;
    ImportTableUnlock unlock;
    if (!unlockImportTable(table, &unlock)) return;

    for (const EntryPointRow& row : EntryPointTable) {
        if (!isRemapped(row)) continue;
        // Our own export is what the loader bound the host's slot to.
        FARPROC ownExport = GetProcAddress(ownModule, row.decoratedName);
        // A null ownExport would match an empty slot, and a null realAddress would send the host's
        // call to address 0.
        if (ownExport == nullptr || row.realAddress == nullptr) continue;
        // The unlock may stop before the table's end, so writableBytes bounds the search.
        replaceImportSlot(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ownExport)),
                          static_cast<uint32_t>(reinterpret_cast<uintptr_t>(row.realAddress)), table.slots,
                          unlock.writableBytes);
    }
    relockImportTable(table, unlock);
}
