// The library's attach and detach as a host's load and unload drive them:
// what detach calls in the runtime, what a failed attach leaves out, and the
// notifications that change nothing.
#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/glide_session.h"
#include "tests/support/message_box_watch.h"
#include "tests/support/read_only_file.h"
#include "tests/support/test_environment.h"

namespace {
const std::string FirstLine = "Glide remapped\r\n";
const std::string BothLines = "Glide remapped\r\nGlide unmapped\r\n";

typedef BOOL(WINAPI* ModuleEntry)(HINSTANCE, DWORD, LPVOID);

// The entry the loader calls with each notification.
ModuleEntry entryOf(HMODULE module) {
    // A module handle is the address where the image is mapped, so its headers can be read in
    // place. AddressOfEntryPoint is relative to that base, not an offset in the file, hence the
    // plain addition.
    const uint8_t* base = reinterpret_cast<const uint8_t*>(module);
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const IMAGE_NT_HEADERS32* headers = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    return reinterpret_cast<ModuleEntry>(
        reinterpret_cast<uintptr_t>(base + headers->OptionalHeader.AddressOfEntryPoint));
}

DWORD WINAPI doNothing(LPVOID) { return 0; }

// Asks by full path, because the library and the runtime share a file name and a bare name could
// give either. The handle adds no reference, so asking does not itself keep the runtime loaded.
HMODULE loadedRuntime() { return GetModuleHandleA(systemRuntimeFile().c_str()); }
}  // namespace

TEST(AttachSequence, DetachWithTheOverrideOnClosesTheRealWindowOnceWithoutAnOpen) {
    enterFreshCurrentDirectory();
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(runtimeCalls().empty());
    FreeLibrary(host);
    EXPECT_EQ(libraryModule(), nullptr) << "the library is unloaded with its host";

    const std::vector<StandInCall> calls = runtimeCalls();
    ASSERT_EQ(calls.size(), 1u) << "detach calls only the real close";
    EXPECT_EQ(calls[0].entry, static_cast<uint32_t>(ep_grSstWinClose));
    EXPECT_EQ(currentLog(), BothLines);
}

TEST(AttachSequence, DetachWithTheOverrideOnClosesOnceAfterTheHostsOwnCloses) {
    enterFreshCurrentDirectory();
    writeGlideIni("[Glide]\r\nVarn Override=1\r\nResolution=8\r\n");
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    RastOpenFn open = procAddress<RastOpenFn>(host, "rastOpen");
    RastCloseFn close = procAddress<RastCloseFn>(host, "rastClose");
    ASSERT_EQ(open(7), 1);
    close();
    ASSERT_EQ(open(7), 1);
    close();
    EXPECT_TRUE(runtimeCallsOf(ep_grSstWinClose).empty()) << "the host's closes only clear";
    // Counted after both opens and closes, so that the checks below prove detach adds exactly one
    // call and that it is the only real close of the whole run.
    const size_t before = runtimeCalls().size();

    FreeLibrary(host);
    const std::vector<StandInCall> calls = runtimeCalls();
    ASSERT_EQ(calls.size(), before + 1);
    EXPECT_EQ(calls.back().entry, static_cast<uint32_t>(ep_grSstWinClose));
    EXPECT_EQ(runtimeCallsOf(ep_grSstWinClose).size(), 1u);
    EXPECT_EQ(currentLog(), BothLines);
}

TEST(AttachSequence, DetachWithTheOverrideOffCallsNothingInTheRuntime) {
    enterFreshCurrentDirectory();
    writeGlideIni("[Glide]\r\nVarn Override=0\r\n");
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    FreeLibrary(host);
    EXPECT_EQ(libraryModule(), nullptr);
    EXPECT_TRUE(runtimeCalls().empty());
    EXPECT_EQ(currentLog(), BothLines);
}

TEST(AttachSequence, DetachWithTheOverrideOffAfterTheHostClosedCallsNothingMore) {
    enterFreshCurrentDirectory();
    writeGlideIni("[Glide]\r\nVarn Override=0\r\n");
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(procAddress<RastOpenFn>(host, "rastOpen")(7), 1);
    procAddress<RastCloseFn>(host, "rastClose")();
    // With the override off the host's close reaches the runtime at once. The window is then
    // already closed when detach comes, and a second close would show as a larger count below.
    EXPECT_EQ(runtimeCallsOf(ep_grSstWinClose).size(), 1u) << "the host's own close is the real one";
    const size_t before = runtimeCalls().size();
    FreeLibrary(host);
    EXPECT_EQ(runtimeCalls().size(), before);
    EXPECT_EQ(currentLog(), BothLines);
}

