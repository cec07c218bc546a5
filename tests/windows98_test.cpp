// Windows 98 and ME, which players with real Voodoo cards still use. Their
// kernel32 has GetCurrentDirectoryW and GetPrivateProfileIntW, but only as
// stubs that fail with ERROR_CALL_NOT_IMPLEMENTED. There "Glide.ini" must
// still be read, through the ANSI calls, the same file with the same keys,
// defaults and path rules. The stubs stand in for the wide calls: in this
// program's own import slots for the library's reader linked here, and in
// kernel32's export table for the real library that a host loads
// afterwards. So must a runtime in Glide2x-runtime\ beside the library, looked
// for and loaded the ANSI way. And the built library imports only what those
// systems have.
#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "settings_and_log/settings.h"
#include "sample/import_slots.h"
#include "tests/support/glide_session.h"
#include "tests/support/probe_process.h"
#include "tests/support/test_environment.h"
#include "tests/support/settings_record.h"
#include "tests/support/windows98_calls.h"
#include "tests/support/windows98_exports.h"

namespace {
// readSettings, from the load-time record, with the chosen wide calls of
// this program answering as on Windows 98.
WrapperSettings readWithStubs(unsigned stubs) {
    HMODULE self = GetModuleHandleA(nullptr);
    EXPECT_TRUE(stubWideCallsOf(self, stubs)) << "this program does not import the wide calls";
    wrapperSettings = LoadTime;
    readSettings();
    restoreWideCallsOf(self);
    return wrapperSettings;
}

struct StubCase {
    const char* name;
    unsigned stubs;
};

const StubCase stubCases[] = {
    {"CurrentDirectoryWIsAStub", StubCurrentDirectoryW},
    {"ProfileIntWIsAStub", StubProfileIntW},
    {"BothAreStubs", StubBoth},
};

std::string nameOf(const testing::TestParamInfo<StubCase>& info) { return info.param.name; }

class WideCallStubs : public testing::TestWithParam<StubCase> {};
}  // namespace

TEST_P(WideCallStubs, TheFileIsReadThroughTheAnsiCalls) {
    struct Case {
        const char* ini;  // null: no Glide.ini
        WrapperSettings expected;
    };
    const Case cases[] = {
        // Every key away from its default: none of them may be lost.
        {"[Glide]\r\nVarn Override=1\r\nResolution=8\r\nMirror Frequency=3\r\nFrame Rate Limit=60\r\n",
         {1, 8, 800, 600, 3, 60}},
        // Override off: "Resolution" is not read; a limit out of range is off.
        {"[Glide]\r\nVarn Override=0\r\nResolution=3\r\nMirror Frequency=4\r\nFrame Rate Limit=2000\r\n",
         {0, 12, 0, 0, 4, 0}},
        {"[Glide]\r\nResolution=99\r\nMirror Frequency=0\r\n", {1, 12, 1024, 768, 0, 0}},
        {"[Other]\r\nVarn Override=0\r\nMirror Frequency=5\r\n", Defaults},
        {nullptr, Defaults},
    };
    const std::string here = enterFreshCurrentDirectory();
    int index = 0;
    for (const Case& c : cases) {
        // A folder per case: the profile reader never sees one path change.
        const std::string folder = here + "\\case" + std::to_string(index++);
        CreateDirectoryA(folder.c_str(), nullptr);
        ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
        if (c.ini != nullptr) writeGlideIni(c.ini);

        const StubCallCounts before = windows98StubCalls();
        const WrapperSettings read = readWithStubs(GetParam().stubs);
        EXPECT_TRUE(read == c.expected) << (c.ini ? c.ini : "(no file)") << "\n  read     " << describe(read)
                                        << "\n  expected " << describe(c.expected);
        // The library asked the wide call first and got the stub's answer.
        if (GetParam().stubs & StubCurrentDirectoryW) {
            EXPECT_GT(windows98StubCalls().currentDirectoryW, before.currentDirectoryW);
        }
        if (GetParam().stubs == StubProfileIntW) {
            EXPECT_GT(windows98StubCalls().profileIntW, before.profileIntW);
        }
    }
}

