// The host remap pass through the real loader: the sample rasterizer binds to
// the build's Glide2x.dll, whose attach rewrites the rasterizer's import
// slots towards the stand-in runtime in the system directory.
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "sample/import_slots.h"
#include "tests/host_slot_rules.h"
#include "tests/support/glide_session.h"
#include "tests/support/test_environment.h"

namespace {
// Compared for equality with the log text, so a missing line or an extra one after attach fails
// the test.
const char AttachLog[] = "Glide remapped\r\n";

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Looks the slot up by the decorated name from the entry point table. Pass the result to valueOf
// only for entries the host does import, because valueOf dereferences it unchecked.
uint32_t* slotOf(HMODULE host, EntryPointId id) {
    return findImportSlot(host, "Glide2x.dll", EntryPointTable[id].decoratedName);
}

// The slot is a 32-bit word, so it is widened through uintptr_t before it becomes a pointer that
// can be compared with library and runtime addresses.
const void* valueOf(const uint32_t* slot) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(*slot)); }

struct MirrorFrequencyCase {
    const char* name;
    const char* iniText;  // null: no "Glide.ini" at all
    // Whether the slot of grLfbReadRegion is expected to hold the runtime's entry; false means the
    // library's export.
    bool readBackRemapped;
};

// The value 1 and a missing file both expect the read-back slot on the runtime, while 0, 2, 3 and
// -1 expect it on the library. The row with "Varn Override=0" shows that this line leaves the rule
// as it is.
const MirrorFrequencyCase mirrorFrequencyCases[] = {
    {"One", "[Glide]\r\nMirror Frequency=1\r\n", true},
    {"Zero", "[Glide]\r\nMirror Frequency=0\r\n", false},
    {"Two", "[Glide]\r\nMirror Frequency=2\r\n", false},
    {"Three", "[Glide]\r\nMirror Frequency=3\r\n", false},
    {"MinusOne", "[Glide]\r\nMirror Frequency=-1\r\n", false},
    {"OneWithTheOverrideOff", "[Glide]\r\nVarn Override=0\r\nMirror Frequency=1\r\n", true},
    {"AbsentMeansOne", nullptr, true},
};

class HostRemapByMirrorFrequency : public testing::TestWithParam<MirrorFrequencyCase> {};

TEST_P(HostRemapByMirrorFrequency, EveryGlideImportFollowsItsRule) {
    const MirrorFrequencyCase& c = GetParam();
    // The order matters: loading the host also loads the library, whose attach rewrites the slots.
    // The directory and the ini file must be in place by then, and a fresh directory gives the
    // null case no file to find.
    enterFreshCurrentDirectory();
    if (c.iniText != nullptr) writeGlideIni(c.iniText);
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(currentLog(), AttachLog);

    const HostSlotSurvey survey = surveyHostGlideSlots(host, c.readBackRemapped);
    EXPECT_TRUE(survey.mismatches.empty()) << joined(survey.mismatches);
    EXPECT_EQ(survey.neverRemappedSeen, 7) << "the host imports all seven entries that stay on the library";
    EXPECT_TRUE(survey.readBackSeen);
    // The survey counts the two sides independently, so a slot holding some third address is in
    // neither count and makes the sum fall short.
    EXPECT_EQ(survey.onRuntime + survey.onLibrary, survey.glideImports);
    // With the value 1 just the seven fixed entries stay, giving 7; with 0, 2, 3 or -1 the
    // read-back entry joins them, giving 8.
    EXPECT_EQ(survey.onLibrary, 7 + (c.readBackRemapped ? 0 : 1));

    // Three slots are checked without the survey, one for each kind of rule: dependent on the
    // setting, remapped, and kept on the library.
    const void* readBack = valueOf(slotOf(host, ep_grLfbReadRegion));
    EXPECT_EQ(readBack, c.readBackRemapped ? runtimeEntry(ep_grLfbReadRegion) : libraryExport(ep_grLfbReadRegion));
    EXPECT_EQ(valueOf(slotOf(host, ep_grDrawTriangle)), runtimeEntry(ep_grDrawTriangle));
    EXPECT_EQ(valueOf(slotOf(host, ep_grSstWinOpen)), libraryExport(ep_grSstWinOpen));
}

INSTANTIATE_TEST_SUITE_P(Settings, HostRemapByMirrorFrequency, testing::ValuesIn(mirrorFrequencyCases),
                         [](const testing::TestParamInfo<MirrorFrequencyCase>& info) {
                             return std::string(info.param.name);
                         });

