// grLfbReadRegion as the host reaches it: full-screen and narrow read-backs
// pass, of the partial ones only every "Mirror Frequency"-th reaches the
// runtime, and a refused one touches nothing.
#include <gtest/gtest.h>
#include <string.h>

#include "tests/display_calls.h"
#include "tests/support/glide_session.h"
#include "tests/support/test_environment.h"

namespace {
// Checks which read-backs get past the library's throttle by comparing the runtime's call count
// before and after. A test loads the host through loadWith, usually opens a window, whose
// requested height then decides what is full-screen, and sends read-backs of chosen sizes, noting
// each as passed or refused. The count of partial read-backs carries over from call to call, so
// the order of calls in a test is part of what it expects.
enum : uint32_t { RealReadResult = 0x1D };  // what the stand-in's read answers here

void loadWith(const std::string& mirrorFrequency, int overrideValue = 1, int resolution = 12) {
    enterFreshCurrentDirectory();
    writeGlideIni(glideIni(overrideValue, resolution, mirrorFrequency));
    ASSERT_NE(loadHost(), nullptr);
    connectedStandIn().setWordResult(ep_grLfbReadRegion, RealReadResult);
}

// One read-back and whether it reached the runtime; its result must say the same.
bool reachesRuntime(uint32_t width, uint32_t height) {
    const size_t before = runtimeCallCount(ep_grLfbReadRegion);
    const uint32_t result = readBackSized(width, height);
    // Exactly one more call counts as reached. A refused read-back answers 0, so RealReadResult
    // has to be non-zero for the result check to tell the two apart.
    const bool reached = runtimeCallCount(ep_grLfbReadRegion) == before + 1;
    EXPECT_EQ(result, reached ? RealReadResult : 0u) << width << "x" << height;
    return reached;
}

std::string pattern(const std::vector<bool>& passed) {
    std::string text;
    for (bool p : passed) text += p ? 'P' : '-';
    return text;
}

std::vector<bool> partialReadBacks(int count) {
    std::vector<bool> passed;
    // 320x200 counts as partial in these tests: wider than 50, and not the height of the window
    // opened before.
    for (int i = 0; i < count; ++i) passed.push_back(reachesRuntime(320, 200));
    return passed;
}
}  // namespace

TEST(ReadBackThrottle, MirrorFrequencyThreeLetsEveryThirdPartialReadBackThrough) {
    loadWith("3");
    EXPECT_EQ(openWindow(7), 1u);
    EXPECT_EQ(pattern(partialReadBacks(10)), "--P--P--P-");
}

TEST(ReadBackThrottle, MirrorFrequencyOneLetsEveryReadBackThrough) {
    loadWith("1");
    EXPECT_EQ(openWindow(7), 1u);
    EXPECT_EQ(pattern(partialReadBacks(6)), "PPPPPP");
}

TEST(ReadBackThrottle, TheHostsOwnReadBacksAreThrottled) {
    loadWith("3");
    HMODULE host = GetModuleHandleA((buildDirectory() + "\\rast3dfx.dll").c_str());
    ASSERT_NE(host, nullptr);
    RastReadBackFn rastReadBack = procAddress<RastReadBackFn>(host, "rastReadBack");
    ASSERT_NE(rastReadBack, nullptr);
    ASSERT_EQ(procAddress<RastOpenFn>(host, "rastOpen")(7), 1);

    std::vector<uint16_t> pixels(320 * 200);
    std::string seen;
    for (int i = 0; i < 6; ++i) seen += rastReadBack(0, 0, 320, 200, pixels.data(), 640) ? 'P' : '-';
    EXPECT_EQ(seen, "--P--P");
    EXPECT_EQ(runtimeCallCount(ep_grLfbReadRegion), 2u);
}

// Large or wrapped values: no partial read-back passes within a bounded run.
struct RareFrequency {
    const char* name;
    const char* setting;
};
class RarelyMirrored : public testing::TestWithParam<RareFrequency> {};

