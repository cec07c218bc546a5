/*
 * Works out what each Glide2x.dll import slot of a host should hold and compares that with what it
 * does hold. surveyHostGlideSlots gathers the slots through a callback, finds each name's table
 * row and gets the library's and the runtime's address for it. The expectation comes from the
 * names listed here and the caller's flags, so another entry that depends on a setting needs both.
 * Wrong slots are returned as text for the test to report. Separately, moduleRange turns a loaded
 * module into an address range.
 */
#include "tests/host_slot_rules.h"

#include <psapi.h>
#include <stdio.h>
#include <string.h>

#include "sample/import_slots.h"
#include "tests/support/glide_session.h"

namespace {
const char* const NeverRemapped[] = {
    "_grBufferClear@12",  "_grClipWindow@16", "_grDisableAllEffects@0", "_grGlideInit@0",
    "_grGlideShutdown@0", "_grSstWinClose@0", "_grSstWinOpen@28",
};
const char ReadBack[] = "_grLfbReadRegion@28";
const char BufferSwap[] = "_grBufferSwap@4";
const char GammaCorrection[] = "_grGammaCorrectionValue@4";

void collect(const ImportSlot& slot, void* context) { static_cast<std::vector<ImportSlot>*>(context)->push_back(slot); }

// An exact match on the decorated name. When it returns false, *id has not been written and must
// not be read.
bool rowOf(const char* decoratedName, EntryPointId* id) {
    for (uint32_t row = 0; row < EntryPointCount; ++row) {
        if (strcmp(EntryPointTable[row].decoratedName, decoratedName) == 0) {
            *id = static_cast<EntryPointId>(row);
            return true;
        }
    }
    return false;
}

std::string hex(const void* address) {
    char text[16];
    snprintf(text, sizeof text, "%p", address);
    return text;
}
}  // namespace

bool isNeverRemapped(const std::string& decoratedName) {
    for (const char* name : NeverRemapped) {
        if (decoratedName == name) return true;
    }
    return false;
}

HostSlotSurvey surveyHostGlideSlots(HMODULE host, bool readBackRemapped, bool swapRemapped, bool gammaRemapped) {
    HostSlotSurvey survey;
    std::vector<ImportSlot> slots;
    forEachImportSlot(host, "Glide2x.dll", collect, &slots);
    for (const ImportSlot& slot : slots) {
        ++survey.glideImports;
        const std::string name = slot.importName;
        EntryPointId id;
        // An unknown name still counts in glideImports but in no other counter.
        if (!rowOf(slot.importName, &id)) {
            survey.mismatches.push_back(name + ": not a known entry point");
            continue;
        }
        const bool never = isNeverRemapped(name);
        survey.neverRemappedSeen += never;
        survey.readBackSeen |= name == ReadBack;
        survey.swapSeen |= name == BufferSwap;
        survey.gammaSeen |= name == GammaCorrection;

        const void* libraryEntry = libraryExport(id);
        const void* runtime = runtimeEntry(id);
        // Example: with the frame rate limit on, swapRemapped is false, so _grBufferSwap@4 is
        // expected on the library even though the runtime has it.
        const bool remapped = !never && (name != ReadBack || readBackRemapped) &&
                              (name != BufferSwap || swapRemapped) && (name != GammaCorrection || gammaRemapped) &&
                              runtime != nullptr;
        const void* expected = remapped ? runtime : libraryEntry;
        const void* actual = reinterpret_cast<const void*>(static_cast<uintptr_t>(*slot.slot));
        if (libraryEntry == nullptr) survey.mismatches.push_back(name + ": the library does not export it");
        // Without the null check, a zero slot would count as being on the runtime whenever the
        // runtime lacks the entry.
        if (actual == runtime && runtime != nullptr) ++survey.onRuntime;
        if (actual == libraryEntry) ++survey.onLibrary;
        if (actual != expected) {
            survey.mismatches.push_back(name + ": holds " + hex(actual) + ", expected the " +
                                        (remapped ? "runtime's " : "library's ") + hex(expected) + " (library " +
                                        hex(libraryEntry) + ", runtime " + hex(runtime) + ")");
        }
    }
    return survey;
}

ModuleRange moduleRange(HMODULE module) {
    MODULEINFO info = {};
    if (module == nullptr || !GetModuleInformation(GetCurrentProcess(), module, &info, sizeof info)) return {0, 0};
    const uintptr_t begin = reinterpret_cast<uintptr_t>(info.lpBaseOfDll);
    return {begin, begin + info.SizeOfImage};
}