struct FrameRateLimitCase {
    const char* name;
    const char* iniText;  // null: no "Glide.ini" at all
    bool limitOn;
};

// The limit is on from 1 to 1000, with both ends tested. The neighbours 0 and 1001, a negative
// number, text and a missing line or file all count as off.
const FrameRateLimitCase frameRateLimitCases[] = {
    {"AbsentIsOff", nullptr, false},
    {"NoLine", "[Glide]\r\nMirror Frequency=1\r\n", false},
    {"Zero", "[Glide]\r\nFrame Rate Limit=0\r\n", false},
    {"OverAThousand", "[Glide]\r\nFrame Rate Limit=1001\r\n", false},
    {"MinusFive", "[Glide]\r\nFrame Rate Limit=-5\r\n", false},
    {"Text", "[Glide]\r\nFrame Rate Limit=fast\r\n", false},
    {"One", "[Glide]\r\nFrame Rate Limit=1\r\n", true},
    {"Sixty", "[Glide]\r\nFrame Rate Limit=60\r\n", true},
    {"AThousand", "[Glide]\r\nFrame Rate Limit=1000\r\n", true},
    {"SixtyWithTheThrottle", "[Glide]\r\nMirror Frequency=3\r\nFrame Rate Limit=60\r\n", true},
    {"SixtyWithTheOverrideOff", "[Glide]\r\nVarn Override=0\r\nFrame Rate Limit=60\r\n", true},
};

class HostRemapByFrameRateLimit : public testing::TestWithParam<FrameRateLimitCase> {};

TEST_P(HostRemapByFrameRateLimit, TheSwapSlotStaysOnTheLibraryOnlyWhileTheLimitIsOn) {
    const FrameRateLimitCase& c = GetParam();
    enterFreshCurrentDirectory();
    if (c.iniText != nullptr) writeGlideIni(c.iniText);
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(currentLog(), AttachLog);

    // The expectation is taken from the ini text itself. The null check must come first, since
    // strstr needs a string, and the search knows just the value 3: a new row with another value
    // that stops the read-back remap must extend it.
    const bool readBackRemapped = c.iniText == nullptr || strstr(c.iniText, "Mirror Frequency=3") == nullptr;
    const HostSlotSurvey survey = surveyHostGlideSlots(host, readBackRemapped, !c.limitOn);
    EXPECT_TRUE(survey.mismatches.empty()) << joined(survey.mismatches);
    EXPECT_TRUE(survey.swapSeen);
    // For "SixtyWithTheThrottle" both additions apply: 7 + 1 for the read-back + 1 for the swap =
    // 9. For "Sixty" it is 7 + 0 + 1 = 8.
    EXPECT_EQ(survey.onLibrary, 7 + (readBackRemapped ? 0 : 1) + (c.limitOn ? 1 : 0));

    const void* swap = valueOf(slotOf(host, ep_grBufferSwap));
    EXPECT_EQ(swap, c.limitOn ? libraryExport(ep_grBufferSwap) : runtimeEntry(ep_grBufferSwap));
    EXPECT_EQ(valueOf(slotOf(host, ep_grDrawTriangle)), runtimeEntry(ep_grDrawTriangle));
}

INSTANTIATE_TEST_SUITE_P(Settings, HostRemapByFrameRateLimit, testing::ValuesIn(frameRateLimitCases),
                         [](const testing::TestParamInfo<FrameRateLimitCase>& info) {
                             return std::string(info.param.name);
                         });

struct BrightnessCase {
    const char* name;
    const char* iniText;  // null: no "Glide.ini" at all
    bool on;
};

// Brightness is on from 50 to 300, tested at both ends and just outside at 49 and 301. The value
// 100 lies inside that range but is expected to be off, so the gamma slot then goes to the
// runtime.
const BrightnessCase brightnessCases[] = {
    {"AbsentIsOff", nullptr, false},
    {"NoLine", "[Glide]\r\nMirror Frequency=1\r\n", false},
    {"Zero", "[Glide]\r\nBrightness=0\r\n", false},
    {"AHundred", "[Glide]\r\nBrightness=100\r\n", false},
    {"FortyNine", "[Glide]\r\nBrightness=49\r\n", false},
    {"ThreeHundredAndOne", "[Glide]\r\nBrightness=301\r\n", false},
    {"Fifty", "[Glide]\r\nBrightness=50\r\n", true},
    {"HundredAndThirty", "[Glide]\r\nBrightness=130\r\n", true},
    {"ThreeHundred", "[Glide]\r\nBrightness=300\r\n", true},
    {"WithTheLimitAndTheOverrideOff", "[Glide]\r\nVarn Override=0\r\nFrame Rate Limit=60\r\nBrightness=170\r\n", true},
};

