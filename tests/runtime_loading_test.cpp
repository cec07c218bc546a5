// Loading the real runtime from the system directory, with each kind of
// runtime a player's machine may hold there: none, one lacking names, one with
// undecorated names only, and a copy of this very library; and from
// Glide2x-runtime\ beside the library, which comes first.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "strings/utf.h"
#include "tests/support/file_permissions.h"
#include "tests/support/glide_session.h"
#include "tests/support/message_box_watch.h"
#include "tests/support/probe_process.h"
#include "tests/support/stdcall_call.h"
#include "tests/support/test_environment.h"

namespace {
const char LogName[] = "Glide2xLog.txt";

uint16_t writeRegionPixels[2][4] = {{1, 2, 3, 0}, {4, 5, 6, 0}};

// Distinct per row and position; grLfbWriteRegion gets pixels the stand-in can read.
std::vector<uint32_t> argumentsFor(EntryPointId id) {
    std::vector<uint32_t> words;
    for (uint32_t position = 0; position < wordCountOf(id); ++position) {
        words.push_back(0xB6000000u | (static_cast<uint32_t>(id) << 8) | (position + 1));
    }
    if (id == ep_grLfbWriteRegion)
        words = {0x21, 0x22, 0x23, 0x24, 3, 2, 8, reinterpret_cast<uint32_t>(&writeRegionPixels)};
    return words;
}

uint32_t wordResultFor(EntryPointId id) { return 0x3D000000u | (static_cast<uint32_t>(id) * 0x10101u); }

float floatResultFor(EntryPointId id) { return 512.125f + static_cast<float>(id); }

uint32_t bitsOf(float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

// callStdcallWords with eax already non-zero when the export is entered, so
// that an answer of 0 is the export's own and not what eax happened to hold.
uint32_t callWithDirtyEax(const void* function, const uint32_t* words, uint32_t count, int32_t* imbalance) {
    uint32_t result;
    __asm__ volatile(
        "pushl %4\n\t"
        "pushl %3\n\t"
        "pushl %2\n\t"
        "pushl %1\n\t"
        "movl $0xDEADBEEF, %%eax\n\t"
        "call _callStdcallWords\n\t"
        "addl $16, %%esp"
        : "=a"(result)
        : "r"(function), "r"(words), "r"(count), "r"(imbalance)
        : "ecx", "edx", "memory", "cc");
    return result;
}

struct CallOutcome {
    uint32_t result;    // eax, or the bits of the float in st(0)
    int32_t imbalance;  // bytes the export left on or took off the caller's stack
    uint32_t x87Top;    // the x87 stack once the caller has taken its result
};

CallOutcome callExport(EntryPointId id, const std::vector<uint32_t>& words) {
    CallOutcome outcome = {0, 0, 0};
    const void* function = libraryExport(id);
    const uint32_t* block = words.empty() ? nullptr : words.data();
    if (EntryPointTable[id].resultKind == ResultKind::Float) {
        outcome.result =
            bitsOf(callStdcallFloat(function, block, static_cast<uint32_t>(words.size()), &outcome.imbalance));
    } else {
        outcome.result = callWithDirtyEax(function, block, static_cast<uint32_t>(words.size()), &outcome.imbalance);
    }
    outcome.x87Top = x87StackTop();
    return outcome;
}

// Every box shown must be the failure to load the runtime, shown the one way.
void expectOnlyLoadFailureBoxes(const std::vector<ShownMessageBox>& boxes) {
    for (const ShownMessageBox& box : boxes) {
        EXPECT_EQ(box.text, "Unable to load old DLL");
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_TRUE(box.captionIsNull) << box.caption;
        EXPECT_EQ(box.type, static_cast<UINT>(MB_OK));
    }
}

FILETIME lastWriteTimeOf(const std::string& path) {
    FILETIME written = {};
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return written;
    GetFileTime(file, nullptr, nullptr, &written);
    CloseHandle(file);
    return written;
}

uint64_t ticksOf(FILETIME time) { return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

void setLastWriteTime(const std::string& path, uint64_t ticks) {
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    FILETIME time = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
    CloseHandle(file);
}

// The pass-through rows that the "partial" stand-in lacks.
const std::set<EntryPointId> omittedByPartial = {ep_ConvertAndDownloadRle, ep_grBufferNumPending, ep_grDrawTriangle,
                                                 ep_guFogTableIndexToW};

TEST(RuntimeLoading, NoRuntimeShowsOneBoxFailsTheLoadAndCreatesNoLog) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("none"));
    enterFreshCurrentDirectory();
    watchMessageBoxes();

    EXPECT_EQ(loadHost(), nullptr);
    EXPECT_EQ(libraryModule(), nullptr) << "a library whose attach failed stays loaded";
    ASSERT_EQ(shownMessageBoxes().size(), 1u);
    expectOnlyLoadFailureBoxes(shownMessageBoxes());
    EXPECT_FALSE(fileExists(LogName));
}

TEST(RuntimeLoading, NoRuntimeLeavesTheLogOfAnEarlierRunUntouched) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("none"));
    enterFreshCurrentDirectory();
    const std::string earlier = "Glide remapped\r\nGlide unmapped\r\n";
    writeTextFile(LogName, earlier);
    const uint64_t longAgo = 125911584000000000ull;  // 2000-01-01
    ASSERT_NO_FATAL_FAILURE(setLastWriteTime(LogName, longAgo));
    watchMessageBoxes();

    EXPECT_EQ(loadHost(), nullptr);
    EXPECT_EQ(shownMessageBoxes().size(), 1u);
    EXPECT_EQ(currentLog(), earlier);
    EXPECT_EQ(ticksOf(lastWriteTimeOf(LogName)), longAgo);
}

