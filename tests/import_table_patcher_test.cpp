// The import address table patcher on small images laid out in real memory:
// a few pages with PE headers, a table of marker slots, and real protections
// that are read back page by page with VirtualQuery afterwards.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "remap/import_table_patcher.h"
#include "sample/import_slots.h"
#include "tests/support/test_environment.h"

namespace {
const uint32_t Page = 0x1000;
const uint32_t HeadersOffset = 0x80;  // e_lfanew of every image here
// A page that is reserved but not committed.
const DWORD Uncommitted = 0xFFFFFFFF;

uint32_t markerAt(uint32_t offset) { return 0xA1000000u | offset; }        // a slot's value before
uint32_t replacementFor(uint32_t offset) { return 0xC3000000u | offset; }  // what replaces it
uint32_t fillerAt(uint32_t offset) { return 0x0F000000u | offset; }        // bytes around the table

DWORD protectionOf(const void* address, DWORD* state = nullptr) {
    MEMORY_BASIC_INFORMATION region = {};
    if (VirtualQuery(address, &region, sizeof region) == 0) return 0;
    if (state != nullptr) *state = region.State;
    return region.State == MEM_COMMIT ? region.Protect : Uncommitted;
}

bool hasContent(DWORD protect) { return protect != Uncommitted && (protect & PAGE_NOACCESS) == 0; }

std::string protectionName(DWORD protect) {
    char text[32];
    snprintf(text, sizeof text, "0x%lX", static_cast<unsigned long>(protect));
    return text;
}

// Records what the patcher asks of VirtualProtect and VirtualQuery. The
// patcher is linked into this program, so its calls go through this
// program's own import slots; the spy sits in those slots and passes every
// call on to kernel32.
struct ProtectCall {
    uintptr_t address;
    size_t size;
    DWORD newProtect;
    BOOL result;
};

struct WindowsCallSpy {
    bool recording = false;
    std::vector<ProtectCall> protectCalls;
    int queryCalls = 0;
    uint32_t* protectSlot = nullptr;
    uint32_t* querySlot = nullptr;
    uint32_t realProtect = 0;
    uint32_t realQuery = 0;
};
WindowsCallSpy spy;

BOOL WINAPI spyVirtualProtect(LPVOID address, SIZE_T size, DWORD newProtect, PDWORD previous) {
    BOOL result = reinterpret_cast<decltype(&VirtualProtect)>(spy.realProtect)(address, size, newProtect, previous);
    if (spy.recording) spy.protectCalls.push_back({reinterpret_cast<uintptr_t>(address), size, newProtect, result});
    return result;
}

SIZE_T WINAPI spyVirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION record, SIZE_T length) {
    if (spy.recording) ++spy.queryCalls;
    return reinterpret_cast<decltype(&VirtualQuery)>(spy.realQuery)(address, record, length);
}

void storeSlot(uint32_t* slot, uint32_t value) {
    DWORD previous = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &previous);
    *slot = value;
    VirtualProtect(slot, sizeof *slot, previous, &previous);
}

class PatcherTest : public testing::Test {
protected:
    void SetUp() override {
        SYSTEM_INFO system;
        GetSystemInfo(&system);
        ASSERT_EQ(system.dwPageSize, Page);

        HMODULE self = GetModuleHandleA(nullptr);
        spy = WindowsCallSpy();
        spy.protectSlot = findImportSlot(self, "kernel32.dll", "VirtualProtect");
        spy.querySlot = findImportSlot(self, "kernel32.dll", "VirtualQuery");
        ASSERT_NE(spy.protectSlot, nullptr);
        ASSERT_NE(spy.querySlot, nullptr);
        spy.realProtect = *spy.protectSlot;
        spy.realQuery = *spy.querySlot;
        storeSlot(spy.querySlot, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&spyVirtualQuery)));
        storeSlot(spy.protectSlot, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&spyVirtualProtect)));
    }
    void TearDown() override {
        if (spy.protectSlot != nullptr && spy.realProtect != 0) {
            // Through the spy's own slot, so restore it last.
            storeSlot(spy.querySlot, spy.realQuery);
            storeSlot(spy.protectSlot, spy.realProtect);
        }
    }
};

// Headers as the patcher reads them: e_lfanew, the signature and the IAT
// entry of the data directory. Nothing else is written, not even "MZ" or the
// optional header's magic, which the patcher must not look at.
void writeHeaders(uint8_t* base, const char signature[4], uint32_t tableRva, uint32_t sizeBytes) {
    *reinterpret_cast<uint32_t*>(base + 0x3C) = HeadersOffset;
    memcpy(base + HeadersOffset, signature, 4);
    *reinterpret_cast<uint32_t*>(base + HeadersOffset + 0xD8) = tableRva;
    *reinterpret_cast<uint32_t*>(base + HeadersOffset + 0xDC) = sizeBytes;
}