class HostRemapByBrightness : public testing::TestWithParam<BrightnessCase> {};

TEST_P(HostRemapByBrightness, TheGammaSlotStaysOnTheLibraryOnlyWhileBrightnessIsOn) {
    const BrightnessCase& c = GetParam();
    enterFreshCurrentDirectory();
    if (c.iniText != nullptr) writeGlideIni(c.iniText);
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(currentLog(), AttachLog);

    // One row also turns the frame rate limit on, which keeps the swap slot on the library. Its
    // count is then 7 + 1 + 1 = 9. No row moves "Mirror Frequency" away from 1, so the read-back
    // argument below can be a constant true.
    const bool limitOn = c.iniText != nullptr && strstr(c.iniText, "Frame Rate Limit=60") != nullptr;
    const HostSlotSurvey survey = surveyHostGlideSlots(host, true, !limitOn, !c.on);
    EXPECT_TRUE(survey.mismatches.empty()) << joined(survey.mismatches);
    EXPECT_TRUE(survey.gammaSeen);
    EXPECT_EQ(survey.onLibrary, 7 + (limitOn ? 1 : 0) + (c.on ? 1 : 0));

    const void* gamma = valueOf(slotOf(host, ep_grGammaCorrectionValue));
    EXPECT_EQ(gamma, c.on ? libraryExport(ep_grGammaCorrectionValue) : runtimeEntry(ep_grGammaCorrectionValue));
    EXPECT_EQ(valueOf(slotOf(host, ep_grDrawTriangle)), runtimeEntry(ep_grDrawTriangle));
}

INSTANTIATE_TEST_SUITE_P(Settings, HostRemapByBrightness, testing::ValuesIn(brightnessCases),
                         [](const testing::TestParamInfo<BrightnessCase>& info) {
                             return std::string(info.param.name);
                         });

// Every committed region of a module's image with its protection, so that it
// can be given back.
struct SavedRegion {
    void* base;
    SIZE_T size;
    DWORD protect;
};

// Walks the image from one VirtualQuery region to the next, a region being a run of pages with the
// same state and protection. Regions that are not committed are stepped over, because
// VirtualProtect works on committed pages alone. If a query fails, the walk ends with what was
// found so far.
std::vector<SavedRegion> regionsOf(const ModuleRange& range) {
    std::vector<SavedRegion> regions;
    for (uintptr_t at = range.begin; at < range.end;) {
        MEMORY_BASIC_INFORMATION region;
        if (VirtualQuery(reinterpret_cast<void*>(at), &region, sizeof region) == 0) break;
        // The end is measured from the region's own base, and the saved size from the current
        // position, so each entry covers exactly the bytes from here to the region's end.
        const uintptr_t end = reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
        if (region.State == MEM_COMMIT) regions.push_back({reinterpret_cast<void*>(at), end - at, region.Protect});
        at = end;
    }
    return regions;
}