TEST(RuntimeLoading, MissingNamesAnswerZeroWithoutCallingAndTheRestStillPass) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("partial"));
    enterFreshCurrentDirectory();
    watchMessageBoxes();
    ASSERT_NE(loadHost(), nullptr) << "a runtime lacking names is no failure";
    EXPECT_TRUE(shownMessageBoxes().empty());
    EXPECT_EQ(currentLog(), "Glide remapped\r\n");
    StandInClient standIn = connectedStandIn();
    ASSERT_NE(standIn.module, nullptr);

    const std::vector<EntryPointId> rows = passThroughRows();
    std::vector<EntryPointId> reached;
    for (EntryPointId id : rows) {
        const bool omitted = omittedByPartial.count(id) != 0;
        ASSERT_EQ(runtimeEntry(id) == nullptr, omitted)
            << EntryPointTable[id].decoratedName << ": not the partial stand-in";
        if (!omitted) reached.push_back(id);
        if (EntryPointTable[id].resultKind == ResultKind::Float) {
            standIn.setFloatResult(id, floatResultFor(id));
        } else {
            standIn.setWordResult(id, wordResultFor(id));
        }
    }
    standIn.reset();

    for (EntryPointId id : rows) {
        const char* name = EntryPointTable[id].decoratedName;
        const bool isFloat = EntryPointTable[id].resultKind == ResultKind::Float;
        ASSERT_EQ(x87StackTop(), 0u);
        const CallOutcome outcome = callExport(id, argumentsFor(id));
        EXPECT_EQ(outcome.imbalance, 0) << name << " did not remove exactly its own argument bytes";
        EXPECT_EQ(outcome.x87Top, 0u) << name << " left the x87 stack unbalanced";
        uint32_t expected = isFloat ? bitsOf(floatResultFor(id)) : wordResultFor(id);
        if (omittedByPartial.count(id)) expected = isFloat ? bitsOf(0.0f) : 0u;
        EXPECT_EQ(outcome.result, expected) << name;
    }

    const std::vector<StandInCall> calls = runtimeCalls();
    ASSERT_EQ(calls.size(), reached.size());
    for (size_t i = 0; i < reached.size(); ++i) {
        const char* name = EntryPointTable[reached[i]].decoratedName;
        EXPECT_EQ(calls[i].entry, static_cast<uint32_t>(reached[i])) << name;
        const std::vector<uint32_t> words = argumentsFor(reached[i]);
        for (size_t position = 0; position < words.size(); ++position) {
            EXPECT_EQ(calls[i].words[position], words[position]) << name << " word " << position;
        }
    }
}

