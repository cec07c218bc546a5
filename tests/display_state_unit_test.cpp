// The open and read-back intercepts linked on their own, over an entry-point
// table whose real entries are this file's fakes (or null): here the state of
// DisplayState can be set and read directly, which reaches the ends of the
// 32-bit read-back counter that no bounded run through the library can.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "settings_and_log/settings.h"
#include "driver/entry_point_table.h"
#include "intercepts/display_state.h"
#include "intercepts/glide_exports.h"

namespace {
// One entry for each call that reached the fake read, holding its seven argument words in order.
// startWith empties it, so a test counts only its own calls.
std::vector<std::vector<uint32_t>> realReads;
// Filled by fakeRealOpen. startWith leaves this list alone, so the exact count in the window test
// relies on no other test here reaching that fake.
std::vector<std::vector<uint32_t>> realOpens;

FxBool __stdcall fakeRealRead(GrBuffer_t buffer, FxU32 x, FxU32 y, FxU32 width, FxU32 height, FxU32 stride,
                              void* destination) {
    // The destination is kept as a 32-bit word, which is exact only where pointers are 32 bits
    // wide; the memory behind it is never touched.
    realReads.push_back({static_cast<uint32_t>(buffer), x, y, width, height, stride,
                         static_cast<uint32_t>(reinterpret_cast<uintptr_t>(destination))});
    // Neither 0 nor 1, so a test can tell the runtime's answer, handed back unchanged, from one
    // the intercept makes itself.
    return 0x1D;
}

FxBool __stdcall fakeRealOpen(FxU32 window, GrScreenResolution_t resolution, FxU32 refresh, FxU32 format, FxU32 origin,
                              FxU32 colorBuffers, FxU32 auxBuffers) {
    realOpens.push_back({window, static_cast<uint32_t>(resolution), refresh, format, origin, colorBuffers, auxBuffers});
    return 1;
}

void startWith(int32_t mirrorFrequency, void* realRead) {
    wrapperSettings.overrideEnabled = 1;
    wrapperSettings.resolutionCode = 12;
    wrapperSettings.mirrorFrequency = mirrorFrequency;
    // Counter at 1, a 480-line screen and the window open. The height decides which reads count as
    // partial: 480 lines is full-screen, 479 or 200 is not.
    displayState = {1, 480, 1};
    EntryPointTable[ep_grLfbReadRegion].realAddress = realRead;
    realReads.clear();
}

// 320 columns is past the narrow widths that bypass the throttle, and 200 lines is short of 480,
// so each call moves or resets the counter.
FxBool partialReadBack() { return grLfbReadRegion(GR_BUFFER_BACKBUFFER, 0, 0, 320, 200, 640, nullptr); }
}  // namespace

// Reads the values the program was loaded with, so it has to run before any test in the same
// process that calls startWith.
TEST(ReadBackCounter, StartsAtOneWhenLoaded) {
    EXPECT_EQ(displayState.readBackCounter, 1u);
    EXPECT_EQ(displayState.fullScreenHeight, 0u);
    EXPECT_EQ(displayState.windowOpened, 0u);
}

TEST(ReadBackCounter, MirrorFrequencyZeroPassesOnlyOnceTheCounterHasWrappedToZero) {
    startWith(0, reinterpret_cast<void*>(fakeRealRead));
    // Starts two steps short of the wrap: 0xFFFFFFFE and 0xFFFFFFFF both differ from 0 and are
    // refused, then the counter is 0, matches the setting and the read passes.
    displayState.readBackCounter = 0xFFFFFFFEu;
    EXPECT_EQ(partialReadBack(), 0);
    EXPECT_EQ(displayState.readBackCounter, 0xFFFFFFFFu);
    EXPECT_EQ(partialReadBack(), 0) << "2^32 - 1 partial read-backs are refused";
    EXPECT_EQ(displayState.readBackCounter, 0u) << "the counter wraps";
    EXPECT_TRUE(realReads.empty());

    EXPECT_EQ(partialReadBack(), 0x1D);
    EXPECT_EQ(realReads.size(), 1u);
    EXPECT_EQ(displayState.readBackCounter, 1u);
    EXPECT_EQ(partialReadBack(), 0) << "and the long cycle starts again";
}

TEST(ReadBackCounter, MirrorFrequencyMinusOneIsTheLargestCount) {
    // As an unsigned word -1 is 0xFFFFFFFF, so one refusal from 0xFFFFFFFE brings the counter
    // level with it, before any wrap.
    startWith(-1, reinterpret_cast<void*>(fakeRealRead));
    displayState.readBackCounter = 0xFFFFFFFEu;
    EXPECT_EQ(partialReadBack(), 0);
    EXPECT_EQ(partialReadBack(), 0x1D) << "the 2^32 - 1st partial read-back passes";
    EXPECT_EQ(realReads.size(), 1u);
    EXPECT_EQ(displayState.readBackCounter, 1u);
}