// With the whole library made inaccessible, the host's calls through its
// rewritten slots still work: they never touch a byte of the library.
TEST(HostRemap, CallsThroughRemappedSlotsNeverEnterTheLibrary) {
    enterFreshCurrentDirectory();
    writeGlideIni("[Glide]\r\nMirror Frequency=1\r\n");
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    const ModuleRange library = moduleRange(libraryModule());
    const ModuleRange runtime = moduleRange(GetModuleHandleA(systemRuntimeFile().c_str()));
    const ModuleRange hostRange = moduleRange(host);
    // moduleRange returns {0, 0} on failure. An empty library range would hold no address, and the
    // check below that no target lies in the library would then pass without proving anything.
    ASSERT_NE(library.begin, 0u);
    ASSERT_NE(runtime.begin, 0u);

    // Checked while the library is still accessible, so that a slot left on it is reported by name
    // before a call through it would fault.
    for (EntryPointId id : {ep_guFogTableIndexToW, ep_grLfbReadRegion, ep_grDrawTriangle, ep_grBufferSwap}) {
        const void* target = valueOf(slotOf(host, id));
        EXPECT_FALSE(library.holds(target)) << EntryPointTable[id].decoratedName;
        EXPECT_TRUE(runtime.holds(target)) << EntryPointTable[id].decoratedName;
        EXPECT_EQ(target, runtimeEntry(id)) << EntryPointTable[id].decoratedName;
    }

    auto fogW = procAddress<RastFogWFn>(host, "rastFogW");
    auto readBack = procAddress<RastReadBackFn>(host, "rastReadBack");
    ASSERT_TRUE(fogW && readBack);
    // The runtime is connected and prepared before the library is closed off. The float result is
    // set before reset and still expected afterwards, so this test relies on reset keeping
    // configured results while dropping recorded calls.
    StandInClient standIn = connectedStandIn();
    ASSERT_TRUE(standIn.reset);
    standIn.setFloatResult(ep_guFogTableIndexToW, 42.5f);
    standIn.reset();

    // 32 rows at a stride of 128 bytes make 4096 bytes. The later count expects 0x5A in each of
    // them, so a read that is short or uses another stride shows up.
    std::vector<uint8_t> pixels(32 * 128, 0);
    const std::vector<SavedRegion> saved = regionsOf(library);
    ASSERT_FALSE(saved.empty());
    for (const SavedRegion& region : saved) {
        DWORD previous = 0;
        ASSERT_TRUE(VirtualProtect(region.base, region.size, PAGE_NOACCESS, &previous));
    }
    // Queries the image anew, so the calls that follow are known to run with every committed
    // region closed.
    for (const SavedRegion& region : regionsOf(library)) {
        EXPECT_EQ(region.protect, static_cast<DWORD>(PAGE_NOACCESS));
    }
    // If either call touched the library, it would fault here. The results are just stored for now
    // and compared after the protections are given back.
    const float w = fogW(5);
    const int readBackResult = readBack(3, 4, 64, 32, pixels.data(), 128);
    for (const SavedRegion& region : saved) {
        DWORD previous = 0;
        VirtualProtect(region.base, region.size, region.protect, &previous);
    }

    EXPECT_EQ(w, 42.5f);
    EXPECT_EQ(readBackResult, 1);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0x5A), static_cast<std::ptrdiff_t>(pixels.size()));
    const std::vector<StandInCall> calls = runtimeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].entry, static_cast<uint32_t>(ep_guFogTableIndexToW));
    EXPECT_EQ(calls[0].words[0], 5u);
    EXPECT_EQ(calls[1].entry, static_cast<uint32_t>(ep_grLfbReadRegion));
    // The runtime's argument order differs from that of rastReadBack: the leading 1 is supplied by
    // the host, and the stride (128) comes before the buffer's address, whereas the call above
    // passes the buffer first.
    const uint32_t words[] = {1, 3, 4, 64, 32, 128, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pixels.data()))};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(calls[1].words[i], words[i]) << "word " << i;
    // A return address inside the host shows that the host's own call instruction reached the
    // runtime directly, with no library function in between.
    for (const StandInCall& call : calls) {
        EXPECT_TRUE(hostRange.holds(reinterpret_cast<const void*>(static_cast<uintptr_t>(call.returnAddress))))
            << "called from the host itself";
    }
}

// Reads the loaded image's section headers and checks that every page of
// every section has the protection its characteristics ask for.
void expectSectionProtections(HMODULE module) {
    // A module handle is the image's base address, and e_lfanew there leads to the PE headers.
    const uint8_t* base = reinterpret_cast<const uint8_t*>(module);
    const IMAGE_NT_HEADERS32* headers =
        reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(headers);
    const uint32_t alignment = headers->OptionalHeader.SectionAlignment;
    for (int i = 0; i < headers->FileHeader.NumberOfSections; ++i) {
        const IMAGE_SECTION_HEADER& section = sections[i];
        // A section name fills up to 8 bytes and has no terminator when it uses all of them, hence
        // the bounded length.
        const std::string name(reinterpret_cast<const char*>(section.Name),
                               strnlen(reinterpret_cast<const char*>(section.Name), 8));
        const DWORD flags = section.Characteristics;
        const bool write = flags & IMAGE_SCN_MEM_WRITE, execute = flags & IMAGE_SCN_MEM_EXECUTE;
        // Rounds the virtual size up to whole alignment units. With an alignment of 0x1000, a size
        // of 0x1234 becomes 0x2000, so the partly used last page is checked too.
        const uint32_t size = (section.Misc.VirtualSize + alignment - 1) / alignment * alignment;
        for (uint32_t offset = 0; offset < size; offset += 0x1000) {
            MEMORY_BASIC_INFORMATION region;
            ASSERT_NE(VirtualQuery(base + section.VirtualAddress + offset, &region, sizeof region), 0u);
            // A writable section may report either of two values: its pages start as copy-on-write
            // and can turn into plain read-write once written. A page left writable in a section
            // without the write bit matches neither branch for such sections and fails.
            const DWORD p = region.Protect;
            bool fits;
            if (execute && write) fits = p == PAGE_EXECUTE_READWRITE || p == PAGE_EXECUTE_WRITECOPY;
            else if (execute) fits = p == PAGE_EXECUTE_READ;
            else if (write) fits = p == PAGE_READWRITE || p == PAGE_WRITECOPY;
            else fits = p == PAGE_READONLY;
            EXPECT_TRUE(fits) << name << " + 0x" << std::hex << offset << " has protection 0x" << p
                              << " for characteristics 0x" << flags;
        }
    }
}