TEST_P(WideCallStubs, TheAnsiPathKeepsItsLengthRule) {
    // Up to 250 characters "\Glide.ini" fits in 260; 249 is read and 251 is
    // not on any platform (250 depends on the reader: Wine's stops at 259).
    const std::string here = enterFreshCurrentDirectory();
    ASSERT_LT(here.size(), 200u);
    for (size_t length : {249u, 251u}) {
        std::string folder = here + "\\" + std::to_string(length);
        CreateDirectoryA(folder.c_str(), nullptr);
        folder += "\\" + std::string(length - folder.size() - 1, 'g');
        ASSERT_EQ(folder.size(), length);
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
        ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str())) << folder;
        writeGlideIni("[Glide]\r\nResolution=9\r\nMirror Frequency=6\r\nFrame Rate Limit=30\r\n");
        ASSERT_TRUE(fileExists("Glide.ini"));

        const WrapperSettings expected = length < 250 ? WrapperSettings{1, 9, 960, 720, 6, 30} : Defaults;
        const WrapperSettings read = readWithStubs(GetParam().stubs);
        EXPECT_TRUE(read == expected) << length << " characters\n  read     " << describe(read) << "\n  expected "
                                      << describe(expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows98, WideCallStubs, testing::ValuesIn(stubCases), nameOf);

namespace {
typedef UINT(WINAPI* ProfileIntW)(LPCWSTR, LPCWSTR, INT, LPCWSTR);
ProfileIntW realProfileIntW = nullptr;

// A reader that works and, as Windows' calls may on success, leaves the
// thread's last error as it found it.
UINT WINAPI readerThatKeepsTheLastError(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR path) {
    const DWORD error = GetLastError();
    const UINT value = realProfileIntW(section, key, defaultValue, path);
    SetLastError(error);
    return value;
}
}  // namespace

TEST(WideCallsThatWork, AnEarlierNotImplementedErrorSendsNothingToTheAnsiCalls) {
    // A folder the ANSI code page cannot spell: its ANSI path names no file,
    // so a read that went the ANSI way would give the defaults.
    const std::wstring folder = enterFreshCurrentDirectory(L"Игры\\Game");
    char narrow[MAX_PATH * 4];
    BOOL usedDefault = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, folder.c_str(), -1, narrow, sizeof narrow, nullptr, &usedDefault);
    if (!usedDefault) GTEST_SKIP() << "code page " << GetACP() << " spells the folder's name";
    writeTextFile(folder + L"\\Glide.ini", "[Glide]\r\nResolution=7\r\nMirror Frequency=2\r\nFrame Rate Limit=50\r\n");

    HMODULE self = GetModuleHandleA(nullptr);
    realProfileIntW = reinterpret_cast<ProfileIntW>(
        replaceKernel32Import(self, "GetPrivateProfileIntW", reinterpret_cast<void*>(&readerThatKeepsTheLastError)));
    ASSERT_NE(realProfileIntW, nullptr);
    // What an earlier call of the process may have left behind.
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    wrapperSettings = LoadTime;
    readSettings();
    replaceKernel32Import(self, "GetPrivateProfileIntW", reinterpret_cast<void*>(realProfileIntW));

    const WrapperSettings expected = {1, 7, 640, 480, 2, 50};
    EXPECT_TRUE(wrapperSettings == expected) << describe(wrapperSettings);
}

TEST(WideCallsThatWork, AGivenFileWithAStubbedReaderGivesTheDefaultsNotTheStubsZeros) {
    // The player programs read a given file; a stub's 0 must not become
    // "Varn Override=0" or "Mirror Frequency=0".
    const std::wstring folder = enterFreshCurrentDirectory(L"given");
    const std::wstring file = folder + L"\\Glide.ini";
    writeTextFile(file, "[Glide]\r\nResolution=7\r\n");
    HMODULE self = GetModuleHandleA(nullptr);
    ASSERT_TRUE(stubWideCallsOf(self, StubProfileIntW));
    wrapperSettings = LoadTime;
    readSettingsFrom(file.c_str());
    restoreWideCallsOf(self);
    EXPECT_TRUE(wrapperSettings == Defaults) << describe(wrapperSettings);
}