TEST_P(RarelyMirrored, RefusesEveryPartialReadBackOfALongRun) {
    loadWith(GetParam().setting);
    EXPECT_EQ(openWindow(7), 1u);
    // At 100000 the first partial read-back to pass would be far beyond these 2000; 0 and -1 must
    // give the same row of refusals.
    EXPECT_EQ(pattern(partialReadBacks(2000)), std::string(2000, '-'));
    EXPECT_EQ(runtimeCallCount(ep_grLfbReadRegion), 0u);
    EXPECT_TRUE(reachesRuntime(640, 480)) << "full-screen still passes";
    EXPECT_TRUE(reachesRuntime(50, 200)) << "narrow still passes";
}

INSTANTIATE_TEST_SUITE_P(Settings, RarelyMirrored,
                         testing::Values(RareFrequency{"Zero", "0"}, RareFrequency{"MinusOne", "-1"},
                                         RareFrequency{"HundredThousand", "100000"}),
                         [](const testing::TestParamInfo<RareFrequency>& info) { return info.param.name; });

TEST(ReadBackThrottle, FullScreenAndNarrowReadBacksPassWithoutCounting) {
    loadWith("3");
    EXPECT_EQ(openWindow(7), 1u);
    std::string seen;
    // Partial ones are '-' or 'P'; between them full-screen and narrow ones.
    for (int round = 0; round < 3; ++round) {
        // The three partial read-backs are numbers 1, 2 and 3 of the count, hence --P. Were the
        // four others in each round counted too, they would be numbers 1, 6 and 11, and the
        // pattern would be -P-.
        seen += reachesRuntime(320, 200) ? 'P' : '-';
        EXPECT_TRUE(reachesRuntime(640, 480));
        EXPECT_TRUE(reachesRuntime(0xFFFFFFFFu, 480)) << "full-screen whatever the width";
        EXPECT_TRUE(reachesRuntime(50, 200));
        EXPECT_TRUE(reachesRuntime(0, 1200));
    }
    EXPECT_EQ(seen, "--P");
}

TEST(ReadBackThrottle, WidthFiftyIsNarrowAndFiftyOneIsCounted) {
    loadWith("2");
    EXPECT_EQ(openWindow(7), 1u);
    EXPECT_TRUE(reachesRuntime(50, 100));
    EXPECT_TRUE(reachesRuntime(50, 100));
    EXPECT_TRUE(reachesRuntime(50, 100));
    // At a frequency of 2 the counted ones are 1 refused, 2 passed, 3 refused, 4 passed; the three
    // of width 50 before them add nothing. Read as signed, 0x80000000 would be negative and pass
    // as narrow.
    EXPECT_FALSE(reachesRuntime(51, 100));
    EXPECT_TRUE(reachesRuntime(51, 100));
    EXPECT_FALSE(reachesRuntime(0x80000000u, 100)) << "a width taken as unsigned is wide";
    EXPECT_TRUE(reachesRuntime(51, 100));
}

TEST(ReadBackThrottle, FullScreenIsTheHostsRequestedHeightNotTheConfiguredOne) {
    loadWith("2", 1, 12);
    EXPECT_EQ(openWindow(7), 1u);
    // The host asked for 7 and the runtime got the configured 12. Full-screen still means 480
    // high, so the 768-high read-backs are counted: 1 refused, 2 passed, 3 refused, and the
    // 640x480 ones leave the count alone.
    ASSERT_EQ(runtimeCallsOf(ep_grSstWinOpen).at(0).words[1], 12u);
    EXPECT_TRUE(reachesRuntime(640, 480));
    EXPECT_FALSE(reachesRuntime(1024, 768));
    EXPECT_TRUE(reachesRuntime(1024, 768));
    EXPECT_TRUE(reachesRuntime(640, 480));
    EXPECT_FALSE(reachesRuntime(1024, 768));
}

TEST(ReadBackThrottle, BeforeAnyOpenTheFullScreenHeightIsZero) {
    // A frequency of 1000 refuses every counted read-back in this short run, so a pass means
    // full-screen or narrow. Height 0 is then full-screen, and 480 is partial as long as no window
    // was opened.
    loadWith("1000");
    EXPECT_TRUE(reachesRuntime(640, 0));
    EXPECT_TRUE(reachesRuntime(0xFFFFFFFFu, 0));
    EXPECT_FALSE(reachesRuntime(640, 480));
    EXPECT_FALSE(reachesRuntime(51, 1));
    EXPECT_TRUE(reachesRuntime(50, 1));
}

