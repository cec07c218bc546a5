// The frame pacing linked on its own, over a fake swap that notes the
// counter when it is called: each way of waiting (the high-resolution timer,
// and sleeping as on a Windows without one), the exact period, and what
// starts pacing and what does not. Loose bounds, for a busy machine.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "settings_and_log/settings.h"
#include "driver/entry_point_table.h"
#include "intercepts/frame_pacing.h"
#include "intercepts/precise_wait.h"

namespace {
std::vector<int64_t> swapTicks;
std::vector<uint32_t> swapIntervals;

void __stdcall fakeSwap(FxU32 swapInterval) {
    swapTicks.push_back(counterTicks());
    swapIntervals.push_back(swapInterval);
}

void* fakeSwapAddress() { return reinterpret_cast<void*>(&fakeSwap); }

double milliseconds(int64_t ticks) {
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(counterTicksPerSecond());
}

struct WaitCase {
    const char* name;
    uint32_t ways;  // SleepWays
};

class FramePacingAloneWaits : public testing::TestWithParam<WaitCase> {};
}  // namespace

TEST_P(FramePacingAloneWaits, PaceFiftyFastSwapsAtTheLimit) {
    const WaitCase& c = GetParam();
    ASSERT_TRUE(startFramePacingAt(100, fakeSwapAddress(), c.ways));
    if ((c.ways & HighResolutionTimerWay) == 0) {
        EXPECT_FALSE(waitsUseHighResolutionTimer());
    }
    swapTicks.clear();
    for (uint32_t i = 0; i < 50; ++i) pacedBufferSwap(i);

    ASSERT_EQ(swapTicks.size(), 50u);
    for (uint32_t i = 0; i < 50; ++i) EXPECT_EQ(swapIntervals[i], i);
    EXPECT_GE(milliseconds(swapTicks.back() - swapTicks.front()), 49 * 10.0 - 1);
    EXPECT_LE(milliseconds(swapTicks.back() - swapTicks.front()), 3000);
    for (size_t i = 1; i < swapTicks.size(); ++i) {
        EXPECT_GE(milliseconds(swapTicks[i] - swapTicks[i - 1]), 5.0) << "swap " << i;
    }
}

// Each way sleeps through most of each period rather than spin: a wait that
// spins keeps a core busy, and its pacing looks just as right. A busy machine
// only makes sleeps wake later, so there are fewer of them, not more.
TEST_P(FramePacingAloneWaits, SleepThroughThePeriodsRatherThanSpin) {
    ASSERT_TRUE(startFramePacingAt(100, fakeSwapAddress(), GetParam().ways));
    for (int i = 0; i < 21; ++i) pacedBufferSwap(1);
    const uint32_t sleeps = sleepsOnTimer() + sleepsOtherwise();
    // Each of the 20 waits of 10 ms sleeps once or a few times, unless a busy
    // machine held the host up for most of a period; a spinning one counts
    // thousands of sleeps that return at once, or none.
    EXPECT_GE(sleeps, 10u);
    EXPECT_LE(sleeps, 100u);
}