TEST(RuntimeLoading, UndecoratedNamesOnlyLeaveEveryPassThroughAnsweringZero) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("undecorated"));
    enterFreshCurrentDirectory();
    watchMessageBoxes();
    ASSERT_NE(loadHost(), nullptr) << "a runtime without the decorated names is no failure";
    EXPECT_TRUE(shownMessageBoxes().empty());
    EXPECT_EQ(currentLog(), "Glide remapped\r\n");
    StandInClient standIn = connectedStandIn();
    ASSERT_NE(standIn.module, nullptr);
    for (uint32_t id = 0; id < EntryPointCount; ++id) {
        ASSERT_EQ(runtimeEntry(static_cast<EntryPointId>(id)), nullptr) << "not the undecorated stand-in";
    }
    ASSERT_NE(GetProcAddress(standIn.module, "grDrawPoint"), nullptr) << "not the undecorated stand-in";

    for (EntryPointId id : passThroughRows()) {
        const char* name = EntryPointTable[id].decoratedName;
        ASSERT_EQ(x87StackTop(), 0u);
        const CallOutcome outcome = callExport(id, argumentsFor(id));
        EXPECT_EQ(outcome.result, 0u) << name;
        EXPECT_EQ(outcome.imbalance, 0) << name;
        EXPECT_EQ(outcome.x87Top, 0u) << name;
    }
    EXPECT_EQ(standIn.callCount(), 0u) << "a call reached the runtime under an undecorated name";
}

TEST(RuntimeLoading, TheSystemDirectorysRuntimeWinsOverOneInTheCurrentDirectory) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("full"));
    const std::string directory = enterFreshCurrentDirectory();
    const std::string decoy = directory + "\\Glide2x.dll";
    ASSERT_TRUE(CopyFileA((buildDirectory() + "\\standin\\partial\\Glide2x.dll").c_str(), decoy.c_str(), FALSE));

    ASSERT_NE(loadHost(), nullptr);
    EXPECT_EQ(GetModuleHandleA(decoy.c_str()), nullptr) << "the current directory's Glide2x.dll was loaded";
    StandInClient standIn = connectedStandIn();
    ASSERT_NE(standIn.module, nullptr) << "the runtime at " << systemRuntimeFile() << " is not loaded";

    // Two names only the full stand-in has: they reach it, not a fallback.
    standIn.setWordResult(ep_ConvertAndDownloadRle, 0x5157E3D1u);
    standIn.setFloatResult(ep_guFogTableIndexToW, 77.5f);
    standIn.reset();
    const std::vector<uint32_t> words = argumentsFor(ep_ConvertAndDownloadRle);
    EXPECT_EQ(callExport(ep_ConvertAndDownloadRle, words).result, 0x5157E3D1u);
    EXPECT_EQ(callExport(ep_guFogTableIndexToW, {3}).result, bitsOf(77.5f));

    const std::vector<StandInCall> calls = runtimeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].entry, static_cast<uint32_t>(ep_ConvertAndDownloadRle));
    EXPECT_EQ(calls[0].words[15], words[15]);
    EXPECT_EQ(calls[1].entry, static_cast<uint32_t>(ep_guFogTableIndexToW));
    EXPECT_EQ(calls[1].words[0], 3u);
}

// Every box must be the one failure to load the runtime, shown the one way.
void expectOneLoadFailureBox(const ProgramRun& probe) {
    const std::vector<std::string> boxes = probeValues(probe, "box");
    EXPECT_EQ(probeValue(probe, "boxes"), std::to_string(boxes.size()));
    ASSERT_EQ(boxes.size(), 1u) << "one fault, one box:\n" << probe.output;
    const std::string& box = boxes[0];
    EXPECT_EQ(box.substr(0, box.find('|')), "Unable to load old DLL") << box;
    const size_t owner = box.find("|owner=");
    ASSERT_NE(owner, std::string::npos) << box;
    EXPECT_EQ(strtoul(box.c_str() + owner + 7, nullptr, 16), 0ul) << box;
    EXPECT_NE(box.find("|caption=(null)|type=0"), std::string::npos) << box;
}