// A few pages of anonymous memory laid out as a module: headers in page 0,
// filler words everywhere else, marker values in the table's whole slots,
// then each page given its protection.
class SyntheticImage {
public:
    SyntheticImage(const std::vector<DWORD>& protections, uint32_t tableRva, uint32_t sizeBytes)
        : protections_(protections), tableRva_(tableRva), sizeBytes_(sizeBytes) {
        const uint32_t size = static_cast<uint32_t>(protections.size()) * Page;
        base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        if (base_ == nullptr) return;
        for (uint32_t offset = 0; offset < size; offset += 4) word(offset) = fillerAt(offset);
        writeHeaders(base_, "PE\0\0", tableRva, sizeBytes);
        for (uint32_t offset = 0; offset + 4 <= sizeBytes; offset += 4) {
            const uint32_t marker = markerAt(offset);
            memcpy(base_ + tableRva + offset, &marker, 4);  // the table may start at any byte
        }
    }
    ~SyntheticImage() {
        if (base_ != nullptr) VirtualFree(base_, 0, MEM_RELEASE);
    }
    SyntheticImage(const SyntheticImage&) = delete;
    SyntheticImage& operator=(const SyntheticImage&) = delete;

    uint8_t* base() const { return base_; }
    uint32_t& word(uint32_t offset) { return *reinterpret_cast<uint32_t*>(base_ + offset); }
    uint32_t* slots() const { return reinterpret_cast<uint32_t*>(base_ + tableRva_); }
    uint32_t slot(uint32_t index) const {
        uint32_t value;
        memcpy(&value, base_ + tableRva_ + index * 4, 4);
        return value;
    }
    uint32_t pageCount() const { return static_cast<uint32_t>(protections_.size()); }
    DWORD initialProtection(uint32_t page) const { return protections_[page]; }

    // Takes a copy of the bytes, then protects every page as asked.
    void protect() {
        before_.assign(base_, base_ + pageCount() * Page);
        for (uint32_t page = 0; page < pageCount(); ++page) {
            DWORD previous = 0;
            if (protections_[page] == Uncommitted) {
                ASSERT_TRUE(VirtualFree(base_ + page * Page, Page, MEM_DECOMMIT)) << "page " << page;
            } else {
                ASSERT_TRUE(VirtualProtect(base_ + page * Page, Page, protections_[page], &previous))
                    << "page " << page;
            }
        }
    }

    std::vector<DWORD> currentProtections() const {
        std::vector<DWORD> now;
        for (uint32_t page = 0; page < pageCount(); ++page) now.push_back(protectionOf(base_ + page * Page));
        return now;
    }

    // Every committed, accessible byte as it was before, except the whole
    // slots within the first replacedBytes of the table, which hold their
    // replacements. Guard pages are read too, after their guard is taken off,
    // so check the protections before this.
    void expectContent(uint32_t replacedBytes) {
        std::vector<uint8_t> expected = before_;
        for (uint32_t offset = 0; offset + 4 <= sizeBytes_ && offset + 4 <= replacedBytes; offset += 4) {
            const uint32_t value = replacementFor(offset);
            memcpy(&expected[tableRva_ + offset], &value, 4);
        }
        for (uint32_t page = 0; page < pageCount(); ++page) {
            if (!hasContent(protections_[page])) continue;
            if (protections_[page] & PAGE_GUARD) {
                DWORD previous = 0;
                ASSERT_TRUE(VirtualProtect(base_ + page * Page, Page, protections_[page] & ~PAGE_GUARD, &previous))
                    << "page " << page;
            }
            for (uint32_t offset = page * Page; offset < (page + 1) * Page; ++offset) {
                if (base_[offset] != expected[offset]) {
                    ADD_FAILURE() << "byte at offset 0x" << std::hex << offset << " is 0x" << int(base_[offset])
                                  << ", expected 0x" << int(expected[offset]);
                    return;
                }
            }
        }
    }

private:
    std::vector<DWORD> protections_;
    uint32_t tableRva_;
    uint32_t sizeBytes_;
    uint8_t* base_ = nullptr;
    std::vector<uint8_t> before_;
};