namespace {
struct LoadCase {
    const char* name;
    const char* ini;
    uint32_t openedWith;    // the resolution code the runtime's open gets for the host's 7
    const char* readBacks;  // which of six partial read-backs reach the runtime
};

const LoadCase loadCases[] = {
    {"OverrideOnMirrorThree", "[Glide]\r\nVarn Override=1\r\nResolution=8\r\nMirror Frequency=3\r\n", 8, "--P--P"},
    {"OverrideOff", "[Glide]\r\nVarn Override=0\r\nResolution=8\r\nMirror Frequency=2\r\n", 7, "-P-P-P"},
    {"NoFile", nullptr, 12, "PPPPPP"},
};

class LoadedOnWindows98 : public testing::TestWithParam<LoadCase> {};
}  // namespace

TEST_P(LoadedOnWindows98, TheLibraryKeepsItsSettings) {
    const LoadCase& c = GetParam();
    enterFreshCurrentDirectory();
    if (c.ini != nullptr) writeGlideIni(c.ini);
    ASSERT_TRUE(stubWideCallsForLaterLoads(StubBoth));

    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    EXPECT_GT(windows98StubCalls().currentDirectoryW, 0) << "the library was not bound to the stubs";
    EXPECT_EQ(currentLog(), "Glide remapped\r\n");

    ASSERT_EQ(procAddress<RastOpenFn>(host, "rastOpen")(7), 1);
    const std::vector<StandInCall> opens = runtimeCallsOf(ep_grSstWinOpen);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].words[1], c.openedWith);

    RastReadBackFn readBack = procAddress<RastReadBackFn>(host, "rastReadBack");
    ASSERT_NE(readBack, nullptr);
    std::vector<uint16_t> pixels(320 * 200);
    std::string seen;
    for (int i = 0; i < 6; ++i) seen += readBack(0, 0, 320, 200, pixels.data(), 640) ? 'P' : '-';
    EXPECT_EQ(seen, c.readBacks);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadedOnWindows98, testing::ValuesIn(loadCases),
                         [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

namespace {
// The runtime beside the library, looked for and loaded the ANSI way.
// The system folder holds this prefix's full stand-in throughout.
struct BesideCase {
    const char* name;
    const char* beside;  // in Glide2x-runtime\: a stand-in, "broken", or null for no such folder
};

// The files of a stand-in: "helper" imports runtime_helper.dll, which lies
// beside it and is found only where its own folder is searched.
std::vector<const char*> standInFiles(const char* standIn) {
    if (strcmp(standIn, "helper") == 0) return {"Glide2x.dll", "runtime_helper.dll"};
    return {"Glide2x.dll"};
}

const BesideCase besideCases[] = {
    {"BeforeTheSystemFolders", "full"},
    {"NoneBesideLeavesTheSystemFolders", nullptr},
    {"ABrokenOneFailsWithoutFallingBack", "broken"},
    {"ImportingADllOfItsOwnFolder", "helper"},
};

class RuntimeBesideOnWindows98 : public testing::TestWithParam<BesideCase> {};
}  // namespace

TEST_P(RuntimeBesideOnWindows98, IsFoundTheAnsiWay) {
    const BesideCase& c = GetParam();
    const std::string game = enterFreshCurrentDirectory();
    const std::wstring wideGame(game.begin(), game.end());
    ASSERT_NO_FATAL_FAILURE(putProbeGameIn(wideGame));
    const std::string folder = game + "\\Glide2x-runtime";
    if (c.beside != nullptr) {
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    }
    if (c.beside != nullptr && strcmp(c.beside, "broken") == 0) {
        writeTextFile(folder + "\\Glide2x.dll", "no Windows DLL");
    } else if (c.beside != nullptr) {
        for (const char* file : standInFiles(c.beside)) {
            const std::string standIn = buildDirectory() + "\\standin\\" + c.beside + "\\" + file;
            ASSERT_TRUE(CopyFileA(standIn.c_str(), (folder + "\\" + file).c_str(), FALSE)) << standIn;
        }
    }

    const ProgramRun probe = runProgram(game + "\\glide_probe.exe", "load open windows98");
    ASSERT_FALSE(probe.hung) << probe.output;
    ASSERT_EQ(probe.exitCode, 0u) << probe.output;
    EXPECT_NE(probeValue(probe, "stub-calls"), "0") << "the library asked no stubbed wide call\n" << probe.output;
    const std::map<std::string, std::string> loaded = glide2xModules(probe);
    const std::string beside = modulePathKey(folder + "\\Glide2x.dll");
    const std::string system = modulePathKey(systemRuntimeFile());
    if (c.beside != nullptr && strcmp(c.beside, "broken") == 0) {
        EXPECT_EQ(probeValue(probe, "host"), "0") << probe.output;
        EXPECT_EQ(probeValues(probe, "box").size(), 1u) << probe.output;
        EXPECT_EQ(loaded.count(system), 0u) << probe.output;
        return;
    }
    EXPECT_EQ(probeValue(probe, "host"), "1") << probe.output;
    EXPECT_EQ(probeValue(probe, "opened"), "1") << probe.output;
    const std::string used = c.beside != nullptr ? beside : system;
    const std::string unused = c.beside != nullptr ? system : beside;
    ASSERT_EQ(loaded.count(used), 1u) << probe.output;
    EXPECT_EQ(loaded.at(used), "1") << probe.output;
    EXPECT_EQ(loaded.count(unused), 0u) << probe.output;
}

INSTANTIATE_TEST_SUITE_P(Folders, RuntimeBesideOnWindows98, testing::ValuesIn(besideCases),
                         [](const testing::TestParamInfo<BesideCase>& info) { return std::string(info.param.name); });

namespace {
struct ImportSearch {
    const char* dll;
    std::vector<std::string> unknown;
    std::vector<std::string> stubs;
};

void judgeImport(const ImportSlot& slot, void* context) {
    ImportSearch* search = static_cast<ImportSearch*>(context);
    const Windows98Import* known = windows98Import(search->dll, slot.importName);
    if (known == nullptr) search->unknown.push_back(slot.importName);
    else if (known->stubHandledBy != nullptr) search->stubs.push_back(slot.importName);
}
}  // namespace

TEST(BuiltLibraryOnWindows98, ImportsOnlyCallsWindows98HasOrWhoseStubItCopesWith) {
    // Mapped as the loader maps it, without running it or binding its imports.
    HMODULE library = LoadLibraryExA((buildDirectory() + "\\Glide2x.dll").c_str(), nullptr,
                                     DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(library, nullptr);
    int imports = 0;
    std::vector<std::string> stubs;
    for (const char* dll : {"kernel32.dll", "user32.dll", "msvcrt.dll"}) {
        ImportSearch search = {dll, {}, {}};
        imports += forEachImportSlot(library, dll, judgeImport, &search);
        for (const std::string& name : search.unknown) {
            ADD_FAILURE() << "Glide2x.dll imports " << name << " from " << dll
                          << ", which is not known to work on Windows 98 and ME: use a call they have (or, for a "
                             "wide call, read the ANSI way where it answers ERROR_CALL_NOT_IMPLEMENTED) and list it";
        }
        stubs.insert(stubs.end(), search.stubs.begin(), search.stubs.end());
    }
    FreeLibrary(library);
    EXPECT_GT(imports, 20) << "the imports were not read";
    // The wide calls the settings are read and the runtime beside the
    // library is looked for with are there, and coped with.
    for (const char* call : {"GetCurrentDirectoryW", "GetPrivateProfileIntW", "GetModuleFileNameW",
                             "GetFileAttributesW", "LoadLibraryExW"}) {
        EXPECT_NE(std::find(stubs.begin(), stubs.end(), call), stubs.end()) << call;
    }
}

TEST(BuiltLibraryOnWindows98, AsksForNoNewerWindowsThanWindows98Loads) {
    // Windows 98 and ME refuse an image that asks for a subsystem or system
    // version above theirs (4.10 and 4.90): 4.0 is what Windows 95 on loads.
    HMODULE library = LoadLibraryExA((buildDirectory() + "\\Glide2x.dll").c_str(), nullptr,
                                     DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(library, nullptr);
    const uint8_t* base = reinterpret_cast<const uint8_t*>(library);
    const IMAGE_NT_HEADERS32* headers =
        reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_OPTIONAL_HEADER32 optional = headers->OptionalHeader;
    FreeLibrary(library);
    EXPECT_EQ(optional.MajorSubsystemVersion, 4);
    EXPECT_EQ(optional.MinorSubsystemVersion, 0);
    EXPECT_EQ(optional.MajorOperatingSystemVersion, 4);
    EXPECT_EQ(optional.MinorOperatingSystemVersion, 0);
}