TEST(ReadBackThrottle, ANewOpenDoesNotResetTheCount) {
    loadWith("3");
    EXPECT_EQ(openWindow(7), 1u);
    EXPECT_FALSE(reachesRuntime(320, 200));
    EXPECT_EQ(openWindow(8), 1u);
    EXPECT_FALSE(reachesRuntime(320, 200));
    EXPECT_EQ(openWindow(12), 1u);
    // Third of the count, although two windows were opened since the first; a reset at either open
    // would leave it refused.
    EXPECT_TRUE(reachesRuntime(320, 200));
}

TEST(ReadBackThrottle, DifferentBuffersAndRegionsShareOneCountAndReachTheRuntimeAsGiven) {
    loadWith("3");
    EXPECT_EQ(openWindow(7), 1u);
    std::vector<uint8_t> destination(64 * 128);
    struct Region {
        uint32_t buffer, x, y, width, height, stride;
    };
    const Region regions[] = {{0, 5, 6, 60, 7, 128}, {1, 100, 40, 64, 8, 130}, {2, 9, 11, 55, 3, 112}};
    EXPECT_EQ(readBack(regions[0].buffer, regions[0].x, regions[0].y, regions[0].width, regions[0].height,
                       regions[0].stride, destination.data()),
              0u);
    EXPECT_EQ(readBack(regions[1].buffer, regions[1].x, regions[1].y, regions[1].width, regions[1].height,
                       regions[1].stride, destination.data()),
              0u);
    EXPECT_EQ(readBack(regions[2].buffer, regions[2].x, regions[2].y, regions[2].width, regions[2].height,
                       regions[2].stride, destination.data() + 4),
              RealReadResult);

    std::vector<StandInCall> reads = runtimeCallsOf(ep_grLfbReadRegion);
    ASSERT_EQ(reads.size(), 1u);
    const uint32_t expected[7] = {
        2, 9, 11, 55, 3, 112, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(destination.data() + 4))};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(reads[0].words[i], expected[i]) << "argument " << i + 1;
}

TEST(ReadBackThrottle, ARefusedReadBackLeavesTheDestinationAsItWas) {
    loadWith("2");
    EXPECT_EQ(openWindow(7), 1u);
    const uint32_t width = 64, height = 8, stride = 160;
    std::vector<uint8_t> destination(stride * height + 64, 0xC3);
    const std::vector<uint8_t> original = destination;

    EXPECT_EQ(readBack(1, 0, 0, width, height, stride, destination.data()), 0u);
    EXPECT_EQ(destination, original) << "a refused read-back wrote to the destination";

    // The next one passes, and the runtime's read does fill the rows.
    EXPECT_EQ(readBack(1, 0, 0, width, height, stride, destination.data()), RealReadResult);
    for (uint32_t row = 0; row < height; ++row) {
        for (uint32_t i = 0; i < stride; ++i) {
            const uint8_t expected = i < width * 2 ? 0x5A : 0xC3;
            ASSERT_EQ(destination[row * stride + i], expected) << "row " << row << " byte " << i;
        }
    }
}

TEST(ReadBackThrottle, AFailedRealReadStillCountsAsTheOneThatPassed) {
    loadWith("2");
    connectedStandIn().setWordResult(ep_grLfbReadRegion, 0);
    EXPECT_EQ(openWindow(7), 1u);
    std::string seen;
    for (int i = 0; i < 6; ++i) {
        // Both a refusal and a failed read answer 0 here, so only the runtime's call count tells
        // them apart. A failure is not made up for: the read-back after it is refused just as
        // after a success.
        const size_t before = runtimeCallCount(ep_grLfbReadRegion);
        EXPECT_EQ(readBackSized(320, 200), 0u);
        seen += runtimeCallCount(ep_grLfbReadRegion) > before ? 'P' : '-';
    }
    EXPECT_EQ(seen, "-P-P-P");
}
