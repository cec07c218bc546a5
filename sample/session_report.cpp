/*
 * Notes where a host module's Glide imports lead, then prints those routes and the calls the
 * runtime recorded. beginSessionReport has to fill the report first, since printSessionReport
 * labels each recorded call by the route found then. Slots that lead elsewhere than to the runtime
 * also yield the library's address range, by which calls the library made itself are told from the
 * host's.
 */
#include "sample/session_report.h"

#include <psapi.h>
#include <stdio.h>
#include <string.h>

#include "sample/import_slots.h"
#include "sample/standin_client.h"

namespace {
void imageRange(HMODULE module, uintptr_t* base, uintptr_t* end) {
    MODULEINFO info = {};
    // If the query fails, info stays zeroed and both ends come out 0: an empty range that no
    // return address falls into.
    GetModuleInformation(GetCurrentProcess(), module, &info, sizeof info);
    *base = reinterpret_cast<uintptr_t>(info.lpBaseOfDll);
    *end = *base + info.SizeOfImage;
}

HMODULE moduleAt(uintptr_t address) {
    HMODULE module = nullptr;
    // The flags make the call take an address instead of a name and leave the module's reference
    // count alone, so the handle must not be freed. An address outside every module gives null.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(address), &module);
    return module;
}

// Strips the leading underscore and the "@" suffix: in "_grDrawTriangle@12" the "@" is at offset
// 15, so 14 characters are copied from offset 1. The name must contain an "@". The result is the
// caller's buffer, overwritten by the next call with it.
const char* glideName(uint32_t entry, char* buffer, size_t capacity) {
    const char* decorated = EntryPointTable[entry].decoratedName;
    size_t length = strchr(decorated, '@') - decorated - 1;
    snprintf(buffer, capacity, "%.*s", static_cast<int>(length), decorated + 1);
    return buffer;
}
}  // namespace

void beginSessionReport(SessionReport* report, HMODULE host) {
    // The library's range starts out empty this way, and stays so if every imported slot leads to
    // the runtime.
    memset(report, 0, sizeof *report);
    StandInClient standIn;
    report->connected = connectStandIn(&standIn);
    HMODULE runtime = nullptr;
    loadedRuntime(&runtime);
    for (uint32_t entry = 0; entry < EntryPointCount; ++entry) {
        uint32_t* slot = findImportSlot(host, "Glide2x.dll", EntryPointTable[entry].decoratedName);
        if (slot == nullptr) continue;
        HMODULE target = moduleAt(*slot);
        if (runtime != nullptr && target == runtime) {
            report->route[entry] = SlotRoute::Runtime;
        } else {
            report->route[entry] = SlotRoute::Library;
            imageRange(target, &report->libraryBase, &report->libraryEnd);
        }
    }
}

void printSessionReport(const SessionReport& report) {
    char name[64];
    printf("\n== Where rast3dfx.dll's Glide imports point after attach ==\n");
    for (uint32_t entry = 0; entry < EntryPointCount; ++entry) {
        if (report.route[entry] == SlotRoute::NotImported) continue;
        printf("  %-22s %s\n", glideName(entry, name, sizeof name),
               report.route[entry] == SlotRoute::Runtime ? "straight to the runtime"
                                                         : "through Glide2x.dll (the library)");
    }

    HMODULE runtime = nullptr;
    const RuntimePlace place = loadedRuntime(&runtime);
    const char* where = place == RuntimePlace::BesideLibrary     ? "Glide2x-runtime\\Glide2x.dll beside the library"
                        : place == RuntimePlace::SystemDirectory ? "Glide2x.dll in the system directory"
                                                                 : nullptr;
    if (where == nullptr) {
        printf("\n(no runtime is loaded)\n");
        return;
    }
    printf("\n== The runtime the library loaded: %s ==\n", where);
    StandInClient standIn;
    // The client made in beginSessionReport was local to it and only its success was kept, so a
    // new one connects here.
    if (!report.connected || !connectStandIn(&standIn)) {
        printf("(it is not the recording stand-in)\n");
        return;
    }
    printf("\n== What reached the real runtime, in order ==\n");
    const uint32_t count = standIn.callCount();
    for (uint32_t index = 0; index < count; ++index) {
        StandInCall call;
        if (!standIn.getCall(index, &call)) break;
        char arguments[256] = "";
        size_t used = 0;
        // Arguments travel as 32-bit words, so 12 argument bytes print as three values. Small ones
        // such as 640 appear in decimal, those from 100000 up in hex.
        for (uint32_t word = 0; word < EntryPointTable[call.entry].argumentBytes / 4; ++word) {
            uint32_t value = call.words[word];
            used += snprintf(arguments + used, sizeof arguments - used, value < 100000 ? "%s%u" : "%s0x%08x",
                             word ? ", " : "", value);
        }
        // A pass-through jumps, so the runtime returns to the host's own call
        // site; only the library's intercepts return into the library.
        const char* route = report.route[call.entry] == SlotRoute::Runtime ? "rast3dfx.dll, straight"
                                                                           : "rast3dfx.dll, through the library";
        // Tested after the slot's route so that it overrides it: the writes blankScreen makes
        // return into the library, whichever way the host's own slot points.
        if (call.returnAddress >= report.libraryBase && call.returnAddress < report.libraryEnd) {
            route = "made by the library";
        }
        char extra[64] = "";
        if (call.entry == ep_grLfbWriteRegion) {
            snprintf(extra, sizeof extra, "  [%u bytes read, %u not zero]", call.sourceBytesRead,
                     call.sourceNonZeroBytes);
        }
        printf("  %3u  %s(%s)%s  <- %s\n", index + 1, glideName(call.entry, name, sizeof name), arguments, extra,
               route);
    }
}
