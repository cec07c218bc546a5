// Every shipped file against the oldest Windows it must start on:
// Glide2x.dll on Windows 98 and ME, glide2x-setup.exe and glide2x-check.exe
// on Windows XP SP3. A loader refuses a file that imports a function its
// system lacks ("The procedure entry point ... could not be located"), or
// that asks for a newer subsystem, before any of the file's code runs. Each
// file's imports, read from the file itself, must all be on its system's
// list; what only later Windows have is looked up at run time instead.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/pe_file.h"
#include "tests/support/test_environment.h"
#include "tests/support/windows98_exports.h"
#include "tests/support/windows_xp_exports.h"
#include "windows_queries/tick_count_64.h"

namespace {

bool onWindows98(const char* dll, const char* name) { return windows98Import(dll, name) != nullptr; }

struct ShippedFile {
    const char* name;
    const char* file;
    const char* windows;
    bool (*has)(const char* dll, const char* name);
    uint16_t subsystem[2];  // that Windows' own version: the highest its loader takes
};

const ShippedFile shippedFiles[] = {
    {"Library", "Glide2x.dll", "Windows 98 and ME", onWindows98, {4, 10}},
    {"SettingsWindow", "glide2x-setup.exe", "Windows XP SP3", windowsXpExports, {5, 1}},
    {"Checker", "glide2x-check.exe", "Windows XP SP3", windowsXpExports, {5, 1}},
};

class ImportsOfShippedFile : public testing::TestWithParam<ShippedFile> {};

bool notAbove(const uint16_t version[2], const uint16_t highest[2]) {
    return version[0] < highest[0] || (version[0] == highest[0] && version[1] <= highest[1]);
}

std::string versionText(const uint16_t version[2]) {
    return std::to_string(version[0]) + "." + std::to_string(version[1]);
}

}  // namespace

TEST_P(ImportsOfShippedFile, AreAllOnTheListOfItsOldestWindows) {
    const ShippedFile& c = GetParam();
    const PeFile file = readPeFile(buildDirectory() + "\\" + c.file);
    ASSERT_TRUE(file.valid) << c.file;
    EXPECT_GT(file.imports.size(), 20u) << "the imports were not read";
    for (const PeImport& imported : file.imports) {
        if (imported.name.empty()) {
            ADD_FAILURE() << c.file << " imports ordinal " << imported.ordinal << " of " << imported.dll
                          << ": import by name, so that it can be checked";
        } else if (!c.has(imported.dll.c_str(), imported.name.c_str())) {
            ADD_FAILURE() << c.file << " imports " << imported.name << " from " << imported.dll << ", which "
                          << c.windows << " does not have (or is not known to have): look it up at run time "
                          << "with a way that works without it, or, if that Windows has it, list it";
        }
    }
    EXPECT_TRUE(notAbove(file.subsystemVersion, c.subsystem))
        << c.file << " asks for subsystem " << versionText(file.subsystemVersion) << ", above " << c.windows << "'s "
        << versionText(c.subsystem);
    EXPECT_TRUE(notAbove(file.operatingSystemVersion, c.subsystem))
        << c.file << " asks for system " << versionText(file.operatingSystemVersion);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ImportsOfShippedFile, testing::ValuesIn(shippedFiles),
                         [](const testing::TestParamInfo<ShippedFile>& info) { return std::string(info.param.name); });

// ---- GetTickCount64, which the programs fill in themselves ----

namespace {
struct WideningCase {
    const char* name;
    uint64_t last;
    uint32_t now;
    uint64_t widened;
};

const WideningCase wideningCases[] = {
    {"FirstReading", 0, 1234, 1234},
    {"Later", 1000, 5000, 5000},
    {"SameMillisecond", 5000, 5000, 5000},
    {"Wrapped", 0xFFFFFF00u, 0x10, 0x100000010ull},
    {"LaterAfterAWrap", 0x100000010ull, 0x20, 0x100000020ull},
    {"WrappedAgain", 0x1FFFFFFF0ull, 0x5, 0x200000005ull},
};

class TickCountWidening : public testing::TestWithParam<WideningCase> {};
}  // namespace

TEST_P(TickCountWidening, CountsEveryWrapOfTheThirtyTwoBits) {
    const WideningCase& c = GetParam();
    EXPECT_EQ(tickCountAfter(c.last, c.now), c.widened);
}

INSTANTIATE_TEST_SUITE_P(Readings, TickCountWidening, testing::ValuesIn(wideningCases),
                         [](const testing::TestParamInfo<WideningCase>& info) { return std::string(info.param.name); });

TEST(TickCount64, IsWindowsOwnCountWhereWindowsHasIt) {
    typedef ULONGLONG(WINAPI * TickCount64Call)();
    const TickCount64Call windows = reinterpret_cast<TickCount64Call>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTickCount64")));
    ASSERT_NE(windows, nullptr) << "this Windows has no GetTickCount64";
    const uint64_t before = windows();
    const uint64_t ours = tickCount64();
    const uint64_t after = windows();
    EXPECT_LE(before, ours);
    EXPECT_LE(ours, after);
}

TEST(TickCount64, OnXpFollowsGetTickCountAndNeverGoesBack) {
    const uint32_t before = GetTickCount();
    const uint64_t first = widenedTickCount64();
    const uint64_t second = widenedTickCount64();
    const uint32_t after = GetTickCount();
    // The low half is GetTickCount's count then (compared modulo 2^32, in
    // case it wraps meanwhile).
    EXPECT_LE(static_cast<uint32_t>(static_cast<uint32_t>(first) - before), static_cast<uint32_t>(after - before));
    EXPECT_LE(static_cast<uint32_t>(static_cast<uint32_t>(second) - before), static_cast<uint32_t>(after - before));
    EXPECT_LE(first, second);
}