// One patching pass as the host remap pass makes it: locate, unlock, every
// replacement, relock. The page protections between unlock and relock are
// kept for the test.
struct PatchRun {
    bool located = false;
    ImportAddressTable table = {};
    bool unlocked = false;
    ImportTableUnlock unlock = {};
    std::vector<DWORD> duringWork;
};

struct Replacement {
    uint32_t oldAddress;
    uint32_t newAddress;
};

PatchRun patchModule(const void* base, const std::vector<Replacement>& replacements,
                     const SyntheticImage* image = nullptr) {
    PatchRun run;
    spy.recording = true;
    run.located = locateImportAddressTable(base, &run.table);
    if (run.located) run.unlocked = unlockImportTable(run.table, &run.unlock);
    if (run.unlocked) {
        spy.recording = false;
        if (image != nullptr) run.duringWork = image->currentProtections();
        spy.recording = true;
        for (const Replacement& replacement : replacements) {
            replaceImportSlot(replacement.oldAddress, replacement.newAddress, run.table.slots,
                              run.unlock.writableBytes);
        }
        relockImportTable(run.table, run.unlock);
    }
    spy.recording = false;
    return run;
}

std::vector<Replacement> everyWholeSlot(uint32_t sizeBytes) {
    std::vector<Replacement> replacements;
    for (uint32_t offset = 0; offset + 4 <= sizeBytes; offset += 4) {
        replacements.push_back({markerAt(offset), replacementFor(offset)});
    }
    return replacements;
}

void expectProtectCallsOnlyOnTablePages(uintptr_t tableStart, uint32_t sizeBytes) {
    const uintptr_t first = tableStart & ~uintptr_t(Page - 1);
    const uintptr_t last = (tableStart + sizeBytes + Page - 1) & ~uintptr_t(Page - 1);
    for (const ProtectCall& call : spy.protectCalls) {
        EXPECT_GE(call.address, first) << "a protection change below the table's pages";
        EXPECT_LE(call.address + call.size, last) << "a protection change past the table's pages";
    }
}

// ---------------------------------------------------------------- locate