TEST(RuntimeLoading, ThisLibraryInBothFoldersShowsOneBoxAndFailsTheLoadWithoutHanging) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("self"));
    enterFreshCurrentDirectory();

    // A fresh process: if the copies called into each other for ever it would
    // hang or crash there, and the test would see no clean exit.
    const ProgramRun probe = runProbe("load");
    ASSERT_FALSE(probe.hung) << "the probe hung; it printed:\n" << probe.output;
    EXPECT_EQ(probe.exitCode, 0u) << probe.output;
    EXPECT_EQ(probeValue(probe, "host"), "0") << probe.output;

    // The library beside the host loads the system folder's copy as its
    // runtime; that copy fails its attach without a box, and the library
    // beside the host shows the one.
    expectOneLoadFailureBox(probe);
    EXPECT_EQ(probeValue(probe, "loading-marker"), "(none)") << probe.output;
    EXPECT_FALSE(fileExists(LogName));
}

TEST(RuntimeLoading, ThisLibraryOnlyInTheSystemDirectoryStillShowsItsBox) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("self"));
    // A game's folder without the library: the loader finds the system
    // folder's copy for the host, and that copy finds itself as the runtime.
    const std::string game = enterFreshCurrentDirectory();
    for (const char* file : {"glide_probe.exe", "rast3dfx.dll"}) {
        ASSERT_TRUE(CopyFileA((buildDirectory() + "\\" + file).c_str(), (game + "\\" + file).c_str(), FALSE)) << file;
    }
    ASSERT_FALSE(fileExists(game + "\\Glide2x.dll"));

    const ProgramRun probe = runProgram(game + "\\glide_probe.exe", "load");
    ASSERT_FALSE(probe.hung) << "the probe hung; it printed:\n" << probe.output;
    EXPECT_EQ(probe.exitCode, 0u) << probe.output;
    EXPECT_EQ(probeValue(probe, "host"), "0") << probe.output;
    expectOneLoadFailureBox(probe);
    EXPECT_FALSE(fileExists(LogName));
}

TEST(RuntimeLoading, AMarkerInheritedFromAnotherProcessChangesNothing) {
    // A game started by a process that was loading its runtime at that moment
    // inherits the marker with that process's id; it is not this game's.
    ASSERT_NO_FATAL_FAILURE(installRuntime("full"));
    enterFreshCurrentDirectory();
    const std::string other = std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(SetEnvironmentVariableA("GLIDE2X_LOADING_RUNTIME", other.c_str()));
    const ProgramRun loads = runProbe("load");
    SetEnvironmentVariableA("GLIDE2X_LOADING_RUNTIME", nullptr);

    EXPECT_EQ(probeValue(loads, "host"), "1") << loads.output;
    EXPECT_EQ(probeValue(loads, "boxes"), "0") << loads.output;
    EXPECT_EQ(probeValue(loads, "loading-marker"), other) << "the inherited one stays as it was";
    EXPECT_EQ(currentLog(), "Glide remapped\r\nGlide unmapped\r\n");
}
}  // namespace

// ---- A runtime in Glide2x-runtime\ beside the library ----