namespace {
// Ways "Glide2xLog.txt" cannot be created. Each makes the obstacle in the
// current directory; false, with the reason, when this platform would not
// stop a writer.
struct LogObstacle {
    // Names the test case and is also what obstacleUntouched compares, so "DirectoryInTheWay" has
    // to be spelt alike in both places.
    const char* name;
    bool (*make)(HANDLE* held, std::string* whyNot);
};

bool heldWithoutWriteSharing(HANDLE* held, std::string* whyNot) {
    // The share mode lets others read but not write, which is what makes creating the log fail
    // while the handle is open. The handle goes to the caller, who closes it.
    writeTextFile("Glide2xLog.txt", "an earlier run\r\n");
    *held = CreateFileA("Glide2xLog.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
    *whyNot = "the log could not be held open";
    return *held != INVALID_HANDLE_VALUE;
}

bool directoryInTheWay(HANDLE*, std::string* whyNot) {
    *whyNot = "no folder could be made in the log's place";
    // The folder inside keeps the obstacle from being removed as an empty one could be, and gives
    // obstacleUntouched something to look for.
    return CreateDirectoryA("Glide2xLog.txt", nullptr) && CreateDirectoryA("Glide2xLog.txt\\an earlier run", nullptr);
}

bool readOnlyFile(HANDLE*, std::string* whyNot) {
    writeTextFile("Glide2xLog.txt", "an earlier run\r\n");
    return markReadOnly("Glide2xLog.txt", whyNot);
}

// What the obstacle must still be afterwards.
bool obstacleUntouched(const char* name) {
    if (strcmp(name, "DirectoryInTheWay") == 0) {
        // A missing path gives INVALID_FILE_ATTRIBUTES, in which the directory bit is set too, so
        // it is the entry inside that proves the folder survived.
        return (GetFileAttributesA("Glide2xLog.txt") & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
               fileExists("Glide2xLog.txt\\an earlier run");
    }
    return readWholeFile("Glide2xLog.txt") == "an earlier run\r\n";
}

const LogObstacle logObstacles[] = {
    {"HeldWithoutWriteSharing", heldWithoutWriteSharing},
    {"DirectoryInTheWay", directoryInTheWay},
    {"ReadOnlyFile", readOnlyFile},
};

class FailedAttach : public testing::TestWithParam<LogObstacle> {};
}  // namespace

TEST_P(FailedAttach, ShowsOneBoxAndRunsNoDetachStage) {
    enterFreshCurrentDirectory();
    HANDLE held = INVALID_HANDLE_VALUE;
    std::string whyNot;
    // Where the obstacle would not stop a writer the attach could succeed, so the case is skipped
    // and not failed.
    if (!GetParam().make(&held, &whyNot)) GTEST_SKIP() << whyNot;
    watchMessageBoxes();

    EXPECT_EQ(loadHost(), nullptr);
    EXPECT_EQ(libraryModule(), nullptr);
    // The host goes with the library: a DLL whose import refuses to attach does not stay loaded.
    EXPECT_EQ(GetModuleHandleA("rast3dfx.dll"), nullptr);

    const std::vector<ShownMessageBox>& boxes = shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unable to open logging output file");
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_TRUE(boxes[0].captionIsNull);
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));

    ASSERT_NE(loadedRuntime(), nullptr) << "the real runtime stays loaded";
    EXPECT_TRUE(runtimeCalls().empty()) << "no real close, nor anything else";
    // Only the sharing obstacle sets the handle; for the other two it is still
    // INVALID_HANDLE_VALUE and there is nothing to close.
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    EXPECT_TRUE(obstacleUntouched(GetParam().name)) << "no \"Glide unmapped\", no truncation";
}

INSTANTIATE_TEST_SUITE_P(Log, FailedAttach, testing::ValuesIn(logObstacles),
                         [](const testing::TestParamInfo<LogObstacle>& info) { return std::string(info.param.name); });

TEST(AttachSequence, ThreadNotificationsAndUnknownReasonsChangeNothing) {
    enterFreshCurrentDirectory();
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    HMODULE library = libraryModule();
    ASSERT_NE(library, nullptr);
    ModuleEntry entry = entryOf(library);

    // A real thread first: its notifications were turned off at attach.
    HANDLE thread = CreateThread(nullptr, 0, doNothing, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);

    // The two thread reasons, then numbers that are no notification at all. Each must return TRUE
    // and leave the calls and the log as they were.
    const DWORD reasons[] = {DLL_THREAD_ATTACH, DLL_THREAD_DETACH, 4, 0x7F, 0xFFFFFFFFu};
    for (DWORD reason : reasons) EXPECT_EQ(entry(library, reason, nullptr), TRUE) << reason;
    EXPECT_TRUE(runtimeCalls().empty());
    EXPECT_EQ(currentLog(), FirstLine);

    // The library still works and detaches as after any attach.
    ASSERT_EQ(procAddress<RastOpenFn>(host, "rastOpen")(7), 1);
    const std::vector<StandInCall> opens = runtimeCallsOf(ep_grSstWinOpen);
    ASSERT_EQ(opens.size(), 1u);
    // The host asked for 7 and the runtime got 12, the default without a Glide.ini, so the
    // override still works after the odd notifications.
    EXPECT_EQ(opens[0].words[1], 12u);
    FreeLibrary(host);
    EXPECT_EQ(runtimeCallsOf(ep_grSstWinClose).size(), 1u);
    EXPECT_EQ(currentLog(), BothLines);
}

TEST(AttachSequence, RuntimeStaysLoadedAfterTheDetach) {
    enterFreshCurrentDirectory();
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    HMODULE runtime = loadedRuntime();
    ASSERT_NE(runtime, nullptr);
    FreeLibrary(host);
    EXPECT_EQ(libraryModule(), nullptr);
    EXPECT_EQ(loadedRuntime(), runtime);
}