// The loader is held as a function pointer so that one test body can run over both builds of the
// host.
struct HostCase {
    const char* name;
    HMODULE (*load)();
    bool tableReadOnly;  // the section holding the table lacks the write bit
};

const HostCase hostCases[] = {
    {"WritableImportSection", loadHost, false},
    {"ReadOnlyImportSection", loadReadOnlyHost, true},
};

class HostRemapByImportSection : public testing::TestWithParam<HostCase> {};

TEST_P(HostRemapByImportSection, IsRemappedAndEveryPageKeepsItsSectionsProtection) {
    const HostCase& c = GetParam();
    // No ini file is written, so the defaults apply: read-back remapped, limit and brightness off.
    // That is what the survey call below assumes.
    enterFreshCurrentDirectory();
    HMODULE host = c.load();
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(currentLog(), AttachLog);

    const HostSlotSurvey survey = surveyHostGlideSlots(host, true);
    EXPECT_TRUE(survey.mismatches.empty()) << joined(survey.mismatches);
    // The protection checks alone would also pass if nothing had been written, so at least one
    // slot must really have moved.
    EXPECT_GT(survey.onRuntime, 0);

    // The table's pages as the loader left them: read-only for the one
    // host, writable for the other.
    uint32_t* slot = slotOf(host, ep_grDrawTriangle);
    // Asks about the page that holds one rewritten slot. In the read-only host this page had to be
    // made writable for the change, so finding it read-only shows that its protection was put
    // back.
    ASSERT_NE(slot, nullptr);
    MEMORY_BASIC_INFORMATION region;
    ASSERT_NE(VirtualQuery(slot, &region, sizeof region), 0u);
    if (c.tableReadOnly) {
        EXPECT_EQ(region.Protect, static_cast<DWORD>(PAGE_READONLY));
    } else {
        EXPECT_TRUE(region.Protect == PAGE_READWRITE || region.Protect == PAGE_WRITECOPY) << region.Protect;
    }
    expectSectionProtections(host);
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostRemapByImportSection, testing::ValuesIn(hostCases),
                         [](const testing::TestParamInfo<HostCase>& info) { return std::string(info.param.name); });

// Context for checkAgainstExport: from is set by the caller before the walk, and the callback
// fills in the other two.
struct OtherImports {
    HMODULE from;
    int count = 0;
    std::vector<std::string> changed;
};

void checkAgainstExport(const ImportSlot& slot, void* context) {
    OtherImports* imports = static_cast<OtherImports*>(context);
    ++imports->count;
    // GetProcAddress yields the address the loader binds for the same name, so a slot that differs
    // from it has been altered after loading.
    const uintptr_t bound = reinterpret_cast<uintptr_t>(GetProcAddress(imports->from, slot.importName));
    if (*slot.slot != bound) imports->changed.push_back(slot.importName);
}

TEST(HostRemap, TheHostsOtherImportsAreUntouched) {
    enterFreshCurrentDirectory();
    writeGlideIni("[Glide]\r\nMirror Frequency=1\r\n");
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    for (const char* dll : {"KERNEL32.dll", "msvcrt.dll"}) {
        // Built anew for each DLL, so that the count and the list of changed names do not carry
        // over from one to the next.
        OtherImports imports;
        imports.from = GetModuleHandleA(dll);
        ASSERT_NE(imports.from, nullptr) << dll;
        forEachImportSlot(host, dll, checkAgainstExport, &imports);
        // Without this, a DLL name that matches no import would leave the changed list empty and
        // pass.
        EXPECT_GT(imports.count, 0) << dll;
        EXPECT_TRUE(imports.changed.empty()) << dll << ": " << joined(imports.changed);
    }
}