TEST_F(PatcherTest, LocateReadsOnlyTheSignatureAndTheTableDirectory) {
    struct Case {
        const char* name;
        const char* signature;
        uint32_t rva;
        uint32_t sizeBytes;
        bool found;
    };
    const Case cases[] = {
        {"a table", "PE\0\0", 2 * Page, 0x40, true},
        {"a table of size 0", "PE\0\0", 2 * Page, 0, true},
        {"RVA 0", "PE\0\0", 0, 0x40, false},
        {"last signature byte wrong", "PE\0\1", 2 * Page, 0x40, false},
        {"lower-case signature", "pe\0\0", 2 * Page, 0x40, false},
        {"NE signature", "NE\0\0", 2 * Page, 0x40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t* base =
            static_cast<uint8_t*>(VirtualAlloc(nullptr, 4 * Page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        ASSERT_NE(base, nullptr);
        writeHeaders(base, c.signature, c.rva, c.sizeBytes);
        ASSERT_NE(memcmp(base, "MZ", 2), 0);
        ImportAddressTable table = {reinterpret_cast<uint32_t*>(0x1234), 0x5678};
        EXPECT_EQ(locateImportAddressTable(base, &table), c.found);
        if (c.found) {
            EXPECT_EQ(table.slots, reinterpret_cast<uint32_t*>(base + c.rva));
            EXPECT_EQ(table.sizeBytes, c.sizeBytes);
        }
        VirtualFree(base, 0, MEM_RELEASE);
    }
}

TEST_F(PatcherTest, HeadersAtAnotherOffsetAreFollowed) {
    uint8_t* base = static_cast<uint8_t*>(VirtualAlloc(nullptr, 4 * Page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(base, nullptr);
    *reinterpret_cast<uint32_t*>(base + 0x3C) = 0x1F8;
    memcpy(base + 0x1F8, "PE\0\0", 4);
    *reinterpret_cast<uint32_t*>(base + 0x1F8 + 0xD8) = 3 * Page + 0x10;
    *reinterpret_cast<uint32_t*>(base + 0x1F8 + 0xDC) = 0x24;
    ImportAddressTable table = {};
    EXPECT_TRUE(locateImportAddressTable(base, &table));
    EXPECT_EQ(table.slots, reinterpret_cast<uint32_t*>(base + 3 * Page + 0x10));
    EXPECT_EQ(table.sizeBytes, 0x24u);
    VirtualFree(base, 0, MEM_RELEASE);
}

// A module that imports functions but whose headers give no import address
// table: the slots are not found through the import directory instead.
TEST_F(PatcherTest, NoTableInTheHeadersChangesNothing) {
    const char* signatures[] = {"PE\0\0", "PX\0\0"};
    for (const char* signature : signatures) {
        SyntheticImage image({PAGE_READONLY, PAGE_READWRITE, PAGE_READONLY, PAGE_READWRITE}, 2 * Page, 0x40);
        ASSERT_NE(image.base(), nullptr);
        writeHeaders(image.base(), signature, strcmp(signature, "PE\0\0") == 0 ? 0 : 2 * Page, 0x40);
        // The import directory (entry 1) does point at the slots.
        image.word(HeadersOffset + 0x80) = 2 * Page;
        image.word(HeadersOffset + 0x84) = 0x40;
        image.protect();

        PatchRun run = patchModule(image.base(), everyWholeSlot(0x40), &image);
        EXPECT_FALSE(run.located) << signature;
        EXPECT_TRUE(spy.protectCalls.empty());
        EXPECT_EQ(image.currentProtections(),
                  std::vector<DWORD>({PAGE_READONLY, PAGE_READWRITE, PAGE_READONLY, PAGE_READWRITE}));
        image.expectContent(0);
    }
}

// ------------------------------------------- protections, page by page

struct LayoutCase {
    const char* name;
    std::vector<DWORD> pages;  // page 0 holds the headers
    uint32_t tableRva;
    uint32_t sizeBytes;
    bool unlocks;
    uint32_t writableBytes;         // from the first slot on, while unlocked
    std::vector<DWORD> duringWork;  // between unlock and relock
    size_t protectCalls;            // by unlock and relock together
};

const DWORD RO = PAGE_READONLY, RW = PAGE_READWRITE, XR = PAGE_EXECUTE_READ, XRW = PAGE_EXECUTE_READWRITE,
            NA = PAGE_NOACCESS, RWG = PAGE_READWRITE | PAGE_GUARD, ROG = PAGE_READONLY | PAGE_GUARD, U = Uncommitted;

// Pages 1 and 4 lie just before and just after the table's pages and carry
// another protection than theirs, so that a change that reaches them shows.
const LayoutCase layoutCases[] = {
    {"ReadOnlyOnPageBoundaries", {RO, RW, RO, RO, RW}, 2 * Page, 2 * Page, true, 2 * Page, {RO, RW, RW, RW, RW}, 2},
    {"ReadWriteOnPageBoundaries", {RO, XR, RW, RW, XR}, 2 * Page, 2 * Page, true, 2 * Page, {RO, XR, RW, RW, XR}, 0},
    {"ExecuteWritableIsLeftAlone",
     {RO, RO, XRW, XRW, RO},
     2 * Page,
     2 * Page,
     true,
     2 * Page,
     {RO, RO, XRW, XRW, RO},
     0},
    {"ExecuteReadGetsExecuteReadWrite",
     {RO, RW, XR, XR, RO},
     2 * Page,
     2 * Page,
     true,
     2 * Page,
     {RO, RW, XRW, XRW, RO},
     2},
    {"ReadOnlyOffPageBoundaries", {RO, XR, RO, RO, RW}, 2 * Page + 0xF00, 0x200, true, 0x200, {RO, XR, RW, RW, RW}, 2},
    {"ReadOnlyWithinOnePage", {RO, RW, RO, RW, RW}, 2 * Page + 0x120, 0xD0, true, 0xD0, {RO, RW, RW, RW, RW}, 2},
    {"TwoRegionsOfDifferentProtection",
     {RO, RW, RO, XR, RO},
     2 * Page + 0xF00,
     0x200,
     true,
     0x200,
     {RO, RW, RW, XRW, RO},
     4},
    {"ReadWriteThenReadOnly", {RO, RO, RW, RO, RO}, 2 * Page + 0xF00, 0x200, true, 0x200, {RO, RO, RW, RW, RO}, 2},
    {"SecondPageNoAccess", {RO, RW, RO, NA, RW}, 2 * Page + 0xF00, 0x200, true, 0x100, {RO, RW, RW, NA, RW}, 2},
    {"SecondPageGuard", {RO, RO, RW, RWG, RO}, 2 * Page + 0xF00, 0x200, true, 0x100, {RO, RO, RW, RWG, RO}, 0},
    // A read-only guard page is unlocked like any read-only page (the change
    // clears the guard) and gets its guard back with the relock.
    {"SecondPageReadOnlyGuard", {RO, RW, RO, ROG, RW}, 2 * Page + 0xF00, 0x200, true, 0x200, {RO, RW, RW, RW, RW}, 4},
    {"FirstPageReadOnlyGuard", {RO, RW, ROG, RO, RW}, 2 * Page + 0xF00, 0x200, true, 0x200, {RO, RW, RW, RW, RW}, 4},
    {"ReadOnlyGuardOnPageBoundaries",
     {RO, RW, ROG, ROG, RW},
     2 * Page,
     2 * Page,
     true,
     2 * Page,
     {RO, RW, RW, RW, RW},
     2},
    {"ReadOnlyGuardWithinARegionOfThem",
     {RO, ROG, ROG, ROG, RW},
     2 * Page + 0x120,
     0xD0,
     true,
     0xD0,
     {RO, ROG, RW, ROG, RW},
     2},
    {"ReadOnlyGuardThenWritableGuard",
     {RO, RW, ROG, RWG, RW},
     2 * Page + 0xF00,
     0x200,
     true,
     0x100,
     {RO, RW, RW, RWG, RW},
     2},
    {"SecondPageNotCommitted", {RO, RW, RO, U, RW}, 2 * Page + 0xF00, 0x200, true, 0x100, {RO, RW, RW, U, RW}, 2},
    {"FirstPageNoAccess", {RO, RW, NA, RO, RW}, 2 * Page + 0xF00, 0x200, false, 0, {}, 0},
    {"FirstPageGuard", {RO, RW, RWG, RW, RW}, 2 * Page + 0xF00, 0x200, false, 0, {}, 0},
    {"FirstPageNotCommitted", {RO, RW, U, RO, RW}, 2 * Page + 0xF00, 0x200, false, 0, {}, 0},
};

class PatcherLayoutTest : public PatcherTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(PatcherLayoutTest, WritesWhatItCanUnlockAndRestoresEveryPage) {
    const LayoutCase& c = GetParam();
    SyntheticImage image(c.pages, c.tableRva, c.sizeBytes);
    ASSERT_NE(image.base(), nullptr);
    image.protect();

    PatchRun run = patchModule(image.base(), everyWholeSlot(c.sizeBytes), &image);
    ASSERT_TRUE(run.located);
    EXPECT_EQ(run.table.slots, image.slots());
    EXPECT_EQ(run.table.sizeBytes, c.sizeBytes);
    EXPECT_EQ(run.unlocked, c.unlocks);
    if (c.unlocks) {
        EXPECT_EQ(run.unlock.writableBytes, c.writableBytes);
        EXPECT_EQ(run.duringWork, c.duringWork);
    }

    // Each page ends with the protection it had, a guard page still a guard
    // page: a writable one was never even read, a read-only one had its guard
    // cleared by the unlock's change and set again by the relock.
    const std::vector<DWORD> after = image.currentProtections();
    for (uint32_t page = 0; page < image.pageCount(); ++page) {
        EXPECT_EQ(protectionName(after[page]), protectionName(c.pages[page])) << "page " << page;
    }
    EXPECT_EQ(spy.protectCalls.size(), c.protectCalls);
    for (const ProtectCall& call : spy.protectCalls) EXPECT_TRUE(call.result);
    expectProtectCallsOnlyOnTablePages(reinterpret_cast<uintptr_t>(image.slots()), c.sizeBytes);
    image.expectContent(c.unlocks ? c.writableBytes : 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PatcherLayoutTest, testing::ValuesIn(layoutCases),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(PatcherTest, RelockRunsWhenNoSlotMatched) {
    SyntheticImage image({RO, RW, RO, RO, RW}, 2 * Page + 0x800, 0x1000);
    ASSERT_NE(image.base(), nullptr);
    image.protect();
    PatchRun run = patchModule(image.base(), {{0xDEAD0000, 0xBEEF0000}, {fillerAt(0x100), 0xBEEF0001}}, &image);
    ASSERT_TRUE(run.unlocked);
    EXPECT_EQ(run.duringWork, std::vector<DWORD>({RO, RW, RW, RW, RW}));
    EXPECT_EQ(image.currentProtections(), std::vector<DWORD>({RO, RW, RO, RO, RW}));
    ASSERT_EQ(spy.protectCalls.size(), 2u);
    EXPECT_EQ(spy.protectCalls[1].newProtect, static_cast<DWORD>(PAGE_READONLY));
    image.expectContent(0);
}

// ------------------------------------------------------------ the walk

TEST_F(PatcherTest, OnlyTheFirstSlotHoldingTheOldAddressIsReplaced) {
    SyntheticImage image({RO, RW, RO, RW}, 2 * Page, 0x20);
    ASSERT_NE(image.base(), nullptr);
    const uint32_t shared = 0x6E510010;
    image.word(2 * Page + 0x04) = shared;
    image.word(2 * Page + 0x0C) = shared;
    image.word(2 * Page + 0x18) = shared;
    image.protect();

    PatchRun run = patchModule(image.base(), {{shared, 0x7E510010}}, &image);
    ASSERT_TRUE(run.unlocked);
    const uint32_t* slots = image.slots();
    EXPECT_EQ(slots[0], markerAt(0));
    EXPECT_EQ(slots[1], 0x7E510010u);
    EXPECT_EQ(slots[3], shared);
    EXPECT_EQ(slots[6], shared);
}

// The zero slots that end each imported module's run do not end the walk,
// and a slot that differs in any bit is not a match.
TEST_F(PatcherTest, WalksPastZeroSlotsAndComparesWholeValues) {
    SyntheticImage image({RO, RW, RO, RW}, 2 * Page, 0x18);
    ASSERT_NE(image.base(), nullptr);
    const uint32_t wanted = 0x6E510020;
    const uint32_t values[] = {0, 0, wanted ^ 0x80000000u, wanted ^ 1u, 0, wanted};
    memcpy(image.slots(), values, sizeof values);
    image.protect();

    PatchRun run = patchModule(image.base(), {{wanted, 0x7E510020}}, &image);
    ASSERT_TRUE(run.unlocked);
    const uint32_t expected[] = {0, 0, wanted ^ 0x80000000u, wanted ^ 1u, 0, 0x7E510020};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(image.slots()[i], expected[i]) << "slot " << i;
}

// Sizes under one slot: nothing is examined and no protection touched. The
// table's page is no-access, so any read of it would end the test.
TEST_F(PatcherTest, ASizeUnderOneSlotExaminesNothing) {
    for (uint32_t sizeBytes = 0; sizeBytes < 4; ++sizeBytes) {
        SCOPED_TRACE(sizeBytes);
        SyntheticImage image({RO, RW, NA, RW}, 2 * Page, sizeBytes);
        ASSERT_NE(image.base(), nullptr);
        image.protect();

        PatchRun run = patchModule(image.base(), {{markerAt(0), replacementFor(0)}}, &image);
        EXPECT_TRUE(run.located);
        EXPECT_EQ(run.table.sizeBytes, sizeBytes);
        EXPECT_FALSE(run.unlocked);
        EXPECT_EQ(spy.queryCalls, 0);
        EXPECT_TRUE(spy.protectCalls.empty());

        replaceImportSlot(markerAt(0), replacementFor(0), image.slots(), sizeBytes);
        EXPECT_EQ(image.currentProtections(), std::vector<DWORD>({RO, RW, NA, RW}));
    }
}

// A size that is not a multiple of 4: the bytes of the last, partial slot
// are never read as a slot. The table ends where a no-access page begins,
// so a four-byte read of its partial slot would fault.
TEST_F(PatcherTest, APartialLastSlotEndingAtANoAccessPageIsNotRead) {
    for (uint32_t trailing = 1; trailing < 4; ++trailing) {
        SCOPED_TRACE(trailing);
        const uint32_t sizeBytes = 8 + trailing;
        const uint32_t tableRva = 3 * Page - sizeBytes;
        SyntheticImage image({RO, RW, RO, NA}, tableRva, sizeBytes);
        ASSERT_NE(image.base(), nullptr);
        // The trailing bytes hold the start of the old address.
        const uint32_t old = 0x6E510030;
        memcpy(image.base() + tableRva + 8, &old, trailing);
        image.protect();

        PatchRun run =
            patchModule(image.base(),
                        {{markerAt(0), replacementFor(0)}, {markerAt(4), replacementFor(4)}, {old, 0x7E510030}},
                        &image);
        ASSERT_TRUE(run.unlocked);
        EXPECT_EQ(run.unlock.writableBytes, sizeBytes);
        EXPECT_EQ(image.slot(0), replacementFor(0));
        EXPECT_EQ(image.slot(1), replacementFor(4));
        EXPECT_EQ(memcmp(image.base() + tableRva + 8, &old, trailing), 0);
        EXPECT_EQ(image.currentProtections(), std::vector<DWORD>({RO, RW, RO, NA}));
        expectProtectCallsOnlyOnTablePages(reinterpret_cast<uintptr_t>(image.slots()), sizeBytes);
    }
}

// The same with readable memory after the table: four bytes that begin in
// the partial slot hold the old address, and stay as they are.
TEST_F(PatcherTest, AnOldAddressStraddlingTheTablesEndIsNotReplaced) {
    for (uint32_t trailing = 1; trailing < 4; ++trailing) {
        SCOPED_TRACE(trailing);
        SyntheticImage image({RO, RW, RO, RW}, 2 * Page + 0x100, 8 + trailing);
        ASSERT_NE(image.base(), nullptr);
        const uint32_t old = 0x6E510040;
        image.word(2 * Page + 0x108) = old;
        image.protect();

        PatchRun run = patchModule(image.base(), {{old, 0x7E510040}}, &image);
        ASSERT_TRUE(run.unlocked);
        EXPECT_EQ(image.word(2 * Page + 0x108), old);
        EXPECT_EQ(image.currentProtections(), std::vector<DWORD>({RO, RW, RO, RW}));
    }
}

// ---------------------------------------------------------- file views

// Writes an image file: the same headers and marker slots as above.
std::string writeImageFile(const char* name, uint32_t tableRva, uint32_t sizeBytes, uint32_t fileBytes) {
    std::vector<uint8_t> bytes(fileBytes);
    for (uint32_t offset = 0; offset + 4 <= fileBytes; offset += 4) {
        const uint32_t value = fillerAt(offset);
        memcpy(&bytes[offset], &value, 4);
    }
    writeHeaders(bytes.data(), "PE\0\0", tableRva, sizeBytes);
    for (uint32_t offset = 0; offset + 4 <= sizeBytes; offset += 4) {
        const uint32_t value = markerAt(offset);
        memcpy(&bytes[tableRva + offset], &value, 4);
    }
    const std::string path = enterFreshCurrentDirectory() + "\\" + name;
    writeTextFile(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

struct FileView {
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE mapping = nullptr;
    uint8_t* view = nullptr;
    ~FileView() {
        if (view != nullptr) UnmapViewOfFile(view);
        if (mapping != nullptr) CloseHandle(mapping);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
};

void mapView(FileView* view, const std::string& path, DWORD mappingProtect, DWORD access, void* at = nullptr) {
    view->file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(view->file, INVALID_HANDLE_VALUE);
    view->mapping = CreateFileMappingA(view->file, nullptr, mappingProtect, 0, 0, nullptr);
    ASSERT_NE(view->mapping, nullptr);
    view->view = static_cast<uint8_t*>(MapViewOfFileEx(view->mapping, access, 0, 0, 0, at));
    ASSERT_NE(view->view, nullptr);
}

// Write-copy memory is written as it is: no protection call at all, and the
// file behind the view keeps its bytes.
TEST_F(PatcherTest, AWriteCopyTableIsWrittenWithoutAProtectionCall) {
    const uint32_t tableRva = Page + 0x40, sizeBytes = 0x80;
    const std::string path = writeImageFile("writecopy.img", tableRva, sizeBytes, 3 * Page);
    FileView image;
    mapView(&image, path, PAGE_WRITECOPY, FILE_MAP_COPY);
    ASSERT_EQ(protectionOf(image.view + Page), static_cast<DWORD>(PAGE_WRITECOPY));

    PatchRun run = patchModule(image.view, {{markerAt(0x10), 0x7E510050}, {markerAt(0x7C), 0x7E510051}});
    ASSERT_TRUE(run.unlocked);
    EXPECT_EQ(run.unlock.writableBytes, sizeBytes);
    EXPECT_TRUE(spy.protectCalls.empty());
    const uint32_t* slots = reinterpret_cast<const uint32_t*>(image.view + tableRva);
    EXPECT_EQ(slots[4], 0x7E510050u);
    EXPECT_EQ(slots[0x1F], 0x7E510051u);
    EXPECT_EQ(slots[5], markerAt(0x14));
    // A written copy-on-write page reports PAGE_READWRITE on Windows; Wine
    // keeps reporting PAGE_WRITECOPY. The untouched pages keep theirs.
    const DWORD written = protectionOf(image.view + Page);
    EXPECT_TRUE(written == PAGE_WRITECOPY || written == PAGE_READWRITE) << protectionName(written);
    EXPECT_EQ(protectionOf(image.view), static_cast<DWORD>(PAGE_WRITECOPY));
    EXPECT_EQ(protectionOf(image.view + 2 * Page), static_cast<DWORD>(PAGE_WRITECOPY));

    uint32_t onDisk = 0;
    memcpy(&onDisk, readWholeFile(path).data() + tableRva + 0x10, 4);
    EXPECT_EQ(onDisk, markerAt(0x10));
}

// A read-only view of a read-only mapping can never be made writable: the
// change is refused, the unlock fails and no slot is written.
TEST_F(PatcherTest, ARefusedChangeLeavesTheTableUnwritten) {
    const uint32_t tableRva = Page + 0x40, sizeBytes = 0x80;
    const std::string path = writeImageFile("readonly.img", tableRva, sizeBytes, 3 * Page);
    FileView image;
    mapView(&image, path, PAGE_READONLY, FILE_MAP_READ);
    ASSERT_EQ(protectionOf(image.view + Page), static_cast<DWORD>(PAGE_READONLY));

    PatchRun run = patchModule(image.view, everyWholeSlot(sizeBytes));
    EXPECT_TRUE(run.located);
    EXPECT_FALSE(run.unlocked);
    ASSERT_EQ(spy.protectCalls.size(), 1u);
    EXPECT_FALSE(spy.protectCalls[0].result) << "the test needs a change that Windows refuses";
    EXPECT_EQ(protectionOf(image.view + Page), static_cast<DWORD>(PAGE_READONLY));
    const uint32_t* slots = reinterpret_cast<const uint32_t*>(image.view + tableRva);
    for (uint32_t i = 0; i < sizeBytes / 4; ++i) EXPECT_EQ(slots[i], markerAt(i * 4)) << "slot " << i;
}

// A table whose first part lies in ordinary read-only memory and whose
// second part lies in a view that refuses the change: the first part is
// written and relocked, the second left as it is.
TEST_F(PatcherTest, ARefusedChangeOnTheSecondRegionStopsTheTableThere) {
    const uint32_t granularity = 0x10000;
    const uint32_t tableRva = granularity - 0x100, sizeBytes = 0x200;
    const std::string path = writeImageFile("second.img", 0, 0, Page);
    {
        // The second part of the table, at the start of the view.
        std::string bytes = readWholeFile(path);
        for (uint32_t offset = 0x100; offset < sizeBytes; offset += 4) {
            const uint32_t value = markerAt(offset);
            memcpy(&bytes[offset - 0x100], &value, 4);
        }
        writeTextFile(path, bytes);
    }
    // Find room for both parts side by side, then place them there.
    uint8_t* base = static_cast<uint8_t*>(VirtualAlloc(nullptr, 2 * granularity, MEM_RESERVE, PAGE_NOACCESS));
    ASSERT_NE(base, nullptr);
    VirtualFree(base, 0, MEM_RELEASE);
    ASSERT_EQ(VirtualAlloc(base, granularity, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE), base);
    FileView second;
    mapView(&second, path, PAGE_READONLY, FILE_MAP_READ, base + granularity);
    ASSERT_EQ(second.view, base + granularity);

    writeHeaders(base, "PE\0\0", tableRva, sizeBytes);
    for (uint32_t offset = 0; offset < 0x100; offset += 4) {
        *reinterpret_cast<uint32_t*>(base + tableRva + offset) = markerAt(offset);
    }
    DWORD previous = 0;
    ASSERT_TRUE(VirtualProtect(base, granularity, PAGE_READONLY, &previous));

    PatchRun run = patchModule(base, everyWholeSlot(sizeBytes));
    ASSERT_TRUE(run.unlocked);
    EXPECT_EQ(run.unlock.writableBytes, 0x100u);
    ASSERT_EQ(spy.protectCalls.size(), 3u);  // unlock, refused unlock, relock
    EXPECT_TRUE(spy.protectCalls[0].result);
    EXPECT_FALSE(spy.protectCalls[1].result);
    EXPECT_TRUE(spy.protectCalls[2].result);
    expectProtectCallsOnlyOnTablePages(reinterpret_cast<uintptr_t>(base + tableRva), sizeBytes);
    EXPECT_EQ(protectionOf(base + granularity - Page), static_cast<DWORD>(PAGE_READONLY));
    EXPECT_EQ(protectionOf(base + granularity - 2 * Page), static_cast<DWORD>(PAGE_READONLY));
    EXPECT_EQ(protectionOf(base + granularity), static_cast<DWORD>(PAGE_READONLY));
    const uint32_t* slots = reinterpret_cast<const uint32_t*>(base + tableRva);
    for (uint32_t offset = 0; offset < sizeBytes; offset += 4) {
        const uint32_t expected = offset < 0x100 ? replacementFor(offset) : markerAt(offset);
        EXPECT_EQ(slots[offset / 4], expected) << "offset 0x" << std::hex << offset;
    }
    VirtualFree(base, 0, MEM_RELEASE);
}
}  // namespace