TEST(ReadBackCounter, OnlyPartialReadBacksMoveIt) {
    startWith(3, reinterpret_cast<void*>(fakeRealRead));
    EXPECT_EQ(grLfbReadRegion(GR_BUFFER_FRONTBUFFER, 1, 2, 640, 480, 1280, nullptr), 0x1D);
    EXPECT_EQ(grLfbReadRegion(GR_BUFFER_FRONTBUFFER, 1, 2, 50, 479, 1280, nullptr), 0x1D);
    EXPECT_EQ(displayState.readBackCounter, 1u);
    // 51 columns is the first width that is throttled; the 50 above still passed. With a frequency
    // of 3 the counter goes from 1 to 2 and the read is refused.
    EXPECT_EQ(grLfbReadRegion(GR_BUFFER_AUXBUFFER, 3, 4, 51, 479, 1280, nullptr), 0);
    EXPECT_EQ(displayState.readBackCounter, 2u);
    ASSERT_EQ(realReads.size(), 2u);
    const std::vector<uint32_t> expected = {0, 1, 2, 50, 479, 1280, 0};
    EXPECT_EQ(realReads[1], expected);
}

TEST(ReadBackCounter, WithoutARealEntryAReadBackThatWouldPassAnswersFailureAndStillResets) {
    startWith(2, nullptr);
    uint8_t destination[64];
    // A pattern to show any write. The 64 bytes are far fewer than the regions asked for, so this
    // buffer suits only calls made while there is no real entry.
    memset(destination, 0xC3, sizeof destination);
    EXPECT_EQ(grLfbReadRegion(GR_BUFFER_BACKBUFFER, 0, 0, 320, 200, 16, destination), 0);
    EXPECT_EQ(displayState.readBackCounter, 2u);
    EXPECT_EQ(grLfbReadRegion(GR_BUFFER_BACKBUFFER, 0, 0, 320, 200, 16, destination), 0) << "would pass";
    EXPECT_EQ(displayState.readBackCounter, 1u);
    EXPECT_EQ(grLfbReadRegion(GR_BUFFER_BACKBUFFER, 0, 0, 640, 480, 16, destination), 0) << "full-screen";
    EXPECT_EQ(grLfbReadRegion(GR_BUFFER_BACKBUFFER, 0, 0, 10, 10, 16, destination), 0) << "narrow";
    EXPECT_EQ(displayState.readBackCounter, 1u);
    for (uint8_t byte : destination) ASSERT_EQ(byte, 0xC3);

    // With an entry again, the cycle is where the reset left it.
    EntryPointTable[ep_grLfbReadRegion].realAddress = reinterpret_cast<void*>(fakeRealRead);
    EXPECT_EQ(partialReadBack(), 0);
    EXPECT_EQ(partialReadBack(), 0x1D);
}

TEST(WindowOpenState, WithoutARealEntryTheHeightIsRecordedAndTheLatchStaysClear) {
    wrapperSettings.overrideEnabled = 1;
    wrapperSettings.resolutionCode = 12;
    EntryPointTable[ep_grSstWinOpen].realAddress = nullptr;
    // The height comes from the code the host asked for, 7 for 640x480, and not from the
    // override's 12, which would give 768.
    EXPECT_EQ(grSstWinOpen(0, 7, 0, 0, 0, 2, 1), 0);
    EXPECT_EQ(displayState.fullScreenHeight, 480u);
    EXPECT_EQ(displayState.windowOpened, 0u);
    EXPECT_EQ(grSstWinOpen(0, 14, 0, 0, 0, 2, 1), 0);
    EXPECT_EQ(displayState.fullScreenHeight, 1200u);

    // Once the runtime has the entry, the first open reaches it and latches.
    EntryPointTable[ep_grSstWinOpen].realAddress = reinterpret_cast<void*>(fakeRealOpen);
    EXPECT_EQ(grSstWinOpen(9, 8, 1, 2, 3, 2, 1), 1);
    EXPECT_EQ(displayState.windowOpened, 1u);
    ASSERT_EQ(realOpens.size(), 1u);
    // Only the resolution differs from what the host passed: its 8 has become the override's 12.
    const std::vector<uint32_t> expected = {9, 12, 1, 2, 3, 2, 1};
    EXPECT_EQ(realOpens[0], expected);
}
