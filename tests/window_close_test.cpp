// grSstWinClose as the host reaches it, and the close at detach: with the
// override on a host's close blanks the three buffers and the real window
// stays open until the library unloads; with it off the close passes on.
#include <gtest/gtest.h>

#include "tests/display_calls.h"
#include "tests/support/glide_session.h"
#include "tests/support/test_environment.h"

namespace {
// The code goes into the ini and the size is what the clear must then use. The tests take the
// pairing as given, so a new entry needs the width and height that belong to its code.
struct Screen {
    int code;
    uint32_t width;
    uint32_t height;
};

// The system reports the base of the allocation an address falls in, and for a loaded module that
// base equals its module handle. A failed query counts as outside.
bool insideLibraryImage(uint32_t address) {
    MEMORY_BASIC_INFORMATION region = {};
    if (VirtualQuery(reinterpret_cast<const void*>(static_cast<uintptr_t>(address)), &region, sizeof region) == 0) {
        return false;
    }
    return region.AllocationBase == libraryModule() && region.Type == MEM_IMAGE;
}

// The five calls of one clear, exactly, and nothing else.
void expectClearSequence(const std::vector<StandInCall>& calls, const Screen& screen) {
    // The size check must be fatal because the lines below index up to calls[4]. It leaves only
    // this helper, so the calling test carries on.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].entry, ep_grDisableAllEffects);
    EXPECT_EQ(calls[1].entry, ep_grClipWindow);
    const uint32_t clip[4] = {0, 0, screen.width, screen.height};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(calls[1].words[i], clip[i]) << "clip argument " << i + 1;

    const uint32_t buffers[3] = {1, 0, 2};  // back, front, auxiliary
    // The source address is taken from the first write and looked up once. Every write is then
    // compared with it, so the one lookup covers all three.
    const uint32_t source = calls[2].words[7];
    EXPECT_TRUE(insideLibraryImage(source)) << "the library's own clear buffer";
    for (int write = 0; write < 3; ++write) {
        const StandInCall& call = calls[2 + write];
        EXPECT_EQ(call.entry, ep_grLfbWriteRegion) << "write " << write;
        // Four bytes a pixel make the stride: 1024x768 gives 4096 bytes a row and 3145728 bytes
        // read for each buffer.
        const uint32_t expected[8] = {buffers[write], 0, 0, 5, screen.width, screen.height, screen.width * 4, source};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(call.words[i], expected[i]) << "write " << write << " argument " << i + 1;
        EXPECT_EQ(call.sourceBytesRead, screen.width * screen.height * 4) << "write " << write;
        // The byte count shows only that the whole source was readable; this shows that it was all
        // zero.
        EXPECT_EQ(call.sourceNonZeroBytes, 0u) << "write " << write;
    }
}

// Goes through the host's exported function, so the close takes the host's own route into the
// library.
void closeThroughHost(HMODULE host) {
    RastCloseFn rastClose = procAddress<RastCloseFn>(host, "rastClose");
    ASSERT_NE(rastClose, nullptr);
    rastClose();
}

// A successful FreeLibrary may only lower a reference count, so the module lookup confirms that
// the library has really gone and its detach has run.
void unload(HMODULE module) {
    ASSERT_TRUE(FreeLibrary(module));
    EXPECT_EQ(libraryModule(), nullptr) << "the library is still loaded";
}
}  // namespace

class ClearOnClose : public testing::TestWithParam<Screen> {};

TEST_P(ClearOnClose, BlanksBackFrontAndAuxAtTheConfiguredSizeAndKeepsTheWindowOpen) {
    const Screen screen = GetParam();
    enterFreshCurrentDirectory();
    writeGlideIni(glideIni(1, screen.code, "3"));
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    StandInClient standIn = connectedStandIn();

    EXPECT_EQ(procAddress<RastOpenFn>(host, "rastOpen")(7), 1);
    // Drops the open from the record; otherwise the exact count of five would fail.
    standIn.reset();
    closeThroughHost(host);
    expectClearSequence(runtimeCalls(), screen);

    // The reopen is answered by the latch and the next close clears again.
    standIn.reset();
    EXPECT_EQ(procAddress<RastOpenFn>(host, "rastOpen")(7), 1);
    EXPECT_TRUE(runtimeCalls().empty());
    closeThroughHost(host);
    expectClearSequence(runtimeCalls(), screen);
}