namespace {
std::wstring wideOf(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// What lies in Glide2x-runtime\ of the game's folder.
enum class Beside {
    Nothing,      // no such folder
    EmptyFolder,  // the folder, without a Glide2x.dll
    StandIn,      // the stand-in runtime named by the case
    Helper,       // the stand-in that imports runtime_helper.dll, with that DLL beside it
    BrokenFile,   // a Glide2x.dll that is no DLL
    ThisLibrary,  // a copy of this library
    // The full stand-in, in a folder the game may list but not look into:
    // whether a file is there cannot be found out.
    ClosedFolder,
};

struct BesideCase {
    const char* name;
    const wchar_t* gameFolder;  // below the test's fresh folder
    Beside beside;
    const char* besideStandIn;  // for Beside::StandIn
    const char* systemRuntime;  // for installRuntime
    bool attaches;
    bool besideIsUsed;  // else the system folder's, when attached
    // What the host's grSstWinOpen answers, and so how many calls the
    // runtime used records: "0" where it lacks that entry.
    const char* opened;
    // The game's folder deepened with folders to a path of this many
    // characters; 0 leaves it as gameFolder makes it.
    size_t gameFolderLength = 0;
};

// A game's folder as a player makes it: this library, the rasterizer and a
// game (the probe) side by side, and what the case puts into Glide2x-runtime\.
void prepareGameFolder(const std::wstring& game, const BesideCase& c) {
    ASSERT_NO_FATAL_FAILURE(putProbeGameIn(game));
    if (c.beside == Beside::Nothing) return;
    const std::wstring folder = game + L"\\Glide2x-runtime";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring runtime = folder + L"\\Glide2x.dll";
    const std::wstring standIns = wideOf(buildDirectory() + "\\standin\\");
    switch (c.beside) {
        case Beside::Nothing:
        case Beside::EmptyFolder:
            break;
        case Beside::StandIn:
            ASSERT_TRUE(
                CopyFileW((standIns + wideOf(c.besideStandIn) + L"\\Glide2x.dll").c_str(), runtime.c_str(), FALSE));
            break;
        case Beside::Helper:
            for (const wchar_t* file : {L"Glide2x.dll", L"runtime_helper.dll"}) {
                ASSERT_TRUE(CopyFileW((standIns + L"helper\\" + file).c_str(), (folder + L"\\" + file).c_str(), FALSE));
            }
            break;
        case Beside::BrokenFile:
            writeTextFile(runtime, "MZ, but cut short: no Windows DLL");
            break;
        case Beside::ThisLibrary:
            ASSERT_TRUE(CopyFileW(wideOf(buildDirectory() + "\\Glide2x.dll").c_str(), runtime.c_str(), FALSE));
            break;
        case Beside::ClosedFolder:
            ASSERT_TRUE(CopyFileW((standIns + L"full\\Glide2x.dll").c_str(), runtime.c_str(), FALSE));
            ASSERT_TRUE(setPermissions(folder, UsersListOnly));
            if (fileExists(runtime))
                GTEST_SKIP() << "this machine lets the test look into a folder Users may only list";
            break;
    }
}

class RuntimeBesideTheLibrary : public testing::TestWithParam<BesideCase> {
protected:
    // A folder that cannot be looked into is opened up again to go.
    void TearDown() override {
        if (!game.empty() && GetParam().beside == Beside::ClosedFolder) {
            removeTreeWithPermissions(game + L"\\Glide2x-runtime");
        }
    }
    std::wstring game;
};
}  // namespace

TEST_P(RuntimeBesideTheLibrary, IsTheRuntimeWhereItIsAndNeverGivesWayToTheSystemFolders) {
    const BesideCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(installRuntime(c.systemRuntime));
    game = enterFreshCurrentDirectory(c.gameFolder);
    if (c.gameFolderLength != 0) {
        ASSERT_NO_FATAL_FAILURE(enterFoldersUntilPathLength(c.gameFolderLength));
        wchar_t deeper[MAX_PATH];
        game.assign(deeper, GetCurrentDirectoryW(MAX_PATH, deeper));
    }
    const std::wstring name = c.gameFolder;
    if (std::any_of(name.begin(), name.end(), [](wchar_t letter) { return letter > 127; })) {
        char narrow[MAX_PATH * 4];
        BOOL usedDefault = FALSE;
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, c.gameFolder, -1, narrow, sizeof narrow, nullptr,
                            &usedDefault);
        if (!usedDefault) GTEST_SKIP() << "code page " << GetACP() << " spells the folder's name";
    }
    ASSERT_NO_FATAL_FAILURE(prepareGameFolder(game, c));
    if (IsSkipped()) return;

    const ProgramRun probe = runProgram(game + L"\\glide_probe.exe", "load open");
    ASSERT_FALSE(probe.hung) << "the probe hung; it printed:\n" << probe.output;
    ASSERT_EQ(probe.exitCode, 0u) << probe.output;
    const std::string library = modulePathKey(utf8(game) + "\\Glide2x.dll");
    const std::string beside = modulePathKey(utf8(game) + "\\Glide2x-runtime\\Glide2x.dll");
    const std::string system = modulePathKey(systemRuntimeFile());
    std::map<std::string, std::string> loaded = glide2xModules(probe);

