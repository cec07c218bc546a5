// The host remap pass over runtimes that lack entries: a slot whose entry the
// runtime does not provide keeps the library's export.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sample/import_slots.h"
#include "tests/host_slot_rules.h"
#include "tests/support/glide_session.h"
#include "tests/support/test_environment.h"

namespace {
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

const void* slotValue(HMODULE host, EntryPointId id) {
    const uint32_t* slot = findImportSlot(host, "Glide2x.dll", EntryPointTable[id].decoratedName);
    return slot == nullptr ? nullptr : reinterpret_cast<const void*>(static_cast<uintptr_t>(*slot));
}

HMODULE loadHostOver(const char* runtime) {
    installRuntime(runtime);
    enterFreshCurrentDirectory();
    writeGlideIni("[Glide]\r\nMirror Frequency=1\r\n");
    HMODULE host = loadHost();
    EXPECT_EQ(currentLog(), "Glide remapped\r\n");
    EXPECT_NE(GetModuleHandleA(systemRuntimeFile().c_str()), nullptr) << "the runtime is loaded";
    return host;
}

TEST(HostRemapOverPartialRuntime, MissingEntriesKeepTheLibrarysExport) {
    HMODULE host = loadHostOver("partial");
    ASSERT_NE(host, nullptr);
    const HostSlotSurvey survey = surveyHostGlideSlots(host, true);
    EXPECT_TRUE(survey.mismatches.empty()) << joined(survey.mismatches);

    // Lacking in the runtime, remapped otherwise (grLfbReadRegion too, with
    // "Mirror Frequency" at 1).
    for (EntryPointId id : {ep_grDrawTriangle, ep_grLfbReadRegion, ep_guFogTableIndexToW}) {
        EXPECT_EQ(runtimeEntry(id), nullptr) << EntryPointTable[id].decoratedName;
        EXPECT_EQ(slotValue(host, id), libraryExport(id)) << EntryPointTable[id].decoratedName;
        EXPECT_NE(slotValue(host, id), nullptr);
    }
    // Their neighbours, which the runtime has, are remapped.
    for (EntryPointId id : {ep_grDrawLine, ep_grDrawPoint, ep_grLfbWriteRegion}) {
        EXPECT_NE(runtimeEntry(id), nullptr) << EntryPointTable[id].decoratedName;
        EXPECT_EQ(slotValue(host, id), runtimeEntry(id)) << EntryPointTable[id].decoratedName;
    }
}

// A runtime under undecorated names only: the library finds none of its
// entries, so no slot moves.
TEST(HostRemapOverUndecoratedRuntime, NoSlotMoves) {
    HMODULE host = loadHostOver("undecorated");
    ASSERT_NE(host, nullptr);
    const HostSlotSurvey survey = surveyHostGlideSlots(host, true);
    EXPECT_TRUE(survey.mismatches.empty()) << joined(survey.mismatches);
    EXPECT_GT(survey.glideImports, 0);
    EXPECT_EQ(survey.onLibrary, survey.glideImports);
}
}  // namespace