// Two sizes are larger than the 640x480 the host asks for with code 7 and one is smaller, so a
// clear sized by the host's request would fail in each case. The names come out as 1024x768 and so
// on.
INSTANTIATE_TEST_SUITE_P(Resolutions, ClearOnClose,
                         testing::Values(Screen{12, 1024, 768}, Screen{14, 1600, 1200}, Screen{3, 512, 384}),
                         [](const testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(WindowClose, ACloseBeforeAnyOpenClearsAllTheSame) {
    enterFreshCurrentDirectory();
    writeGlideIni(glideIni(1, 12, "3"));
    ASSERT_NE(loadHost(), nullptr);

    // No open has set the latch here, so the size can only come from the configured code 12.
    closeWindow();
    expectClearSequence(runtimeCalls(), Screen{12, 1024, 768});
}

TEST(WindowClose, EveryWriteIsAttemptedWhenTheRuntimesWritesFail) {
    enterFreshCurrentDirectory();
    writeGlideIni(glideIni(1, 14, "3"));
    ASSERT_NE(loadHost(), nullptr);
    StandInClient standIn = connectedStandIn();
    // Each write now reports 0. The full five-call sequence is still expected, so a clear that
    // stopped at the first failed write would be caught.
    standIn.setWordResult(ep_grLfbWriteRegion, 0);

    EXPECT_EQ(openWindow(7), 1u);
    standIn.reset();
    closeWindow();
    expectClearSequence(runtimeCalls(), Screen{14, 1600, 1200});
}

TEST(WindowClose, DetachClosesTheRealWindowOnceAfterTheHostsCloses) {
    enterFreshCurrentDirectory();
    writeGlideIni(glideIni(1, 12, "3"));
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);

    EXPECT_EQ(procAddress<RastOpenFn>(host, "rastOpen")(7), 1);
    closeThroughHost(host);
    closeThroughHost(host);
    EXPECT_EQ(runtimeCallCount(ep_grSstWinClose), 0u) << "a host's close never closes the real window";
    // Two closes of three writes each.
    EXPECT_EQ(runtimeCallCount(ep_grLfbWriteRegion), 6u);

    unload(host);
    // The record is read after the library has unloaded, since the call of interest happens during
    // detach.
    std::vector<StandInCall> calls = runtimeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().entry, ep_grSstWinClose) << "the last call the runtime saw";
    EXPECT_EQ(runtimeCallCount(ep_grSstWinClose), 1u);
    EXPECT_EQ(currentLog(), "Glide remapped\r\nGlide unmapped\r\n");
}

TEST(WindowClose, DetachClosesTheRealWindowAlsoWhenNoneWasOpened) {
    enterFreshCurrentDirectory();
    writeGlideIni(glideIni(1, 12, "3"));
    // With no host there is neither an open nor a close, so the single call expected below comes
    // from detach alone.
    HMODULE library = loadLibraryAlone();
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(runtimeCalls().empty());

    unload(library);
    std::vector<StandInCall> calls = runtimeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].entry, ep_grSstWinClose);
}

TEST(WindowClose, OverrideOffPassesEachCloseOnAndDetachClosesNothing) {
    enterFreshCurrentDirectory();
    writeGlideIni(glideIni(0, 12, "3"));
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);

    EXPECT_EQ(procAddress<RastOpenFn>(host, "rastOpen")(7), 1);
    closeThroughHost(host);
    EXPECT_EQ(runtimeCallCount(ep_grSstWinClose), 1u);
    // A different code is used for the second open, and it must reach the runtime too: no latch
    // holds with the override off.
    EXPECT_EQ(procAddress<RastOpenFn>(host, "rastOpen")(8), 1);
    closeThroughHost(host);
    EXPECT_EQ(runtimeCallCount(ep_grSstWinClose), 2u);
    EXPECT_EQ(runtimeCallCount(ep_grSstWinOpen), 2u);
    for (EntryPointId clear : {ep_grDisableAllEffects, ep_grClipWindow, ep_grLfbWriteRegion}) {
        EXPECT_EQ(runtimeCallCount(clear), 0u) << EntryPointTable[clear].decoratedName;
    }

    // Comparing the total, not just the count of closes, catches a call of any kind made during
    // detach.
    const size_t before = runtimeCalls().size();
    unload(host);
    EXPECT_EQ(runtimeCalls().size(), before) << "detach calls nothing with the override off";
    EXPECT_EQ(currentLog(), "Glide remapped\r\nGlide unmapped\r\n");
}