INSTANTIATE_TEST_SUITE_P(Ways, FramePacingAloneWaits,
                         testing::Values(WaitCase{"EveryWay", EverySleepWay},
                                         WaitCase{"WithoutTheHighResolutionTimer", FineSleepWay},
                                         WaitCase{"WholeMillisecondSleepsOnly", PlainSleepOnly}),
                         [](const testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// Which ways the sleeps of twenty paced swaps take: beside the timer, the
// other way is tried only while the system timer ticks finely (Wine's ticks
// every millisecond); with Windows' usual 15.6 ms its trial sleeps would make
// frames late, so every sleep goes on the timer.
struct ChoiceCase {
    const char* name;
    uint32_t ways;
    bool timerUsed;
    bool otherWayUsed;
};

class FramePacingAloneChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(FramePacingAloneChoice, SleepsOnlyTheWaysItMayAndThatCanWakeInTime) {
    const ChoiceCase& c = GetParam();
    ASSERT_TRUE(startFramePacingAt(100, fakeSwapAddress(), c.ways));
    if ((c.ways & HighResolutionTimerWay) != 0 && !waitsUseHighResolutionTimer()) {
        GTEST_SKIP() << "this Windows has no high-resolution waitable timer";
    }
    for (int i = 0; i < 20; ++i) pacedBufferSwap(1);
    EXPECT_EQ(sleepsOnTimer() > 0, c.timerUsed) << sleepsOnTimer() << " on the timer";
    EXPECT_EQ(sleepsOtherwise() > 0, c.otherWayUsed) << sleepsOtherwise() << " the other way";
    // Each of the 19 paced swaps sleeps before it watches, unless a busy
    // machine held the host up for most of a period.
    EXPECT_GE(sleepsOnTimer() + sleepsOtherwise(), 10u);
}

INSTANTIATE_TEST_SUITE_P(Ways, FramePacingAloneChoice,
                         testing::Values(ChoiceCase{"FineSystemTimer", EverySleepWay, true, true},
                                         ChoiceCase{"CoarseSystemTimer", EverySleepWay | AssumeCoarseSystemTimer, true,
                                                    false},
                                         ChoiceCase{"NoHighResolutionTimer", FineSleepWay, false, true},
                                         ChoiceCase{"PlainSleepOnly", PlainSleepOnly, false, true}),
                         [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// Without the high-resolution timer a sleep lasts whole ticks of the system
// timer: the pacing asks for 1 ms ticks, from winmm.dll, looked up only then.
TEST(FramePacingAlone, SleepingAsksForMillisecondTicksOnlyWhenItSleeps) {
    ASSERT_EQ(GetModuleHandleA("winmm.dll"), nullptr) << "nothing else loads it here";
    ASSERT_TRUE(startFramePacingAt(200, fakeSwapAddress(), EverySleepWay));
    for (int i = 0; i < 3; ++i) pacedBufferSwap(1);
    if (waitsUseHighResolutionTimer()) {
        EXPECT_EQ(GetModuleHandleA("winmm.dll"), nullptr);
    }

    ASSERT_TRUE(startFramePacingAt(200, fakeSwapAddress(), FineSleepWay));
    EXPECT_EQ(GetModuleHandleA("winmm.dll"), nullptr) << "not at the start";
    for (int i = 0; i < 3; ++i) pacedBufferSwap(1);
    EXPECT_NE(GetModuleHandleA("winmm.dll"), nullptr);
}

// Each deadline is the one before plus exactly one period, even where the
// period is no whole number of counter ticks: a period rounded to whole ticks
// would let the 288th swap of a 144 Hz limit through about 13 us early (on a
// 10 MHz counter), while a swap held up by a busy machine only comes later.
TEST(FramePacingAlone, NoSwapPassesBeforeItsExactDeadline) {
    const int32_t limit = 144;
    ASSERT_TRUE(startFramePacingAt(limit, fakeSwapAddress(), EverySleepWay));
    const int64_t perSecond = counterTicksPerSecond();
    swapTicks.clear();
    const int64_t before = counterTicks();
    for (int i = 0; i < 289; ++i) pacedBufferSwap(1);
    ASSERT_EQ(swapTicks.size(), 289u);
    for (int64_t k = 1; k < 289; ++k) {
        const int64_t exact = before + (k * perSecond + limit - 1) / limit;
        ASSERT_GE(swapTicks[k], exact) << "swap " << k << " came " << milliseconds(exact - swapTicks[k]) * 1000
                                       << " us early";
    }
}

TEST(PreciseWaits, EndAtTheirDeadlineAndNotMuchLater) {
    for (uint32_t ways : {EverySleepWay, FineSleepWay, PlainSleepOnly}) {
        ASSERT_TRUE(preparePreciseWaits(ways));
        const int64_t perSecond = counterTicksPerSecond();
        for (int64_t ms : {0, 2, 15, 40}) {
            const int64_t deadline = counterTicks() + ms * perSecond / 1000;
            waitUntil(deadline, perSecond / 1000);
            const int64_t woke = counterTicks();
            EXPECT_GE(woke, deadline) << "ways " << ways << ", " << ms << " ms";
            // Loose: a busy machine may leave a woken thread unscheduled for
            // tens of milliseconds. A sleep in the wrong unit takes far longer.
            EXPECT_LT(milliseconds(woke - deadline), 500.0) << "ways " << ways << ", " << ms << " ms";
        }
        const int64_t start = counterTicks();
        waitUntil(start - perSecond, perSecond / 1000);
        EXPECT_LT(milliseconds(counterTicks() - start), 500.0) << "a deadline that has passed";
    }
}

TEST(FramePacingAlone, OnlyALimitAndARuntimeSwapStartIt) {
    EXPECT_FALSE(startFramePacingAt(0, fakeSwapAddress(), EverySleepWay)) << "off";
    EXPECT_FALSE(startFramePacingAt(-5, fakeSwapAddress(), EverySleepWay));
    EXPECT_FALSE(startFramePacingAt(60, nullptr, EverySleepWay)) << "no grBufferSwap in the runtime";
    EXPECT_TRUE(startFramePacingAt(1000, fakeSwapAddress(), EverySleepWay));
}

// In the library the export's jump takes the pacing only while the limit is
// on, and only when the runtime has the entry.
TEST(FramePacingAlone, TheExportsJumpTakesThePacingOnlyWhileTheLimitIsOn) {
    void* const plain = passThroughTarget[ep_grBufferSwap];
    struct Case {
        int32_t limit;
        void* realSwap;
        bool paced;
    };
    const Case cases[] = {{0, fakeSwapAddress(), false}, {60, nullptr, false}, {60, fakeSwapAddress(), true}};
    for (const Case& c : cases) {
        passThroughTarget[ep_grBufferSwap] = plain;
        wrapperSettings.frameRateLimit = c.limit;
        EntryPointTable[ep_grBufferSwap].realAddress = c.realSwap;
        startFramePacing();
        EXPECT_EQ(passThroughTarget[ep_grBufferSwap] == reinterpret_cast<void*>(&pacedBufferSwap), c.paced)
            << c.limit << (c.realSwap ? "" : ", no runtime entry");
        if (!c.paced) {
            EXPECT_EQ(passThroughTarget[ep_grBufferSwap], plain) << c.limit;
        }
    }
    EXPECT_EQ(EntryPointTable[ep_grBufferSwap].remapClass, RemapClass::WhenFrameRateLimitIsOff);
}