    if (c.attaches) {
        EXPECT_EQ(probeValue(probe, "host"), "1") << probe.output;
        EXPECT_EQ(probeValue(probe, "boxes"), "0") << probe.output;
        EXPECT_EQ(probeValue(probe, "opened"), c.opened) << probe.output;
        // The library, and the one runtime it chose, which the host's open reached.
        const std::string used = c.besideIsUsed ? beside : system;
        EXPECT_EQ(loaded.size(), 2u) << probe.output;
        EXPECT_EQ(loaded.count(library), 1u) << probe.output;
        ASSERT_EQ(loaded.count(used), 1u) << "not loaded: " << used << "\n" << probe.output;
        EXPECT_EQ(loaded[used], c.opened) << "the host's grSstWinOpen did not go by " << used << "\n" << probe.output;
        EXPECT_EQ(readWholeFile(game + L"\\Glide2xLog.txt"), "Glide remapped\r\nGlide unmapped\r\n");
    } else {
        EXPECT_EQ(probeValue(probe, "host"), "0") << probe.output;
        expectOneLoadFailureBox(probe);
        EXPECT_EQ(probeValue(probe, "loading-marker"), "(none)") << probe.output;
        EXPECT_EQ(loaded.count(system), 0u) << "the system folder's runtime was loaded instead\n" << probe.output;
        EXPECT_FALSE(fileExists(game + L"\\Glide2xLog.txt"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RuntimeBesideTheLibrary,
    testing::Values(
        BesideCase{"AloneWithoutAnyInTheSystemFolder", L"Game", Beside::StandIn, "full", "none", true, true, "1"},
        BesideCase{"BeforeAPartialOneInTheSystemFolder", L"Game", Beside::StandIn, "full", "partial", true, true, "1"},
        // Its lookups, not the system folder's: it lacks grSstWinOpen.
        BesideCase{"PartialBeforeAFullOneInTheSystemFolder", L"Game", Beside::StandIn, "partial", "full", true, true,
                   "0"},
        // Found only when its own folder is searched for what it imports.
        BesideCase{"ImportingADllOfItsOwnFolder", L"Game", Beside::Helper, nullptr, "none", true, true, "1"},
        // Outside the ANSI code page of a Western machine.
        BesideCase{"InAFolderTheAnsiCodePageCannotSpell", L"Игры\\Варн", Beside::StandIn, "full", "none", true, true,
                   "1"},
        BesideCase{"NoFolderLeavesTheSystemFolders", L"Game", Beside::Nothing, nullptr, "full", true, false, "1"},
        BesideCase{"AnEmptyFolderLeavesTheSystemFolders", L"Game", Beside::EmptyFolder, nullptr, "full", true, false,
                   "1"},
        BesideCase{"ABrokenFileFailsWithoutFallingBack", L"Game", Beside::BrokenFile, nullptr, "full", false, false,
                   ""},
        BesideCase{"ThisLibraryFailsWithoutFallingBack", L"Game", Beside::ThisLibrary, nullptr, "full", false, false,
                   ""},
        BesideCase{"ThisLibraryWithNoneInTheSystemFolder", L"Game", Beside::ThisLibrary, nullptr, "none", false, false,
                   ""},
        // Windows will not say whether it is there (access denied), so it may
        // be: the library tries it, and it does not load.
        BesideCase{"AFolderTheGameMayNotLookIntoFailsWithoutFallingBack", L"Game", Beside::ClosedFolder, nullptr,
                   "full", false, false, ""},
        // Past 232 characters the library's path of Glide2x-runtime\Glide2x.dll
        // does not fit; it cannot load that runtime, so it takes the system
        // folder's. 243 is as deep as the probe's own path fits.
        BesideCase{"AGameFolderTooDeepForItsPathLeavesTheSystemFolders", L"Game", Beside::StandIn, "partial", "full",
                   true, false, "1", 233},
        BesideCase{"AGameFolderFarTooDeepForItsPathLeavesTheSystemFolders", L"Game", Beside::StandIn, "partial", "full",
                   true, false, "1", 243}),
    [](const testing::TestParamInfo<BesideCase>& info) { return std::string(info.param.name); });
