// grSstWinOpen as the host reaches it: the configured resolution with the
// override on, one real open per process, and the full-screen height the
// read-back throttle compares against (seen here through the throttle: with a
// large "Mirror Frequency" a partial read-back is refused, so a read-back of
// some height passes exactly when that height is the full-screen one).
#include <gtest/gtest.h>
#include <stdio.h>

#include "tests/display_calls.h"
#include "tests/support/glide_session.h"
#include "tests/support/test_environment.h"

namespace {
const uint32_t HostWords[7] = {HostWindow,    0, HostRefresh, HostColorFormat, HostOrigin, HostColorBuffers,
                               HostAuxBuffers};

void expectOpenReached(const StandInCall& call, uint32_t resolution) {
    EXPECT_EQ(call.words[0], HostWords[0]);
    EXPECT_EQ(call.words[1], resolution);
    for (int i = 2; i < 7; ++i) EXPECT_EQ(call.words[i], HostWords[i]) << "argument " << i + 1;
}

// Whether a partial-width read-back of this height is taken as full-screen.
bool passesAsFullScreen(uint32_t height) {
    const size_t before = runtimeCallCount(ep_grLfbReadRegion);
    const uint32_t result = readBackSized(640, height);
    // Tells from the runtime's call count whether the read-back got through, then checks that the
    // caller was told the same: 1 if it did, 0 if it was refused.
    const bool reached = runtimeCallCount(ep_grLfbReadRegion) == before + 1;
    EXPECT_EQ(result, reached ? 1u : 0u) << "height " << height;
    return reached;
}
}  // namespace

TEST(WindowOpen, OverrideOnOpensOnceAtTheConfiguredResolution) {
    enterFreshCurrentDirectory();
    writeGlideIni(glideIni(1, 12, "1000"));
    ASSERT_NE(loadHost(), nullptr);
    // A value other than 1 tells the runtime's own answer from the 1 that the latch gives to later
    // opens.
    connectedStandIn().setWordResult(ep_grSstWinOpen, 0x77);

    EXPECT_EQ(openWindow(7), 0x77u) << "the real result, unchanged";
    std::vector<StandInCall> opens = runtimeCallsOf(ep_grSstWinOpen);
    ASSERT_EQ(opens.size(), 1u);
    expectOpenReached(opens[0], 12);
    EXPECT_TRUE(passesAsFullScreen(480)) << "the host's 640x480, not the configured 1024x768";
    EXPECT_FALSE(passesAsFullScreen(768));

    // The latch answers; the height still follows the host's request.
    EXPECT_EQ(openWindow(8), 1u);
    EXPECT_EQ(runtimeCallCount(ep_grSstWinOpen), 1u);
    EXPECT_TRUE(passesAsFullScreen(600));
    EXPECT_FALSE(passesAsFullScreen(480));
}

TEST(WindowOpen, TheHostsOwnOpenGoesThroughTheOverride) {
    enterFreshCurrentDirectory();
    writeGlideIni(glideIni(1, 14, "1000"));
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    RastOpenFn rastOpen = procAddress<RastOpenFn>(host, "rastOpen");
    ASSERT_NE(rastOpen, nullptr);

    EXPECT_EQ(rastOpen(7), 1);
    EXPECT_EQ(rastOpen(8), 1);
    std::vector<StandInCall> opens = runtimeCallsOf(ep_grSstWinOpen);
    ASSERT_EQ(opens.size(), 1u);
    // Both requested codes, 7 and 8, are absent: the one open that arrives carries the configured
    // 14.
    const uint32_t expected[7] = {0, 14, 0, 3, 0, 2, 1};  // rastOpen's own words, code replaced
    for (int i = 0; i < 7; ++i) EXPECT_EQ(opens[0].words[i], expected[i]) << "argument " << i + 1;
}

TEST(WindowOpen, AFailedFirstOpenIsNotTriedAgainWithTheOverrideOn) {
    enterFreshCurrentDirectory();
    writeGlideIni(glideIni(1, 12, "1000"));
    ASSERT_NE(loadHost(), nullptr);
    connectedStandIn().setWordResult(ep_grSstWinOpen, 0);

    EXPECT_EQ(openWindow(7), 0u);
    EXPECT_EQ(openWindow(7), 1u) << "the latch is set by a failed open too";
    // Later opens report 1 although the only real one returned 0, and they do so for the same code
    // and for another.
    EXPECT_EQ(openWindow(12), 1u);
    EXPECT_EQ(runtimeCallCount(ep_grSstWinOpen), 1u);
}