// Attached with no host in the process: nothing to remap, attach completes,
// and a host loaded afterwards keeps every slot on the library.
TEST(HostRemap, WithoutTheHostAttachStillCompletesAndALaterHostIsNotRemapped) {
    enterFreshCurrentDirectory();
    // The case depends on no host being in the process yet; with one already loaded, attach would
    // have slots to rewrite.
    ASSERT_EQ(GetModuleHandleA("rast3dfx.dll"), nullptr);
    HMODULE library = loadLibraryAlone();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(currentLog(), AttachLog);
    EXPECT_EQ(GetModuleHandleA("rast3dfx.dll"), nullptr);
    ASSERT_NE(runtimeEntry(ep_grDrawTriangle), nullptr) << "the runtime was loaded";

    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    // The library is already in the process, so loading the host just adds a reference and binds
    // its slots; attach does not run again.
    EXPECT_EQ(currentLog(), AttachLog) << "no second attach";
    const HostSlotSurvey survey = surveyHostGlideSlots(host, true);
    EXPECT_GT(survey.glideImports, 0);
    // The mismatch list is left out on purpose: the survey expects remapped slots, so here it
    // would name each slot whose entry should be on the runtime.
    EXPECT_EQ(survey.onLibrary, survey.glideImports);
    EXPECT_EQ(survey.onRuntime, 0);
}

// The library's detach restores no slot: unloading it while the host stays
// leaves every rewritten slot on the runtime, which stays loaded and still
// answers the host.
TEST(HostRemap, RewrittenSlotsOutliveTheLibrarysDetach) {
    enterFreshCurrentDirectory();
    writeGlideIni("[Glide]\r\nMirror Frequency=1\r\n");
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    // Keeps the slot values by decorated name, taken before the library goes away, as the
    // reference for the comparison after its detach.
    std::map<std::string, uint32_t> remapped;
    // A static member of a local struct serves as the plain function pointer that
    // forEachImportSlot takes, with the map passed through context.
    struct Collect {
        static void visit(const ImportSlot& slot, void* context) {
            // The seven fixed entries point into the library, so they are left out: their slots
            // hold no runtime address to compare.
            if (!isNeverRemapped(slot.importName)) {
                (*static_cast<std::map<std::string, uint32_t>*>(context))[slot.importName] = *slot.slot;
            }
        }
    };
    forEachImportSlot(host, "Glide2x.dll", Collect::visit, &remapped);
    ASSERT_FALSE(remapped.empty());
    for (const auto& entry : remapped) {
        // EntryPointCount is one past the last row and so marks a name that was not found.
        EntryPointId id = EntryPointCount;
        for (uint32_t row = 0; row < EntryPointCount; ++row) {
            if (entry.first == EntryPointTable[row].decoratedName) id = static_cast<EntryPointId>(row);
        }
        ASSERT_NE(id, EntryPointCount) << entry.first;
        // Confirms that the saved values really are runtime addresses; otherwise unchanged slots
        // after the detach would prove little.
        EXPECT_EQ(entry.second, reinterpret_cast<uintptr_t>(runtimeEntry(id))) << entry.first;
    }
    auto fogW = procAddress<RastFogWFn>(host, "rastFogW");
    ASSERT_NE(fogW, nullptr);

    // The host holds the library's only reference: this runs its detach and
    // unmaps it, while the host stays loaded.
    ASSERT_TRUE(FreeLibrary(libraryModule()));
    ASSERT_EQ(libraryModule(), nullptr) << "the library is unloaded";
    // The detach line follows the attach line, which shows that detach ran and was not merely a
    // dropped reference.
    EXPECT_EQ(currentLog(), std::string(AttachLog) + "Glide unmapped\r\n");

    for (const auto& entry : remapped) {
        // The slots and their names lie in the host's image, so they can still be looked up once
        // the library is unmapped.
        EXPECT_EQ(*findImportSlot(host, "Glide2x.dll", entry.first.c_str()), entry.second) << entry.first;
    }
    // Done after the unload, so both the connection and the call below need a runtime that
    // outlives the library. The argument 9 and the result 7.5 must pass through it unchanged.
    StandInClient standIn = connectedStandIn();
    ASSERT_TRUE(standIn.reset);
    standIn.reset();
    standIn.setFloatResult(ep_guFogTableIndexToW, 7.5f);
    EXPECT_EQ(fogW(9), 7.5f);
    const std::vector<StandInCall> calls = runtimeCallsOf(ep_guFogTableIndexToW);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].words[0], 9u);
}
}  // namespace