TEST(WindowOpen, OverrideOffPassesEveryRequestWithTheHostsCode) {
    enterFreshCurrentDirectory();
    writeGlideIni(glideIni(0, 14, "1000"));
    ASSERT_NE(loadHost(), nullptr);
    StandInClient standIn = connectedStandIn();

    struct Request {
        uint32_t code;
        uint32_t realResult;
        uint32_t height;
    };
    // The results 0 and 0x42 must come back unchanged, and the height must be recorded even for
    // code 8, whose open fails.
    const Request requests[] = {{7, 1, 480}, {8, 0, 600}, {12, 1, 768}, {0xff, 0x42, 768}, {3, 1, 384}};
    size_t reached = 0;
    for (const Request& request : requests) {
        standIn.setWordResult(ep_grSstWinOpen, request.realResult);
        EXPECT_EQ(openWindow(request.code), request.realResult) << "code " << request.code;
        std::vector<StandInCall> opens = runtimeCallsOf(ep_grSstWinOpen);
        // The count grows by one per request, also after the failed open, so no latch is at work
        // with the override off.
        ASSERT_EQ(opens.size(), ++reached) << "code " << request.code;
        expectOpenReached(opens.back(), request.code);
        EXPECT_TRUE(passesAsFullScreen(request.height)) << "code " << request.code;
    }
}

// One process per code, so that each is the first request of its process.
struct HeightCase {
    uint32_t code;
    uint32_t height;
};
class FirstOpenHeight : public testing::TestWithParam<HeightCase> {};

TEST_P(FirstOpenHeight, ComesFromTheHostsCodeWhileTheRuntimeGetsTheConfiguredOne) {
    enterFreshCurrentDirectory();
    writeGlideIni(glideIni(1, 9, "1000"));
    ASSERT_NE(loadHost(), nullptr);

    EXPECT_EQ(openWindow(GetParam().code), 1u);
    std::vector<StandInCall> opens = runtimeCallsOf(ep_grSstWinOpen);
    ASSERT_EQ(opens.size(), 1u);
    expectOpenReached(opens[0], 9);
    EXPECT_TRUE(passesAsFullScreen(GetParam().height));
    EXPECT_FALSE(passesAsFullScreen(720)) << "the configured 960x720 is not full-screen here";
    // One line more must be refused: the height has to match exactly, not just be large enough.
    EXPECT_FALSE(passesAsFullScreen(GetParam().height + 1));
}

// Codes above 15 count as 768 high. The last two would be negative as signed numbers, so they
// would slip through a signed test for "below 16" and miss that fallback.
INSTANTIATE_TEST_SUITE_P(Codes, FirstOpenHeight,
                         testing::Values(HeightCase{2, 256}, HeightCase{7, 480}, HeightCase{12, 768},
                                         HeightCase{14, 1200}, HeightCase{15, 300}, HeightCase{16, 768},
                                         HeightCase{0xff, 768}, HeightCase{0xFFFFFFFFu, 768},
                                         HeightCase{0x80000000u, 768}),
                         [](const testing::TestParamInfo<HeightCase>& info) {
                             // Hex digits keep the name valid for a test; the longest,
                             // "CodeFFFFFFFF", takes 13 bytes with its NUL.
                             char name[16];
                             snprintf(name, sizeof name, "Code%X", info.param.code);
                             return std::string(name);
                         });

TEST(WindowOpen, EveryRequestRecordsItsHeightAlsoWhenTheLatchAnswers) {
    enterFreshCurrentDirectory();
    writeGlideIni(glideIni(1, 12, "1000"));
    ASSERT_NE(loadHost(), nullptr);

    // Indexed by code. No two neighbours are equal, so a height left over from the request before
    // would fail the check.
    const uint32_t heights[16] = {200, 240, 256, 384, 200, 350, 400, 480, 600, 720, 480, 256, 768, 1024, 1200, 300};
    for (uint32_t code = 0; code < 16; ++code) {
        EXPECT_EQ(openWindow(code), 1u);
        EXPECT_TRUE(passesAsFullScreen(heights[code])) << "code " << code;
        EXPECT_FALSE(passesAsFullScreen(heights[code] + 1)) << "code " << code;
    }
    // The loop above ends at 300, so the first of these shows that an unknown code sets 768 and
    // does not keep the old height.
    for (uint32_t code : {16u, 17u, 0xffu, 0xFFFFFFFEu}) {
        EXPECT_EQ(openWindow(code), 1u);
        EXPECT_TRUE(passesAsFullScreen(768)) << "code " << code;
        EXPECT_FALSE(passesAsFullScreen(1200)) << "code " << code;
    }
    // Of the 20 requests, only the first, with code 0, reached the runtime.
    EXPECT_EQ(runtimeCallCount(ep_grSstWinOpen), 1u);
}
